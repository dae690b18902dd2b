// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_LAYOUTCOST_H
#define BLOCKORDER_TOOL_LAYOUTCOST_H

#include "order/OrderResult.h"
#include "read/ToolDiagram.h"

#include <algorithm>

/**
 * @short What the picture's layout will cost, predicted before it runs. The
 * dot layout puts a node on every level that a wire crosses and spends most
 * of its time on those nodes and on the crossings of the wires, so the cost
 * is blocks + 4 x wires + half the ranks the wires span (a level's rank is
 * its place among the distinct levels); the port numbers, placed one by one against all
 * the others, are dropped past kMaxPortLabelWires wires, where they cost more
 * than a reader can take from them.
 */
struct SLayoutCost
{
    /**
     * @short Measured on this build: the highest cost of a generated diagram
     * (chains, plants, random and deep ones of 100 to 2,000 blocks) that
     * was laid out within kMaxCostSeconds; cheaper ones that take longer
     * (a comb's fan of long wires) meet the time limit (docs/tool.md).
     */
    static constexpr long long kMaxCost = 50000;
    static constexpr double kMaxCostSeconds = 5.0;
    static constexpr int kMaxPortLabelWires = 400;

    /** @short Rounds x nodes that the placing of the blocks may take: about half a second. */
    static constexpr double kPositionBudget = 5e5;

    long long nCost = 0;
    long long nSpan = 0; // ranks crossed by the wires, summed
    long long nRanks = 0; // distinct levels (0 without levels)
    bool bPortLabels = true; // the port numbers are drawn
    /**
     * @short dot's nslimit: rounds of the network simplex that places the
     * blocks across the ranks, per block. Each round costs in proportion to
     * the blocks and the levels the wires cross; on large pictures most of
     * the time went there for little gain, so the rounds are cut to fit
     * kPositionBudget.
     */
    double dPositionRounds = 1.0;

    /**
     * @short The cost up to which a picture is laid out when the layout may
     * take @p dSeconds: kMaxCost for the default time, more for more time.
     */
    static long long maxCost(double dSeconds)
    {
        return static_cast<long long>(double(kMaxCost) * std::max(1.0, dSeconds / kMaxCostSeconds));
    }
    bool drawable(double dSeconds) const { return nCost <= maxCost(dSeconds); }
};

/**
 * @short The cost of drawing @p diagram. Without levels (a refused diagram)
 * each wire counts one rank: the layout's own ranking keeps wires short,
 * and the time limit bounds what the estimate misses.
 */
SLayoutCost layoutCost(const SToolDiagram& diagram, const SOrderResult& result);

#endif // BLOCKORDER_TOOL_LAYOUTCOST_H
