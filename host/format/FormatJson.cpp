// SPDX-License-Identifier: BSD-3-Clause
#include "format/ResultFormat.h"
#include "order/FindingText.h"
#include "order/RunNotes.h"

#include "format/OutputStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

QJsonArray ids(const SToolDiagram& diagram, const std::vector<int>& vecBlock)
{
    QJsonArray array;
    for (const int nBlock : vecBlock)
        array.append(diagram.vecBlock[std::size_t(nBlock)].strId);
    return array;
}

const char* codeOf(SCheckFinding::EKind eKind)
{
    switch (eKind) {
    case SCheckFinding::InputPointUnset: return "input-point-unset";
    case SCheckFinding::OutputPointUnset: return "output-point-unset";
    case SCheckFinding::InputsUnwired: return "inputs-unwired";
    case SCheckFinding::NoRoot: return "no-root";
    case SCheckFinding::LevelsOutOfRange: return "levels-out-of-range";
    case SCheckFinding::LevelsNotComputable: return "levels-not-computable";
    case SCheckFinding::AlgebraicLoop: return "algebraic-loop";
    case SCheckFinding::PriorityOverridden: return "priority-overridden";
    }
    return "";
}

QJsonArray wireObjects(const SToolDiagram& diagram, const std::vector<int>& vecWire)
{
    QJsonArray array;
    for (const int w : vecWire)
        array.append(wireObject(diagram, w));
    return array;
}

// A reader's or the host's note: its code and text, its file where a run
// reads two, and its place when it has one.
QJsonObject noteObject(const SReadNote& note)
{
    QJsonObject object;
    object.insert(QStringLiteral("code"), QLatin1String(note.pCode));
    object.insert(QStringLiteral("message"), note.strText);
    if (!note.strFile.isEmpty())
        object.insert(QStringLiteral("file"), note.strFile);
    if (note.nLine > 0) {
        object.insert(QStringLiteral("line"), double(note.nLine));
        object.insert(QStringLiteral("column"), double(note.nColumn));
        object.insert(QStringLiteral("offset"), double(note.nOffset));
    }
    return object;
}

QJsonArray noteArray(const std::vector<SReadNote>& vecNote, bool bErrors)
{
    QJsonArray array;
    for (const SReadNote& note : vecNote)
        if (note.bError == bErrors)
            array.append(noteObject(note));
    return array;
}

// The stages of the dataflow order, and a schedule when one was asked for.
QJsonObject summaryObject(const SToolDiagram& diagram, const SOrderResult& result)
{
    QJsonObject summary;
    summary.insert(QStringLiteral("levels"), int(result.vecWidth.size()));
    QJsonArray widths;
    for (const int nWidth : result.vecWidth)
        widths.append(nWidth);
    summary.insert(QStringLiteral("widths"), widths);
    summary.insert(QStringLiteral("criticalPath"), ids(diagram, result.vecCritical));
    summary.insert(QStringLiteral("criticalLength"), double(result.nCriticalLength));
    summary.insert(QStringLiteral("work"), double(result.nWork));
    summary.insert(QStringLiteral("blocksPerLevel"),
        result.vecWidth.empty() ? 0.0 : double(result.vecSequence.size()) / double(result.vecWidth.size()));
    return summary;
}

QJsonObject scheduleObject(const SToolDiagram& diagram, const SOrderResult& result)
{
    QJsonObject schedule;
    schedule.insert(QStringLiteral("length"), double(result.nScheduleLength));
    schedule.insert(QStringLiteral("lowerBound"), double(result.nScheduleBound));
    QJsonArray cores;
    for (const std::vector<SToolScheduled>& core : result.vecCore) {
        QJsonArray blocks;
        for (const SToolScheduled& entry : core) {
            QJsonObject object;
            object.insert(QStringLiteral("id"), diagram.vecBlock[std::size_t(entry.nBlock)].strId);
            object.insert(QStringLiteral("start"), double(entry.nStart));
            object.insert(QStringLiteral("end"), double(entry.nEnd));
            blocks.append(object);
        }
        cores.append(blocks);
    }
    schedule.insert(QStringLiteral("cores"), cores);
    return schedule;
}

// The result's version: 3 added "stage" and "warnings", and made "ok" the
// run's outcome rather than the check's.
constexpr int kVersion = 4;

} // namespace

