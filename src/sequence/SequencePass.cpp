// SPDX-License-Identifier: BSD-3-Clause
// The sequence: every block once, in the order a single-threaded runtime
// runs them.
//
// The rule: a block comes after every block that feeds one of its
// constraining inputs; where that leaves a choice, the block with the
// smaller priority goes first, then the block added first. After the
// dataflow check the constraining inputs are those that feed through (the
// same wires the levels follow); after the walk, "after" means at a higher
// level, so the sequence is the blocks by level, then priority, then add
// order. In the dataflow order this is Kahn's algorithm taking the smallest
// (priority, add order) among the blocks ready to run. When every
// constraining wire already runs forward in that key (always, without
// priorities, for a diagram added in a valid order), Kahn would take the
// blocks in key order, so the sorted blocks are the answer without a queue.
//
// The same scan over the wires finds each block's level wire: among its
// constraining wires whose source is one level below it (one exists for
// every block above level 1), the one into the smallest input port, the
// first recorded of those. Following them back from a block of the top
// level gives a longest chain. Linear in blocks and wires, apart from the
// sort by priority and, when the wires do not run forward, the queue's few
// word operations per block.
#include "sequence/SequencePass.h"

#include "dataflow/BlockGraph.h"
#include "dataflow/DataflowPass.h"
#include "record/DelayedInputs.h"
#include "record/TreeRecord.h"
#include "sequence/BlockWeights.h"
#include "sequence/RankQueue.h"

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>

