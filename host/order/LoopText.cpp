// SPDX-License-Identifier: BSD-3-Clause
#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QStringList>

QString cyclePath(const SToolDiagram& diagram, const std::vector<int>& vecCycle, bool bShortest)
{
    if (vecCycle.empty())
        return QString();
    // A long cycle is one line all the same: its first and last blocks, and its length.
    constexpr std::size_t kEnds = 8;
    const bool bShort = vecCycle.size() <= 3 * kEnds;
    const auto target = [&](std::size_t i) {
        return isolated(diagram.vecBlock[std::size_t(diagram.vecWire[std::size_t(vecCycle[i])].nTo)].strId);
    };
    QStringList listIds;
    listIds << isolated(diagram.vecBlock[std::size_t(diagram.vecWire[std::size_t(vecCycle.front())].nFrom)].strId);
    for (std::size_t i = 0; i < vecCycle.size(); ++i) {
        if (!bShort && i == kEnds - 1) {
            listIds << QStringLiteral("…");
            i = vecCycle.size() - kEnds;
        }
        listIds << target(i);
    }
    const QString strPath = listIds.join(QStringLiteral(" → "));
    if (bShortest)
        return bShort ? strPath : CToolText::tr("%1 (%2 wires)").arg(strPath, QString::number(vecCycle.size()));
    return bShort
        ? CToolText::tr("%1 (a shorter cycle may exist)").arg(strPath)
        : CToolText::tr("%1 (%2 wires; a shorter cycle may exist)").arg(strPath, QString::number(vecCycle.size()));
}

QString wireText(const SToolDiagram& diagram, int nWire)
{
    const SToolWire& wire = diagram.vecWire[std::size_t(nWire)];
    return CToolText::tr("%1 → %2 (input %3)")
        .arg(isolated(diagram.vecBlock[std::size_t(wire.nFrom)].strId),
            isolated(diagram.vecBlock[std::size_t(wire.nTo)].strId), QString::number(wire.nInPort));
}

QString loopLine(const SToolDiagram& diagram, const SOrderResult& result, std::size_t nLoop)
{
    const SToolLoop& loop = result.vecLoop[nLoop];
    const QString strNumber = QString::number(nLoop + 1);
    if (loop.bAlgebraic)
        return CToolText::tr("loop %1, algebraic: %2")
            .arg(strNumber, cyclePath(diagram, loop.vecAlgebraicCycle, loop.bAlgebraicShortest));
    if (result.eOrder == EOrder::Walk) {
        // The walk breaks a loop where its levels say, whatever delays: at
        // the wires whose source is not levelled below their target.
        if (!loop.bLateKnown || loop.vecLateWire.empty())
            return CToolText::tr("loop %1: %2").arg(strNumber, cyclePath(diagram, loop.vecCycle, loop.bCycleShortest));
        QStringList listLate;
        for (const int w : loop.vecLateWire)
            listLate << wireText(diagram, w);
        return CToolText::tr("loop %1: %2, reads the step before on %3")
            .arg(
                strNumber, cyclePath(diagram, loop.vecCycle, loop.bCycleShortest), listLate.join(QStringLiteral(", ")));
    }
    QStringList listDelay;
    for (const int b : loop.vecDelay)
        listDelay << isolated(diagram.vecBlock[std::size_t(b)].strId);
    return CToolText::tr("loop %1: %2, broken by %3")
        .arg(strNumber, cyclePath(diagram, loop.vecCycle, loop.bCycleShortest), listDelay.join(QStringLiteral(", ")));
}