QJsonObject wireObject(const SToolDiagram& diagram, int w)
{
    const SToolWire& wire = diagram.vecWire[std::size_t(w)];
    QJsonObject object;
    object.insert(QStringLiteral("from"), diagram.vecBlock[std::size_t(wire.nFrom)].strId);
    object.insert(QStringLiteral("outPort"), wire.nOutPort);
    object.insert(QStringLiteral("to"), diagram.vecBlock[std::size_t(wire.nTo)].strId);
    object.insert(QStringLiteral("inPort"), wire.nInPort);
    return object;
}

QByteArray formatJsonUnread(const std::vector<SReadNote>& vecNote, const char* pStage)
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("stage"), QLatin1String(pStage));
    root.insert(QStringLiteral("ok"), false);
    root.insert(QStringLiteral("errors"), noteArray(vecNote, true));
    root.insert(QStringLiteral("warnings"), noteArray(vecNote, false));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray formatJson(const SToolDiagram& diagram, const SOrderResult& result)
{
    return formatJsonRun(diagram, result, SRunNotes());
}

const char* findingCode(SCheckFinding::EKind eKind)
{
    return codeOf(eKind);
}

namespace {

// A text as QJsonDocument writes it: printable ASCII as it is, anything
// else through Qt's own writer, so that the two never disagree.
void writeString(COutputStream& out, const QString& strText)
{
    const bool bPlain = std::all_of(strText.begin(), strText.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') && c != QLatin1Char('\\');
    });
    if (bPlain) {
        out << '"' << strText.toLatin1() << '"';
        return;
    }
    const QByteArray baArray = QJsonDocument(QJsonArray{strText}).toJson(QJsonDocument::Compact);
    out << baArray.mid(1, baArray.size() - 2);
}

// One entry of "levels" as QJsonDocument::Indented lays it out, its keys
// in Qt's order (sorted), at the depth of the root's arrays.
void writeEntry(COutputStream& out, const SToolDiagram& diagram, const SOrderResult& result, int nBlock, int nStep)
{
    const std::size_t b = std::size_t(nBlock);
    const char* const pIn = "            ";
    out << "        {\n" << pIn << "\"id\": ";
    writeString(out, diagram.vecBlock[b].strId);
    out << ",\n" << pIn << "\"level\": " << QByteArray::number(result.vecLevel[b]);
    const bool bWhy = result.bStages && !result.vecSlack.empty();
    if (bWhy && result.vecLevelWire[b] >= 0) {
        const SToolWire& wire = diagram.vecWire[std::size_t(result.vecLevelWire[b])];
        out << ",\n" << pIn << "\"levelWire\": {\n" << pIn << "    \"from\": ";
        writeString(out, diagram.vecBlock[std::size_t(wire.nFrom)].strId);
        out << ",\n"
            << pIn << "    \"inPort\": " << QByteArray::number(wire.nInPort) << ",\n"
            << pIn << "    \"outPort\": " << QByteArray::number(wire.nOutPort) << ",\n"
            << pIn << "    \"to\": ";
        writeString(out, diagram.vecBlock[std::size_t(wire.nTo)].strId);
        out << "\n" << pIn << "}";
    }
    const int nLoop = result.vecLoopOf[b];
    if (nLoop >= 0)
        out << ",\n" << pIn << "\"loop\": " << QByteArray::number(nLoop + 1);
    if (!result.vecPriority.empty() && result.vecPriority[b] != 0)
        out << ",\n" << pIn << "\"priority\": " << QByteArray::number(result.vecPriority[b]);
    if (bWhy)
        out << ",\n" << pIn << "\"slack\": " << QByteArray::number(result.vecSlack[b]);
    out << ",\n" << pIn << "\"step\": " << QByteArray::number(nStep) << "\n        }";
}

QJsonArray errorArray(const SToolDiagram& diagram, const SOrderResult& result)
{
    QJsonArray errors;
    for (const SToolError& error : result.vecError) {
        QJsonObject entry;
        entry.insert(QStringLiteral("block"),
            error.nBlock < 0 ? QJsonValue(QJsonValue::Null)
                             : QJsonValue(diagram.vecBlock[std::size_t(error.nBlock)].strId));
        entry.insert(QStringLiteral("text"), error.strText);
        entry.insert(QStringLiteral("message"), findingLine(diagram, error, false));
        entry.insert(QStringLiteral("code"), QLatin1String(codeOf(error.eKind)));
        if (error.eKind == SCheckFinding::InputsUnwired) {
            entry.insert(QStringLiteral("inPorts"), error.nInPorts);
            QJsonArray ports;
            for (const int nPort : error.vecWiredPorts)
                ports.append(nPort);
            entry.insert(QStringLiteral("wiredPorts"), ports);
        }
        if (error.eKind == SCheckFinding::AlgebraicLoop) {
            entry.insert(QStringLiteral("blocks"), ids(diagram, error.vecBlock));
            entry.insert(QStringLiteral("cycle"), wireObjects(diagram, error.vecCycle));
        }
        errors.append(entry);
    }
    return errors;
}