namespace blockorder {

namespace {

constexpr std::uint64_t kNoWire = ~std::uint64_t(0);

// Kahn's algorithm on the constraining wires, taking the smallest rank among
// the blocks ready (CRankQueue); vecByRank lists the blocks by rank. The
// graph it makes is left in blocks, for the details.
std::vector<int> kahnByRank(const SSequenceInput& in, const std::vector<int>& vecByRank, SBlockGraph& blocks)
{
    const std::size_t nBlocks = vecByRank.size();
    std::vector<int> vecRank(nBlocks);
    for (std::size_t r = 0; r < nBlocks; ++r)
        vecRank[std::size_t(vecByRank[r])] = int(r);
    blocks = blockGraph(
        in.record, SBlockGraph::EDirection::TowardsTargets, [&](int w) { return constrains(in.record, in.delays, w); },
        false);
    Q_ASSERT(blocks.vecStart.size() == nBlocks + 1);
    const std::vector<int>& vecStart = blocks.vecStart;
    const std::vector<int>& vecTo = blocks.vecTo;
    std::vector<int> vecPending(nBlocks, 0);
    for (const int v : vecTo)
        ++vecPending[std::size_t(v)];
    CRankQueue ready(nBlocks);
    for (std::size_t b = 0; b < nBlocks; ++b)
        if (vecPending[b] == 0)
            ready.insert(std::size_t(vecRank[b]));
    std::vector<int> vecOrder;
    vecOrder.reserve(nBlocks);
    while (!ready.empty()) {
        const int u = vecByRank[ready.take()];
        vecOrder.push_back(u);
        for (int e = vecStart[std::size_t(u)]; e < vecStart[std::size_t(u) + 1]; ++e)
            if (--vecPending[std::size_t(vecTo[std::size_t(e)])] == 0)
                ready.insert(std::size_t(vecRank[std::size_t(vecTo[std::size_t(e)])]));
    }
    Q_ASSERT(vecOrder.size() == nBlocks); // the check levelled every block: no cycle
    return vecOrder;
}

// The blocks by (level after the walk,) priority, then add order.
std::vector<int> blocksByKey(const SSequenceInput& in)
{
    const std::vector<int>& vecLevel = in.vecLevel;
    const std::size_t nBlocks = in.record.blocks().size();
    const CBlockWeights& weights = in.weights;
    const bool bPriorities = weights.hasPriorities();
    const bool bDataflow = in.bDataflow;
    std::vector<int> vecByKey(nBlocks);
    std::iota(vecByKey.begin(), vecByKey.end(), 0);
    if (!bDataflow)
        std::sort(vecByKey.begin(), vecByKey.end(), [&](int a, int b) {
            const int la = vecLevel[std::size_t(a)];
            const int lb = vecLevel[std::size_t(b)];
            if (la != lb)
                return la < lb;
            const int pa = weights.priority(a);
            const int pb = weights.priority(b);
            return pa != pb ? pa < pb : a < b;
        });
    else if (bPriorities)
        std::stable_sort(
            vecByKey.begin(), vecByKey.end(), [&](int a, int b) { return weights.priority(a) < weights.priority(b); });
    return vecByKey;
}

// The number of blocks at each level, and the chain of level wires back
// from the first block of the top level in the sequence; the highest level.
int widthsAndChain(const std::vector<int>& vecLevel, const std::vector<int>& vecOrder,
    const std::vector<int>& vecLevelSrc, std::vector<int>& vecWidth, std::vector<int>& vecChain)
{
    for (const int nLevel : vecLevel) {
        Q_ASSERT(nLevel >= 1);
        if (std::size_t(nLevel) > vecWidth.size())
            vecWidth.resize(std::size_t(nLevel), 0);
        ++vecWidth[std::size_t(nLevel) - 1];
    }
    const int nMaxLevel = int(vecWidth.size());
    for (const int b : vecOrder)
        if (vecLevel[std::size_t(b)] == nMaxLevel) {
            for (int c = b; c >= 0; c = vecLevelSrc[std::size_t(c)]) {
                Q_ASSERT((vecLevelSrc[std::size_t(c)] < 0) == (vecLevel[std::size_t(c)] == 1));
                vecChain.push_back(c);
            }
            std::reverse(vecChain.begin(), vecChain.end());
            break;
        }
    Q_ASSERT(int(vecChain.size()) == nMaxLevel);
    return nMaxLevel;
}

// One pass over the wires: the wires whose target's priority the data
// flow overrides, and in the dataflow order each block's level wire and
// its source; whether every constraining wire runs forward in the key
// (the rank, or without priorities the add order).
bool scanWires(const SSequenceInput& in, const std::vector<int>& vecRank, std::vector<int>& vecOverride,
    std::vector<int>& vecLevelWire, std::vector<int>& vecLevelSrc)
{
    const std::vector<SRecordWire>& vecWire = in.record.wires();
    const std::vector<int>& vecLevel = in.vecLevel;
    const std::size_t nBlocks = vecLevel.size();
    const CBlockWeights& weights = in.weights;
    const bool bPriorities = weights.hasPriorities();
    const bool bDataflow = in.bDataflow;
    bool bForward = true;
    const int* const pBlockOf = in.record.blockOf().data();
    // Per block, the best level wire so far as (input port, wire) in one
    // word, so that the smaller of two is one comparison and no branch.
    std::vector<std::uint64_t> vecBest;
    if (bDataflow)
        vecBest.assign(nBlocks, kNoWire);
    // Raw arrays: the scan runs once per wire and nothing in it aliases them.
    const SRecordWire* const pWire = vecWire.data();
    const int* const pLevel = vecLevel.data();
    std::uint64_t* const pBest = vecBest.data();
    const int* const pRank = vecRank.data();
    const CDelayedInputs& delays = in.delays;
    const bool bNoDelays = delays.empty();
    const std::size_t nAllWires = vecWire.size();
    for (std::size_t w = 0; w < nAllWires; ++w) {
        const SRecordWire& wire = pWire[w];
        const int s = pBlockOf[std::size_t(wire.nSrc)];
        const int d = pBlockOf[std::size_t(wire.nDst)];
        const int nSrcLevel = pLevel[std::size_t(s)];
        const int nDstLevel = pLevel[std::size_t(d)];
        if (!bDataflow) {
            if (bPriorities && nSrcLevel < nDstLevel && weights.priority(s) > weights.priority(d))
                vecOverride.push_back(int(w));
            continue;
        }
        if (!bNoDelays && delays.delays(d, wire.nInPort))
            continue; // constrains nothing
        Q_ASSERT(nSrcLevel < nDstLevel); // the levels follow every constraining wire
        if (bPriorities) {
            if (weights.priority(s) > weights.priority(d))
                vecOverride.push_back(int(w));
            bForward &= pRank[std::size_t(s)] < pRank[std::size_t(d)];
        } else {
            bForward &= s < d;
        }
        Q_ASSERT(wire.nInPort >= 0);
        const std::uint64_t nKey = nSrcLevel == nDstLevel - 1 ? std::uint64_t(wire.nInPort) << 32 | w : kNoWire;
        pBest[std::size_t(d)] = std::min(pBest[std::size_t(d)], nKey);
    }
    // Each block's level wire and its source: near the block in the record
    // as a diagram is drawn, so this runs almost in order.
    if (bDataflow) {
        vecLevelWire.resize(nBlocks);
        vecLevelSrc.resize(nBlocks);
        for (std::size_t b = 0; b < nBlocks; ++b) {
            const int w = vecBest[b] == kNoWire ? -1 : int(vecBest[b] & 0xFFFFFFFFu);
            vecLevelWire[b] = w;
            vecLevelSrc[b] = w < 0 ? -1 : pBlockOf[std::size_t(pWire[std::size_t(w)].nSrc)];
        }
    }

    return bForward;
}

// The blocks of vecOrder by bottom length, longest first, equal lengths
// in vecOrder's order: by counting while the lengths are small (as without
// costs, where a length is at most the number of levels), else by sorting.
std::vector<int> byBottom(const std::vector<int>& vecOrder, const std::vector<std::int64_t>& vecBottom)
{
    const std::size_t nBlocks = vecOrder.size();
    std::int64_t nMax = 0;
    for (const std::int64_t nBottom : vecBottom)
        nMax = std::max(nMax, nBottom);
    std::vector<int> vecBy;
    if (nMax > std::int64_t(nBlocks)) {
        vecBy = vecOrder;
        std::stable_sort(vecBy.begin(), vecBy.end(),
            [&](int a, int b) { return vecBottom[std::size_t(a)] > vecBottom[std::size_t(b)]; });
        return vecBy;
    }
    // vecAt[k]: where the blocks of bottom length nMax - k start.
    std::vector<int> vecAt(std::size_t(nMax) + 2, 0);
    for (const std::int64_t nBottom : vecBottom)
        ++vecAt[std::size_t(nMax - nBottom) + 1];
    for (std::size_t k = 1; k < vecAt.size(); ++k)
        vecAt[k] += vecAt[k - 1];
    vecBy.resize(nBlocks);
    for (const int b : vecOrder)
        vecBy[std::size_t(vecAt[std::size_t(nMax - vecBottom[std::size_t(b)])]++)] = b;
    return vecBy;
}

} // namespace

SSequence::SSequence(const SSequenceInput& in)
    : bDataflow(in.bDataflow)
    , nWires(in.record.wires().size())
{
    const std::vector<SRecordWire>& vecWire = in.record.wires();
    const std::vector<int>& vecBlockOf = in.record.blockOf();
    const std::vector<int>& vecLevel = in.vecLevel;
    const std::size_t nBlocks = in.record.blocks().size();
    Q_ASSERT(vecLevel.size() == nBlocks);
    const CBlockWeights& weights = in.weights;
    const bool bPriorities = weights.hasPriorities();

    std::vector<int> vecByKey = blocksByKey(in);
    std::vector<int> vecRank;
    if (bDataflow && bPriorities) {
        vecRank.resize(nBlocks);
        for (std::size_t r = 0; r < nBlocks; ++r)
            vecRank[std::size_t(vecByKey[r])] = int(r);
    }

    std::vector<int> vecLevelSrc; // block -> its level wire's source, for the chain
    const bool bForward = scanWires(in, vecRank, vecOverride, vecLevelWire, vecLevelSrc);

    vecOrder = bForward ? std::move(vecByKey) : kahnByRank(in, vecByKey, out);
    vecPosition.resize(nBlocks);
    for (std::size_t p = 0; p < nBlocks; ++p)
        vecPosition[std::size_t(vecOrder[p])] = int(p);
    // The overridden priorities by the place of the block they concern.
    std::sort(vecOverride.begin(), vecOverride.end(), [&](int a, int b) {
        const SRecordWire& wa = vecWire[std::size_t(a)];
        const SRecordWire& wb = vecWire[std::size_t(b)];
        const int pa = vecPosition[std::size_t(vecBlockOf[std::size_t(wa.nDst)])];
        const int pb = vecPosition[std::size_t(vecBlockOf[std::size_t(wb.nDst)])];
        if (pa != pb)
            return pa < pb;
        return wa.nInPort != wb.nInPort ? wa.nInPort < wb.nInPort : a < b;
    });
    if (!bDataflow)
        return;

    nMaxLevel = widthsAndChain(vecLevel, vecOrder, vecLevelSrc, vecWidth, vecChain);
}

SSequenceDetails::SSequenceDetails(const SSequenceInput& in, const SSequence& sequence)
{
    Q_ASSERT(sequence.bDataflow);
    const std::size_t nBlocks = sequence.vecOrder.size();
    bWeighted = in.weights.hasCosts();

    // The constraining wires by source, each in the order recorded, unless
    // Kahn's algorithm made them for the sequence.
    const auto constraining = [&](int w) { return constrains(in.record, in.delays, w); };
    if (sequence.out.vecStart.empty())
        out = blockGraph(in.record, SBlockGraph::EDirection::TowardsTargets, constraining, false);
    const SBlockGraph& graph = outOf(sequence, *this);
    Q_ASSERT(graph.vecStart.size() == nBlocks + 1);
    const int* const pStart = graph.vecStart.data();
    const int* const pTo = graph.vecTo.data();

    vecCost.resize(nBlocks);
    for (std::size_t b = 0; b < nBlocks; ++b) {
        vecCost[b] = in.weights.cost(int(b));
        Q_ASSERT(vecCost[b] >= 0);
        nWork += vecCost[b];
    }

    // Backwards through the sequence: every block a block feeds comes later
    // in it, so its latest level and bottom length are final by then.
    std::vector<int> vecLatest(nBlocks);
    vecBottom.resize(nBlocks);
    for (auto it = sequence.vecOrder.rbegin(); it != sequence.vecOrder.rend(); ++it) {
        const std::size_t s = std::size_t(*it);
        int nLatest = sequence.nMaxLevel;
        std::int64_t nBelow = 0;
        for (int e = pStart[s]; e < pStart[s + 1]; ++e) {
            const std::size_t t = std::size_t(pTo[e]);
            nLatest = std::min(nLatest, vecLatest[t] - 1);
            nBelow = std::max(nBelow, vecBottom[t]);
        }
        vecLatest[s] = nLatest;
        vecBottom[s] = nBelow + vecCost[s];
    }
    vecSlack.resize(nBlocks);
    for (std::size_t b = 0; b < nBlocks; ++b) {
        vecSlack[b] = vecLatest[b] - in.vecLevel[b];
        Q_ASSERT(vecSlack[b] >= 0);
    }

    if (!bWeighted) {
        vecCritical = sequence.vecChain;
        nCriticalLength = std::int64_t(vecCritical.size());
        return;
    }
    // Forwards: the costliest path into each block, its first costliest
    // source in the order the wires were recorded.
    const SBlockGraph into = blockGraph(in.record, SBlockGraph::EDirection::TowardsSources, constraining, false);
    std::vector<std::int64_t> vecFinish(nBlocks, 0);
    std::vector<int> vecPred(nBlocks, -1);
    int nEnd = -1;
    for (const int b : sequence.vecOrder) {
        std::int64_t nBefore = 0;
        for (int e = into.vecStart[std::size_t(b)]; e < into.vecStart[std::size_t(b) + 1]; ++e) {
            const int s = into.vecTo[std::size_t(e)];
            if (vecPred[std::size_t(b)] < 0 || vecFinish[std::size_t(s)] > nBefore) {
                nBefore = vecFinish[std::size_t(s)];
                vecPred[std::size_t(b)] = s;
            }
        }
        vecFinish[std::size_t(b)] = nBefore + vecCost[std::size_t(b)];
        if (nEnd < 0 || vecFinish[std::size_t(b)] > vecFinish[std::size_t(nEnd)])
            nEnd = b;
    }
    for (int c = nEnd; c >= 0; c = vecPred[std::size_t(c)])
        vecCritical.push_back(c);
    std::reverse(vecCritical.begin(), vecCritical.end());
    nCriticalLength = nEnd < 0 ? 0 : vecFinish[std::size_t(nEnd)];
}

std::vector<std::vector<SScheduled>> listSchedule(
    const SSequence& sequence, const SSequenceDetails& details, int nCores, std::int64_t& nLength)
{
    Q_ASSERT(nCores >= 1);
    const std::size_t nBlocks = sequence.vecOrder.size();
    std::vector<std::vector<SScheduled>> vecCore(static_cast<std::size_t>(nCores));
    nLength = 0;
    if (nBlocks == 0)
        return vecCore;
    const SBlockGraph& graph = outOf(sequence, details);
    std::vector<int> vecPending(nBlocks, 0);
    for (const int v : graph.vecTo)
        ++vecPending[std::size_t(v)];

    // Ready blocks by rank: the longest bottom length first, then the sequence.
    const std::vector<int> vecByRank = byBottom(sequence.vecOrder, details.vecBottom);
    std::vector<int> vecRank(nBlocks);
    for (std::size_t r = 0; r < nBlocks; ++r)
        vecRank[std::size_t(vecByRank[r])] = int(r);
    CRankQueue ready(nBlocks);
    const auto makeReady = [&](int b) { ready.insert(std::size_t(vecRank[std::size_t(b)])); };
    for (std::size_t b = 0; b < nBlocks; ++b)
        if (vecPending[b] == 0)
            makeReady(int(b));
    for (std::vector<SScheduled>& core : vecCore)
        core.reserve(nBlocks / std::size_t(nCores) + 1);
    std::priority_queue<int, std::vector<int>, std::greater<int>> freeCores;
    for (int c = 0; c < nCores; ++c)
        freeCores.push(c);
    struct SEnd
    {
        std::int64_t nTime;
        int nCore;
        int nBlock;
        bool operator>(const SEnd& o) const { return nTime != o.nTime ? nTime > o.nTime : nCore > o.nCore; }
    };
    std::priority_queue<SEnd, std::vector<SEnd>, std::greater<SEnd>> running;

    std::int64_t nNow = 0;
    std::size_t nTaken = 0;
    for (;;) {
        while (!freeCores.empty() && !ready.empty()) {
            const int b = vecByRank[ready.take()];
            const int c = freeCores.top();
            freeCores.pop();
            vecCore[std::size_t(c)].push_back(SScheduled{b, nNow});
            running.push(SEnd{nNow + details.vecCost[std::size_t(b)], c, b});
            ++nTaken;
        }
        if (running.empty())
            break;
        nNow = running.top().nTime;
        while (!running.empty() && running.top().nTime == nNow) {
            const SEnd end = running.top();
            running.pop();
            freeCores.push(end.nCore);
            for (int e = graph.vecStart[std::size_t(end.nBlock)]; e < graph.vecStart[std::size_t(end.nBlock) + 1]; ++e)
                if (--vecPending[std::size_t(graph.vecTo[std::size_t(e)])] == 0)
                    makeReady(graph.vecTo[std::size_t(e)]);
        }
    }
    Q_ASSERT(nTaken == nBlocks);
    nLength = nNow;
    return vecCore;
}

} // namespace blockorder
