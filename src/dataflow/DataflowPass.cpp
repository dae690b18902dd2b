// SPDX-License-Identifier: BSD-3-Clause
// The dataflow order: levels of the blocks as one step of a runtime runs them.
//
// The graph is on blocks, not nodes (a block added twice is one block): each
// recorded wire runs from its source node's block to its target node's
// block. A wire into an input that does not feed through constrains nothing,
// since the block there gives the value it held from the step before; every
// other wire constrains. Kahn's algorithm over the constraining wires takes
// the blocks in generations: a block gets one above the highest level of its
// constraining sources (1 with none) when the last of them is taken. Every
// level from 1 to the highest is taken: a block at level k > 1 has a source
// at k - 1. The blocks that Kahn never takes are the ones on, or downstream
// of, a cycle of constraining wires; among those, the strongly connected
// groups with a cycle (more than one block, or a wire to itself) are the
// algebraic loops, each reported with a shortest cycle.
//
// Linear in blocks and wires, apart from the shortest cycles of a refused
// diagram (a breadth-first search per block of a loop, bounded).
#include "dataflow/DataflowPass.h"

#include "dataflow/BlockGraph.h"
#include "graph/GraphSearch.h"
#include "record/DelayedInputs.h"
#include "record/TreeRecord.h"

#include <algorithm>

namespace blockorder {

namespace {

// The algebraic loops among the blocks that Kahn left (vecPending > 0).
std::vector<SDataflowPlan::SLoop> findLoops(
    const CTreeRecord& record, const CDelayedInputs& delays, const std::vector<int>& vecPending)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    const std::vector<int>& vecBlockOf = record.blockOf();
    const int nBlocks = int(vecPending.size());
    const auto left = [&](int b) { return vecPending[std::size_t(b)] > 0; };

    // Constraining wires among the blocks left, towards their sources.
    const SBlockGraph blocks = blockGraph(
        record, SBlockGraph::EDirection::TowardsSources,
        [&](int w) {
            const SRecordWire& wire = vecWire[std::size_t(w)];
            return left(vecBlockOf[std::size_t(wire.nDst)]) && left(vecBlockOf[std::size_t(wire.nSrc)])
                && constrains(record, delays, w);
        },
        true);
    const SGraphView graph = blocks.view();

    std::vector<int> vecLeft;
    for (int b = 0; b < nBlocks; ++b)
        if (left(b))
            vecLeft.push_back(b);
    SGroupScratch groups(nBlocks);
    const int nGroups = findGroups(
        graph, vecLeft, [](int) { return true; }, groups);
    const std::vector<int>& vecGroup = groups.vecGroup;
    std::vector<int> vecStart;
    std::vector<int> vecMember; // each group's blocks ascending
    groupMembers(groups, nGroups, vecLeft, vecStart, vecMember);

    // Loops by their first block.
    std::vector<SDataflowPlan::SLoop> vecLoop;
    for (int g = 0; g < nGroups; ++g) {
        const int* pMember = vecMember.data() + vecStart[std::size_t(g)];
        const int nMembers = vecStart[std::size_t(g) + 1] - vecStart[std::size_t(g)];
        if (hasLoop(graph, pMember, nMembers, [](int) { return true; }))
            vecLoop.push_back({std::vector<int>(pMember, pMember + nMembers), {}});
    }
    std::sort(vecLoop.begin(), vecLoop.end(),
        [](const SDataflowPlan::SLoop& a, const SDataflowPlan::SLoop& b) { return a.vecBlock[0] < b.vecBlock[0]; });
    Q_ASSERT(!vecLoop.empty()); // Kahn stops short only where a cycle is

    SCycleScratch scratch(nBlocks);
    for (SDataflowPlan::SLoop& loop : vecLoop) {
        const int g = vecGroup[std::size_t(loop.vecBlock.front())];
        const auto inGroup = [&](int e) { return vecGroup[std::size_t(graph.pTo[e])] == g; };
        bool bShortest = true;
        for (const int e :
            shortestCycle(graph, loop.vecBlock, inGroup, scratch, cycleBudget(graph, loop.vecBlock), bShortest))
            loop.vecCycle.push_back(blocks.vecWire[std::size_t(e)]);
        Q_ASSERT(!loop.vecCycle.empty());
    }
    return vecLoop;
}

} // namespace