QJsonObject feedbackEntry(const SToolDiagram& diagram, const SToolLoop& loop)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("blocks"), ids(diagram, loop.vecBlock));
    entry.insert(QStringLiteral("cycle"), wireObjects(diagram, loop.vecCycle));
    entry.insert(QStringLiteral("cycleShortest"), loop.bCycleShortest);
    entry.insert(QStringLiteral("cutWires"), wireObjects(diagram, loop.vecCutWire));
    entry.insert(QStringLiteral("cutWiresKnown"), loop.bCutKnown);
    entry.insert(QStringLiteral("lateWires"), wireObjects(diagram, loop.vecLateWire));
    entry.insert(QStringLiteral("lateWiresKnown"), loop.bLateKnown);
    entry.insert(QStringLiteral("algebraic"), loop.bAlgebraic);
    entry.insert(QStringLiteral("delays"), ids(diagram, loop.vecDelay));
    if (loop.bAlgebraic) {
        entry.insert(QStringLiteral("algebraicCycle"), wireObjects(diagram, loop.vecAlgebraicCycle));
        entry.insert(QStringLiteral("algebraicCycleShortest"), loop.bAlgebraicShortest);
    }
    return entry;
}

} // namespace

QByteArray formatJsonRun(const SToolDiagram& diagram, const SOrderResult& result, const SRunNotes& notes)
{
    return COutputStream::collect([&](COutputStream& out) { writeJsonRun(diagram, result, notes, out); });
}

void writeJsonRun(const SToolDiagram& diagram, const SOrderResult& result, const SRunNotes& notes, COutputStream& out)
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("stage"), QStringLiteral("order"));
    root.insert(QStringLiteral("order"), QLatin1String(nameOf(orderNames(), int(result.eOrder))));
    root.insert(QStringLiteral("ok"), result.bOk && notes.vecError.empty());
    // The run's warnings, then the priorities that the data flow overrides.
    QJsonArray warnings = noteArray(notes.vecWarning, false);
    for (const SReadNote& note : priorityNotes(result))
        warnings.append(noteObject(note));
    root.insert(QStringLiteral("warnings"), warnings);
    if (result.bOk && !notes.vecError.empty())
        root.insert(QStringLiteral("errors"), noteArray(notes.vecError, true));
    if (result.bOk) {
        // Written below, in the sequence: an empty array marks its place.
        root.insert(QStringLiteral("levels"), QJsonArray());
        if (result.bStages)
            root.insert(QStringLiteral("summary"), summaryObject(diagram, result));
        if (!result.vecCore.empty())
            root.insert(QStringLiteral("schedule"), scheduleObject(diagram, result));
    } else {
        root.insert(QStringLiteral("message"), result.strMessage);
        root.insert(QStringLiteral("errors"), errorArray(diagram, result));
        root.insert(QStringLiteral("failedBlocks"), ids(diagram, result.vecFailed));
    }
    QJsonArray loops;
    QJsonArray feedback;
    for (const SToolLoop& loop : result.vecLoop) {
        loops.append(ids(diagram, loop.vecBlock));
        feedback.append(feedbackEntry(diagram, loop));
    }
    root.insert(QStringLiteral("loops"), loops);
    root.insert(QStringLiteral("feedback"), feedback);
    const QByteArray baRoot = QJsonDocument(root).toJson(QJsonDocument::Indented);
    static const char kMark[] = "\n    \"levels\": [\n    ]";
    const int nMark = result.bOk ? baRoot.indexOf(kMark) : -1;
    if (nMark < 0) {
        out << baRoot;
        return;
    }
    // The entries in the sequence, each with its step: the order a runtime runs them.
    out << baRoot.left(nMark) << "\n    \"levels\": [";
    const std::vector<int> vecRows = result.vecSequence.empty() ? result.order() : result.vecSequence;
    for (std::size_t i = 0; i < vecRows.size(); ++i) {
        out << (i == 0 ? "\n" : ",\n");
        writeEntry(out, diagram, result, vecRows[i], int(i) + 1);
    }
    out << "\n    ]" << baRoot.mid(nMark + int(sizeof kMark) - 1);
}
