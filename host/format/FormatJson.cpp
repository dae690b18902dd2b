// SPDX-License-Identifier: BSD-3-Clause
#include "format/ResultFormat.h"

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

QJsonArray wireObjects(const SToolDiagram& diagram, const std::vector<int>& vecWire)
{
    QJsonArray array;
    for (const int w : vecWire)
        array.append(wireObject(diagram, w));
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

} // namespace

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
    if (result.bStages && result.vecLevelWire[b] >= 0) {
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
    if (result.bStages)
        out << ",\n" << pIn << "\"slack\": " << QByteArray::number(result.vecSlack[b]);
    out << ",\n" << pIn << "\"step\": " << QByteArray::number(nStep) << "\n        }";
}

} // namespace

QByteArray formatJson(const SToolDiagram& diagram, const SOrderResult& result)
{
    return COutputStream::collect([&](COutputStream& out) { writeJson(diagram, result, out); });
}

void writeJson(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out)
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), 2);
    root.insert(QStringLiteral("order"),
        result.eOrder == EOrder::Dataflow ? QStringLiteral("dataflow") : QStringLiteral("walk"));
    root.insert(QStringLiteral("ok"), result.bOk);
    if (result.bOk) {
        // Written below, in the sequence: an empty array marks its place.
        root.insert(QStringLiteral("levels"), QJsonArray());
        QJsonArray warnings;
        for (const SToolWarning& warning : result.vecWarning) {
            QJsonObject entry;
            entry.insert(QStringLiteral("code"), QLatin1String(codeOf(SCheckFinding::PriorityOverridden)));
            entry.insert(QStringLiteral("block"), diagram.vecBlock[std::size_t(warning.nBlock)].strId);
            entry.insert(QStringLiteral("source"), diagram.vecBlock[std::size_t(warning.nSource)].strId);
            entry.insert(QStringLiteral("wire"), wireObject(diagram, warning.nWire));
            entry.insert(QStringLiteral("text"), warning.strText);
            warnings.append(entry);
        }
        root.insert(QStringLiteral("warnings"), warnings);
        if (result.bStages)
            root.insert(QStringLiteral("summary"), summaryObject(diagram, result));
        if (!result.vecCore.empty())
            root.insert(QStringLiteral("schedule"), scheduleObject(diagram, result));
    } else {
        root.insert(QStringLiteral("message"), result.strMessage);
        QJsonArray errors;
        for (const SToolError& error : result.vecError) {
            QJsonObject entry;
            entry.insert(QStringLiteral("block"),
                error.nBlock < 0 ? QJsonValue(QJsonValue::Null)
                                 : QJsonValue(diagram.vecBlock[std::size_t(error.nBlock)].strId));
            entry.insert(QStringLiteral("text"), error.strText);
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
        root.insert(QStringLiteral("errors"), errors);
        root.insert(QStringLiteral("failedBlocks"), ids(diagram, result.vecFailed));
    }
    QJsonArray loops;
    QJsonArray feedback;
    for (const SToolLoop& loop : result.vecLoop) {
        loops.append(ids(diagram, loop.vecBlock));
        QJsonObject entry;
        entry.insert(QStringLiteral("blocks"), ids(diagram, loop.vecBlock));
        entry.insert(QStringLiteral("cycle"), wireObjects(diagram, loop.vecCycle));
        entry.insert(QStringLiteral("cutWires"), wireObjects(diagram, loop.vecCutWire));
        entry.insert(QStringLiteral("cutWiresKnown"), loop.bCutKnown);
        entry.insert(QStringLiteral("lateWires"), wireObjects(diagram, loop.vecLateWire));
        entry.insert(QStringLiteral("lateWiresKnown"), loop.bLateKnown);
        entry.insert(QStringLiteral("algebraic"), loop.bAlgebraic);
        entry.insert(QStringLiteral("delays"), ids(diagram, loop.vecDelay));
        if (loop.bAlgebraic)
            entry.insert(QStringLiteral("algebraicCycle"), wireObjects(diagram, loop.vecAlgebraicCycle));
        feedback.append(entry);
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
