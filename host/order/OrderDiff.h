// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_ORDERDIFF_H
#define BLOCKORDER_TOOL_ORDERDIFF_H

// Two versions of a diagram side by side, as the library ordered each:
// blocks added, removed, moved in the sequence or to another level, and
// for each what changed at it. Blocks are matched by id.

#include "order/OrderResult.h"

#include <vector>

/** @short One block that is not where it was. */
struct SDiffMove
{
    int nOld = -1; // its index in the old diagram, -1 when added
    int nNew = -1; // in the new one, -1 when removed
    bool bMoved = false; // its place among the blocks both have changed
    bool bLevel = false; // its level changed
    // What changed at it: wires into it (by index in the new, or the old,
    // diagram), its priority, whether its inputs feed through.
    std::vector<int> vecWireAdded;
    std::vector<int> vecWireRemoved;
    bool bPriority = false;
    bool bDelay = false;
};

struct SOrderDiff
{
    bool bSame = true; // the two sequences name the same blocks in the same order
    std::vector<SDiffMove> vecAdded; // in the new sequence's order
    std::vector<SDiffMove> vecRemoved; // in the old one's
    std::vector<SDiffMove> vecChanged; // in the new sequence's order
};

/**
 * @short Compares two ordered versions; both must be levelled (bOk).
 *
 * Moved blocks are those off a longest run that both sequences share in
 * the same order (a longest increasing subsequence of the new places of
 * the old sequence, so one block moved far is one block moved, not all
 * it passed), and those whose place among the shared blocks changed while
 * something changed at them. A block whose level changed is listed too.
 */
SOrderDiff diffOrders(const SToolDiagram& oldDiagram, const SOrderResult& oldResult, const SToolDiagram& newDiagram,
    const SOrderResult& newResult);

#endif // BLOCKORDER_TOOL_ORDERDIFF_H
