// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_DATAFLOWPASS_H
#define BLOCKORDER_DATAFLOWPASS_H

// The order of one step of a runtime, made from a tree's record and the
// inputs its host named as not feeding through (DataflowPass.cpp explains
// how). It depends on nothing else, so a tree keeps it until either
// changes and a repeated CheckDataflow() only stores the levels.

#include "TreeFindings.h"

#include <vector>

namespace blockorder {

class CDelayedInputs;
class CTreeRecord;

struct SDataflowPlan
{
    SDataflowPlan(const CTreeRecord& record, const CDelayedInputs& delays);

    /**
     * @short Takes in what @p record has beyond this plan when it is only
     * new blocks, each added once, and wires into them from blocks levelled
     * before them (a host drawing its diagram on): each new block is one
     * above its highest constraining source, as the whole pass would make
     * it, and no other level changes.
     * @return false, nothing changed, when the record changed otherwise or
     *         this plan is not levelled; may throw, then nothing changed.
     */
    bool appendBlocks(const CTreeRecord& record, const CDelayedInputs& delays);

    /** @short One algebraic loop: blocks ascending, a shortest cycle as recorded wires in data order. */
    struct SLoop
    {
        std::vector<int> vecBlock;
        std::vector<int> vecCycle;
    };

    bool bLevelled = false;
    std::vector<int> vecLevel; // block -> its level; only when bLevelled
    int nMaxLevel = 0;
    std::vector<SLoop> vecLoop; // when not levelled: ordered by their first block
    std::size_t nNodes = 0; // the record's nodes and wires taken in
    std::size_t nWires = 0;
};

} // namespace blockorder

#endif // BLOCKORDER_DATAFLOWPASS_H
