// SPDX-License-Identifier: BSD-3-Clause
#include "format/ResultFormat.h"
#include "order/FindingText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    for (const int w : vecWire) {
        const SToolWire& wire = diagram.vecWire[std::size_t(w)];
        QJsonObject object;
        object.insert(QStringLiteral("from"), diagram.vecBlock[std::size_t(wire.nFrom)].strId);
        object.insert(QStringLiteral("outPort"), wire.nOutPort);
        object.insert(QStringLiteral("to"), diagram.vecBlock[std::size_t(wire.nTo)].strId);
        object.insert(QStringLiteral("inPort"), wire.nInPort);
        array.append(object);
    }
    return array;
}

// A reader's or the host's note: its code and text, and its place when it has one.
QJsonObject noteObject(const SReadNote& note)
{
    QJsonObject object;
    object.insert(QStringLiteral("code"), QLatin1String(note.pCode));
    object.insert(QStringLiteral("message"), note.strText);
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

// The result's version: 3 added "stage" and "warnings", and made "ok" the
// run's outcome rather than the check's.
constexpr int kVersion = 3;

} // namespace

QByteArray formatJsonUnread(const std::vector<SReadNote>& vecNote)
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("stage"), QStringLiteral("read"));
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

QJsonArray levelArray(const SToolDiagram& diagram, const SOrderResult& result)
{
    QJsonArray levels;
    for (const int nBlock : result.order()) {
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), diagram.vecBlock[std::size_t(nBlock)].strId);
        entry.insert(QStringLiteral("level"), result.vecLevel[std::size_t(nBlock)]);
        const int nLoop = result.vecLoopOf[std::size_t(nBlock)];
        if (nLoop >= 0)
            entry.insert(QStringLiteral("loop"), nLoop + 1);
        levels.append(entry);
    }
    return levels;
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
    entry.insert(QStringLiteral("cutWires"), wireObjects(diagram, loop.vecCutWire));
    entry.insert(QStringLiteral("cutWiresKnown"), loop.bCutKnown);
    entry.insert(QStringLiteral("lateWires"), wireObjects(diagram, loop.vecLateWire));
    entry.insert(QStringLiteral("lateWiresKnown"), loop.bLateKnown);
    entry.insert(QStringLiteral("algebraic"), loop.bAlgebraic);
    entry.insert(QStringLiteral("delays"), ids(diagram, loop.vecDelay));
    if (loop.bAlgebraic)
        entry.insert(QStringLiteral("algebraicCycle"), wireObjects(diagram, loop.vecAlgebraicCycle));
    return entry;
}

} // namespace

QByteArray formatJsonRun(const SToolDiagram& diagram, const SOrderResult& result, const SRunNotes& notes)
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("stage"), QStringLiteral("order"));
    root.insert(QStringLiteral("order"), QLatin1String(nameOf(orderNames(), int(result.eOrder))));
    root.insert(QStringLiteral("ok"), result.bOk && notes.vecError.empty());
    root.insert(QStringLiteral("warnings"), noteArray(notes.vecWarning, false));
    if (result.bOk && !notes.vecError.empty())
        root.insert(QStringLiteral("errors"), noteArray(notes.vecError, true));
    if (result.bOk) {
        root.insert(QStringLiteral("levels"), levelArray(diagram, result));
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
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