SDataflowPlan::SDataflowPlan(const CTreeRecord& record, const CDelayedInputs& delays)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    const std::size_t nBlocks = record.blocks().size();
    const bool bNoDelays = delays.empty();
    nNodes = record.nodeCount();
    nWires = vecWire.size();

    // Constraining wires towards their targets, and each block's count of
    // constraining inputs.
    const SBlockGraph blocks = blockGraph(
        record, SBlockGraph::EDirection::TowardsTargets,
        [&](int w) { return bNoDelays || constrains(record, delays, w); }, false);
    const std::vector<int>& vecStart = blocks.vecStart;
    const std::vector<int>& vecTo = blocks.vecTo;
    std::vector<int> vecPending(nBlocks, 0);
    for (const int v : vecTo)
        ++vecPending[std::size_t(v)];

    // Kahn's generations; the queue is every block taken, in order.
    vecLevel.assign(nBlocks, 0);
    std::vector<int> vecQueue;
    vecQueue.reserve(nBlocks);
    for (std::size_t b = 0; b < nBlocks; ++b)
        if (vecPending[b] == 0) {
            vecLevel[b] = 1;
            vecQueue.push_back(int(b));
        }
    for (std::size_t q = 0; q < vecQueue.size(); ++q) {
        const int u = vecQueue[q];
        Q_ASSERT(q == 0 || vecLevel[std::size_t(vecQueue[q - 1])] <= vecLevel[std::size_t(u)]);
        const int nNext = vecLevel[std::size_t(u)] + 1;
        for (int e = vecStart[std::size_t(u)]; e < vecStart[std::size_t(u) + 1]; ++e) {
            const int v = vecTo[std::size_t(e)];
            vecLevel[std::size_t(v)] = std::max(vecLevel[std::size_t(v)], nNext);
            if (--vecPending[std::size_t(v)] == 0)
                vecQueue.push_back(v);
        }
    }
    // Taken in order, levels never decrease: the last block taken is highest.
    nMaxLevel = vecQueue.empty() ? 0 : vecLevel[std::size_t(vecQueue.back())];
    Q_ASSERT(nMaxLevel <= int(nBlocks));
    bLevelled = vecQueue.size() == nBlocks;
    if (bLevelled)
        return;
    vecLevel.clear();
    nMaxLevel = 0;
    vecLoop = findLoops(record, delays, vecPending);
}

bool SDataflowPlan::appendBlocks(const CTreeRecord& record, const CDelayedInputs& delays)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    const std::vector<int>& vecBlockOf = record.blockOf();
    if (!bLevelled || record.nodeCount() < nNodes || vecWire.size() < nWires)
        return false;
    const std::size_t nOld = vecLevel.size();
    const std::size_t nBlocks = record.blocks().size();
    // Each new node the only node of a new block: blocks are numbered by
    // their first node, so the new blocks follow the old ones in order.
    if (nBlocks - nOld != record.nodeCount() - nNodes)
        return false;
    for (std::size_t n = nNodes; n < record.nodeCount(); ++n)
        if (std::size_t(vecBlockOf[n]) != nOld + (n - nNodes))
            return false;
    // New wires, by the block they feed; only into new blocks.
    std::vector<std::pair<int, int>> vecNew; // target block, source block
    for (std::size_t w = nWires; w < vecWire.size(); ++w) {
        if (std::size_t(vecWire[w].nDst) < nNodes)
            return false;
        if (constrains(record, delays, int(w)))
            vecNew.emplace_back(vecBlockOf[std::size_t(vecWire[w].nDst)], vecBlockOf[std::size_t(vecWire[w].nSrc)]);
    }
    std::sort(vecNew.begin(), vecNew.end());
    std::vector<int> vecAdded(nBlocks - nOld, 1);
    const auto levelOf = [&](int b) {
        return std::size_t(b) < nOld ? vecLevel[std::size_t(b)] : vecAdded[std::size_t(b) - nOld];
    };
    for (const auto& wire : vecNew) {
        if (wire.second >= wire.first)
            return false; // fed by itself or by a block levelled after it
        int& nLevel = vecAdded[std::size_t(wire.first) - nOld];
        nLevel = std::max(nLevel, levelOf(wire.second) + 1);
    }
    vecLevel.reserve(nBlocks);
    for (const int nLevel : vecAdded) {
        vecLevel.push_back(nLevel);
        nMaxLevel = std::max(nMaxLevel, nLevel);
    }
    Q_ASSERT(nMaxLevel <= int(nBlocks));
    nNodes = record.nodeCount();
    nWires = vecWire.size();
    return true;
}

} // namespace blockorder
