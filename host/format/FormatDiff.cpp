// SPDX-License-Identifier: BSD-3-Clause
#include "format/DiffFormat.h"
#include "format/ResultFormat.h"

#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

QString idOf(const SToolDiagram& diagram, int b)
{
    return isolated(diagram.vecBlock[std::size_t(b)].strId);
}

// What changed at a block, in words; "its sources" when nothing did at it.
QStringList reasons(const SToolDiagram& oldDiagram, const SToolDiagram& newDiagram, const SDiffMove& move)
{
    QStringList listWhy;
    for (const int w : move.vecWireAdded)
        listWhy << CToolText::tr("new wire %1").arg(wireText(newDiagram, w));
    for (const int w : move.vecWireRemoved)
        listWhy << CToolText::tr("removed wire %1").arg(wireText(oldDiagram, w));
    if (move.bPriority)
        listWhy << CToolText::tr("its priority");
    if (move.bDelay)
        listWhy << CToolText::tr("its delayed inputs");
    if (listWhy.isEmpty())
        listWhy << CToolText::tr("a change upstream or beside it");
    return listWhy;
}

QJsonObject placeObject(const SToolDiagram& diagram, const SOrderResult& result, int b)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), diagram.vecBlock[std::size_t(b)].strId);
    object.insert(QStringLiteral("step"), result.vecPosition[std::size_t(b)] + 1);
    object.insert(QStringLiteral("level"), result.vecLevel[std::size_t(b)]);
    return object;
}

} // namespace

QByteArray formatDiffTable(const SToolDiagram& oldDiagram, const SOrderResult& oldResult,
    const SToolDiagram& newDiagram, const SOrderResult& newResult, const SOrderDiff& diff)
{
    QStringList listOut;
    for (const SDiffMove& move : diff.vecAdded)
        listOut << CToolText::tr("added %1: step %2, level %3")
                       .arg(idOf(newDiagram, move.nNew),
                           QString::number(newResult.vecPosition[std::size_t(move.nNew)] + 1),
                           QString::number(newResult.vecLevel[std::size_t(move.nNew)]));
    for (const SDiffMove& move : diff.vecRemoved)
        listOut << CToolText::tr("removed %1: was step %2, level %3")
                       .arg(idOf(oldDiagram, move.nOld),
                           QString::number(oldResult.vecPosition[std::size_t(move.nOld)] + 1),
                           QString::number(oldResult.vecLevel[std::size_t(move.nOld)]));
    for (const SDiffMove& move : diff.vecChanged) {
        const std::size_t o = std::size_t(move.nOld);
        const std::size_t n = std::size_t(move.nNew);
        const QString strWhat = move.bMoved ? CToolText::tr("moved") : CToolText::tr("relevelled");
        listOut << CToolText::tr("%1 %2: step %3 → %4, level %5 → %6: %7")
                       .arg(strWhat, idOf(newDiagram, move.nNew), QString::number(oldResult.vecPosition[o] + 1),
                           QString::number(newResult.vecPosition[n] + 1), QString::number(oldResult.vecLevel[o]),
                           QString::number(newResult.vecLevel[n]),
                           reasons(oldDiagram, newDiagram, move).join(QStringLiteral("; ")));
    }
    listOut << (diff.bSame ? CToolText::tr("the sequences agree")
                           : CToolText::tr("the sequences differ: %1 added, %2 removed, %3 moved or relevelled")
                                 .arg(QString::number(diff.vecAdded.size()), QString::number(diff.vecRemoved.size()),
                                     QString::number(diff.vecChanged.size())));
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray formatDiffJson(const SToolDiagram& oldDiagram, const SOrderResult& oldResult, const SToolDiagram& newDiagram,
    const SOrderResult& newResult, const SOrderDiff& diff)
{
    QJsonObject root;
    root.insert(QStringLiteral("version"), 2);
    root.insert(QStringLiteral("same"), diff.bSame);
    QJsonArray added, removed, changed;
    for (const SDiffMove& move : diff.vecAdded)
        added.append(placeObject(newDiagram, newResult, move.nNew));
    for (const SDiffMove& move : diff.vecRemoved)
        removed.append(placeObject(oldDiagram, oldResult, move.nOld));
    for (const SDiffMove& move : diff.vecChanged) {
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), newDiagram.vecBlock[std::size_t(move.nNew)].strId);
        entry.insert(QStringLiteral("moved"), move.bMoved);
        entry.insert(QStringLiteral("old"), placeObject(oldDiagram, oldResult, move.nOld));
        entry.insert(QStringLiteral("new"), placeObject(newDiagram, newResult, move.nNew));
        QJsonArray wiresAdded, wiresRemoved;
        for (const int w : move.vecWireAdded)
            wiresAdded.append(wireObject(newDiagram, w));
        for (const int w : move.vecWireRemoved)
            wiresRemoved.append(wireObject(oldDiagram, w));
        entry.insert(QStringLiteral("wiresAdded"), wiresAdded);
        entry.insert(QStringLiteral("wiresRemoved"), wiresRemoved);
        entry.insert(QStringLiteral("priorityChanged"), move.bPriority);
        entry.insert(QStringLiteral("delayChanged"), move.bDelay);
        changed.append(entry);
    }
    root.insert(QStringLiteral("added"), added);
    root.insert(QStringLiteral("removed"), removed);
    root.insert(QStringLiteral("changed"), changed);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
