// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_SEQUENCEPASS_H
#define BLOCKORDER_SEQUENCEPASS_H

// The sequence a single-threaded runtime runs, made after a successful
// check from the record, the levels that check gave and the host's
// priorities and costs (SequencePass.cpp explains the rule). Made once per
// check and kept until the diagram, its delays or its weights change.

#include "dataflow/BlockGraph.h"

#include <cstdint>
#include <vector>

namespace blockorder {

class CBlockWeights;
class CDelayedInputs;
class CTreeRecord;

/** @short What the pass reads: the tree's arrays and the check's levels, per block. */
struct SSequenceInput
{
    const CTreeRecord& record;
    const CDelayedInputs& delays;
    const CBlockWeights& weights;
    const std::vector<int>& vecLevel;
    bool bDataflow;
};

/** @short The sequence, the wires that override a priority, and in the dataflow order the stages. */
struct SSequence
{
    explicit SSequence(const SSequenceInput& in);

    /**
     * @short Takes in what the record has beyond this sequence when it is
     * only new blocks and wires into them, each from a block added before
     * its target, in the dataflow order without priorities (the dataflow
     * plan took them in the same way): SequenceAppend.cpp says why the
     * sequence then only grows at its end.
     * @return false, nothing changed, when the record changed otherwise;
     *         may throw, then nothing changed.
     */
    bool appendBlocks(const SSequenceInput& in);

    bool bDataflow = false;
    std::size_t nWires = 0; // the record's wires taken in
    std::vector<int> vecOrder; // the blocks in the sequence
    std::vector<int> vecPosition; // block -> its place in vecOrder
    std::vector<int> vecOverride; // recorded wires whose target's priority the data flow overrides
    // The dataflow order only:
    std::vector<int> vecLevelWire; // block -> the recorded wire that sets its level; -1 at level 1
    std::vector<int> vecWidth; // level - 1 -> its blocks
    int nMaxLevel = 0;
    std::vector<int> vecChain; // a longest chain by blocks, source first: level wires back from the top
    SBlockGraph out; // when Kahn's algorithm ran: the constraining wires by source, for the details
};

/**
 * @short The dataflow order's parts that need the graph both ways: each
 * block's slack, the critical path under the host's costs, and the arrays
 * a schedule walks. Made on first use, from a sequence of the same input.
 */
struct SSequenceDetails
{
    SSequenceDetails(const SSequenceInput& in, const SSequence& sequence);

    std::vector<int> vecSlack; // block -> levels it may move later
    std::vector<int> vecCritical; // the critical path, source first
    std::int64_t nCriticalLength = 0; // the sum of its costs
    std::int64_t nWork = 0; // the sum of every block's cost
    bool bWeighted = false; // whether a host's cost was set
    // The constraining wires by source, unless the sequence holds them
    // (outOf()); each block's cost and bottom length (the longest path of
    // costs from it to the end, its own cost included).
    SBlockGraph out;
    std::vector<std::int64_t> vecCost, vecBottom;
};

/** @short The constraining wires by source, from whichever of the two made them. */
inline const SBlockGraph& outOf(const SSequence& sequence, const SSequenceDetails& details)
{
    return sequence.out.vecStart.empty() ? details.out : sequence.out;
}

/** @short One block's place in a schedule. */
struct SScheduled
{
    int nBlock;
    std::int64_t nStart;
};

/**
 * @short A list schedule for @p nCores cores: whenever a core is free it
 * takes, among the blocks whose sources have all finished, the one with
 * the longest bottom length (so the critical path goes first), ties by
 * the sequence; a core free at the same time as another, the lower first.
 * @return per core, its blocks by start time.
 */
std::vector<std::vector<SScheduled>> listSchedule(
    const SSequence& sequence, const SSequenceDetails& details, int nCores, std::int64_t& nLength);

} // namespace blockorder

#endif // BLOCKORDER_SEQUENCEPASS_H
