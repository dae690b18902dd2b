// SPDX-License-Identifier: BSD-3-Clause
// The predicted cost of a picture's layout, from the diagram and its levels:
// a diagram is drawn when the cost is below a limit measured on diagrams of
// many shapes, instead of below a count of blocks that says little about the
// time (a deep 500-block plant took longer than a shallow 1,000-block one).
#include "picture/LayoutCost.h"

#include <cstdlib>

SLayoutCost layoutCost(const SToolDiagram& diagram, const SOrderResult& result)
{
    SLayoutCost cost;
    for (const SToolWire& wire : diagram.vecWire) {
        if (!result.bOk) {
            ++cost.nSpan;
            continue;
        }
        const int nFrom = result.vecLevel[std::size_t(wire.nFrom)];
        const int nTo = result.vecLevel[std::size_t(wire.nTo)];
        cost.nSpan += std::llabs(static_cast<long long>(nTo) - nFrom);
    }
    // Weights fitted to the time of the tool's own layout on plant-like,
    // random, deep and chain diagrams of 200 to 2,000 blocks (README).
    cost.nCost = static_cast<long long>(diagram.vecBlock.size()) + 4 * static_cast<long long>(diagram.vecWire.size())
        + cost.nSpan / 2;
    cost.bPortLabels = diagram.vecWire.size() <= std::size_t(SLayoutCost::kMaxPortLabelWires);
    const double dRoundWork =
        double(diagram.vecBlock.size()) * double(cost.nSpan + static_cast<long long>(diagram.vecBlock.size()));
    cost.dPositionRounds = dRoundWork > SLayoutCost::kPositionBudget ? SLayoutCost::kPositionBudget / dRoundWork : 1.0;
    return cost;
}
