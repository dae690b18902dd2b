// SPDX-License-Identifier: BSD-3-Clause
#include "order/SequenceText.h"

#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>

namespace {

// Widths of a few thousand levels stay one readable line.
constexpr int kWidthsShown = 40;

QString idOf(const SToolDiagram& diagram, int nBlock)
{
    return isolated(diagram.vecBlock[std::size_t(nBlock)].strId);
}

} // namespace

QString summaryLine(const SToolDiagram& diagram, const SOrderResult& result)
{
    if (!result.bStages || result.vecWidth.empty())
        return QString();
    QStringList listWidth;
    for (std::size_t l = 0; l < result.vecWidth.size() && l < std::size_t(kWidthsShown); ++l)
        listWidth << QString::number(result.vecWidth[l]);
    if (result.vecWidth.size() > std::size_t(kWidthsShown))
        listWidth << QStringLiteral("…");
    const double dParallel = double(result.vecSequence.size()) / double(result.vecWidth.size());
    const QString strPath =
        CToolText::tr("%1 over %2 blocks, %3 to %4")
            .arg(QString::number(result.nCriticalLength), QString::number(result.vecCritical.size()),
                idOf(diagram, result.vecCritical.front()), idOf(diagram, result.vecCritical.back()));
    return CToolText::tr("levels %1, widths %2; critical path %3; %4 blocks per level")
        .arg(QString::number(result.vecWidth.size()), listWidth.join(QLatin1Char(' ')), strPath,
            QString::number(dParallel, 'f', 2));
}

QStringList explainLines(const SToolDiagram& diagram, const SOrderResult& result, int nBlock)
{
    QStringList listOut;
    const std::size_t b = std::size_t(nBlock);
    listOut << CToolText::tr("%1 is at level %2, step %3 of the sequence")
                   .arg(idOf(diagram, nBlock), QString::number(result.vecLevel[b]),
                       QString::number(result.vecPosition[b] + 1));
    const std::vector<int> vecChain = result.levelChain(diagram, nBlock);
    if (vecChain.empty()) {
        listOut << CToolText::tr("  no input that feeds through constrains it: it runs at level 1");
        return listOut;
    }
    const int nFirst = diagram.vecWire[std::size_t(vecChain.front())].nFrom;
    listOut << CToolText::tr("  %1 is at level 1").arg(idOf(diagram, nFirst));
    for (const int w : vecChain)
        listOut << CToolText::tr("  %1 sets level %2")
                       .arg(wireText(diagram, w),
                           QString::number(result.vecLevel[std::size_t(diagram.vecWire[std::size_t(w)].nTo)]));
    if (result.vecSlack[b] > 0)
        listOut << CToolText::tr("  it could run up to %1 levels later without lengthening the critical path")
                       .arg(result.vecSlack[b]);
    return listOut;
}

QStringList scheduleLines(const SToolDiagram& diagram, const SOrderResult& result)
{
    QStringList listOut;
    for (std::size_t c = 0; c < result.vecCore.size(); ++c) {
        QStringList listIds;
        for (const SToolScheduled& entry : result.vecCore[c])
            listIds << idOf(diagram, entry.nBlock);
        listOut << CToolText::tr("core %1: %2").arg(QString::number(c + 1), listIds.join(QLatin1Char(' ')));
    }
    listOut << CToolText::tr("schedule on %1 cores: length %2, lower bound %3 (work %4, critical path %5)")
                   .arg(QString::number(result.vecCore.size()), QString::number(result.nScheduleLength),
                       QString::number(result.nScheduleBound), QString::number(result.nWork),
                       QString::number(result.nCriticalLength));
    return listOut;
}

QStringList warningLines(const SOrderResult& result)
{
    QStringList listOut;
    for (const SToolWarning& warning : result.vecWarning)
        listOut << isolated(warning.strText);
    return listOut;
}
