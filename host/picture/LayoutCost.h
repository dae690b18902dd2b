// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_LAYOUTCOST_H
#define BLOCKORDER_TOOL_LAYOUTCOST_H

#include "order/OrderResult.h"
#include "read/ToolDiagram.h"

/**
 * @short What the picture's layout will cost, predicted before it runs. The
 * dot layout puts a node on every level that a wire crosses and spends most
 * of its time on those nodes and on the crossings of the wires, so the cost
 * is blocks + 4 x wires + half the levels the wires span; the port numbers, placed one by one against all
 * the others, are dropped past kMaxPortLabelWires wires, where they cost more
 * than a reader can take from them.
 */
struct SLayoutCost
{
    /** @short Measured: no diagram of at most this cost took more than 4 s on a loaded machine (see the README). */
    static constexpr long long kMaxCost = 14500;
    static constexpr int kMaxPortLabelWires = 400;

    /** @short Rounds x nodes that the placing of the blocks may take: about half a second. */
    static constexpr double kPositionBudget = 5e5;

    long long nCost = 0;
    long long nSpan = 0; // levels crossed by the wires, summed
    bool bPortLabels = true; // the port numbers are drawn
    /**
     * @short dot's nslimit: rounds of the network simplex that places the
     * blocks across the ranks, per block. Each round costs in proportion to
     * the blocks and the levels the wires cross; on large pictures most of
     * the time went there for little gain, so the rounds are cut to fit
     * kPositionBudget.
     */
    double dPositionRounds = 1.0;

    bool drawable() const { return nCost <= kMaxCost; }
};

/**
 * @short The cost of drawing @p diagram. Without levels (a refused diagram)
 * each wire counts one level: the layout's own ranking keeps wires short,
 * and the time limit bounds what the estimate misses.
 */
SLayoutCost layoutCost(const SToolDiagram& diagram, const SOrderResult& result);

#endif // BLOCKORDER_TOOL_LAYOUTCOST_H
