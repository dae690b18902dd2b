// SPDX-License-Identifier: BSD-3-Clause
// The predicted cost of a picture's layout, from the diagram and its levels:
// a diagram is drawn when the cost is below a limit measured on diagrams of
// many shapes, instead of below a count of blocks that says little about the
// time (a deep 500-block plant took longer than a shallow 1,000-block one).
#include "picture/LayoutCost.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

SLayoutCost layoutCost(const SToolDiagram& diagram, const SOrderResult& result)
{
    SLayoutCost cost;
    // Each level's rank: its place among the distinct levels. The layout
    // has one rank per distinct level, whatever the numbers (the walk's
    // levels on loops are sparse: 62 distinct levels up to 21 million).
    std::vector<int> vecRank;
    if (result.bOk) {
        std::vector<int> vecLevel(result.vecLevel.begin(), result.vecLevel.end());
        std::sort(vecLevel.begin(), vecLevel.end());
        vecLevel.erase(std::unique(vecLevel.begin(), vecLevel.end()), vecLevel.end());
        cost.nRanks = static_cast<long long>(vecLevel.size());
        vecRank.reserve(result.vecLevel.size());
        for (const int nLevel : result.vecLevel)
            vecRank.push_back(int(std::lower_bound(vecLevel.begin(), vecLevel.end(), nLevel) - vecLevel.begin()));
    }
    for (const SToolWire& wire : diagram.vecWire) {
        if (!result.bOk) {
            ++cost.nSpan;
            continue;
        }
        const int nFrom = vecRank[std::size_t(wire.nFrom)];
        const int nTo = vecRank[std::size_t(wire.nTo)];
        cost.nSpan += std::abs(nTo - nFrom);
    }
    // Weights fitted to the time of the tool's own layout (docs/tool.md).
    cost.nCost = static_cast<long long>(diagram.vecBlock.size()) + 4 * static_cast<long long>(diagram.vecWire.size())
        + cost.nSpan / 2;
    cost.bPortLabels = diagram.vecWire.size() <= std::size_t(SLayoutCost::kMaxPortLabelWires);
    const double dRoundWork =
        double(diagram.vecBlock.size()) * double(cost.nSpan + static_cast<long long>(diagram.vecBlock.size()));
    cost.dPositionRounds = dRoundWork > SLayoutCost::kPositionBudget ? SLayoutCost::kPositionBudget / dRoundWork : 1.0;
    return cost;
}
