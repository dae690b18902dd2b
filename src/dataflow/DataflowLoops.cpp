// SPDX-License-Identifier: BSD-3-Clause
// getFeedbackLoops() after CheckDataflow(): the groups on the block graph
// that the dataflow pass orders, found and searched by GraphSearch.h.
#include "dataflow/DataflowLoops.h"

#include "dataflow/BlockGraph.h"
#include "graph/GraphSearch.h"
#include "record/DelayedInputs.h"
#include "record/TreeRecord.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace blockorder {

namespace {

class CDataflowLoops
{
public:
    CDataflowLoops(const CTreeRecord& record, const CDelayedInputs& delays);
    QVector<SFeedbackLoop> run();

private:
    SFeedbackLoop describe(int nGroup, const int* pMember, int nMembers);
    QVector<SLoopWire> wiresOf(const std::vector<int>& vecEntry) const
    {
        QVector<SLoopWire> vecOut;
        for (const int e : vecEntry)
            vecOut.append(m_record.loopWire(m_blocks.vecWire[std::size_t(e)]));
        return vecOut;
    }

    const CTreeRecord& m_record;
    const int m_nBlocks;
    // Every wire, towards its source block, and whether it constrains.
    const SBlockGraph m_blocks;
    const SGraphView m_graph;
    std::vector<char> m_vecConstrains;
    std::vector<int> m_vecGroup; // block -> its group along any wires
    SCycleScratch m_cycles;
    SGroupScratch m_inner;
};

CDataflowLoops::CDataflowLoops(const CTreeRecord& record, const CDelayedInputs& delays)
    : m_record(record)
    , m_nBlocks(int(record.blocks().size()))
    , m_blocks(blockGraph(
          record, SBlockGraph::EDirection::TowardsSources, [](int) { return true; }, true))
    , m_graph(m_blocks.view())
    , m_cycles(m_nBlocks)
    , m_inner(m_nBlocks)
{
    m_vecConstrains.resize(m_blocks.vecWire.size());
    for (std::size_t e = 0; e < m_blocks.vecWire.size(); ++e)
        m_vecConstrains[e] = char(constrains(record, delays, m_blocks.vecWire[e]));
}

QVector<SFeedbackLoop> CDataflowLoops::run()
{
    std::vector<int> vecAll(static_cast<std::size_t>(m_nBlocks));
    for (int b = 0; b < m_nBlocks; ++b)
        vecAll[std::size_t(b)] = b;
    SGroupScratch groups(m_nBlocks);
    const int nGroups = findGroups(
        m_graph, vecAll, [](int) { return true; }, groups);
    std::vector<int> vecStart;
    std::vector<int> vecMember; // each group's blocks ascending
    groupMembers(groups, nGroups, vecAll, vecStart, vecMember);
    m_vecGroup = std::move(groups.vecGroup);

    // Loops by their first block.
    QVector<SFeedbackLoop> vecLoop;
    std::vector<char> vecDone(std::size_t(nGroups), 0);
    for (int nFirst = 0; nFirst < m_nBlocks; ++nFirst) {
        const int g = m_vecGroup[std::size_t(nFirst)];
        if (vecDone[std::size_t(g)])
            continue;
        vecDone[std::size_t(g)] = 1;
        const int* pMember = vecMember.data() + vecStart[std::size_t(g)];
        const int nMembers = vecStart[std::size_t(g) + 1] - vecStart[std::size_t(g)];
        Q_ASSERT(pMember[0] == nFirst);
        if (hasLoop(m_graph, pMember, nMembers, [](int) { return true; }))
            vecLoop.append(describe(g, pMember, nMembers));
    }
    return vecLoop;
}

SFeedbackLoop CDataflowLoops::describe(int nGroup, const int* pMember, int nMembers)
{
    const std::vector<int> vecBlock(pMember, pMember + nMembers);
    const auto inGroup = [&](int e) { return m_vecGroup[std::size_t(m_graph.pTo[e])] == nGroup; };
    const auto constraining = [&](int e) { return inGroup(e) && m_vecConstrains[std::size_t(e)]; };

    SFeedbackLoop loop;
    for (const int b : vecBlock)
        loop.vecBlock.append(m_record.blocks()[std::size_t(b)]);
    loop.pEntryBlock = loop.vecBlock.front();
    loop.bEntered = false;
    loop.bExact = false;
    long long nSteps = 0;
    const std::vector<int> vecCycle = shortestCycleThrough(m_graph, vecBlock.front(), inGroup, 0, m_cycles, nSteps);
    Q_ASSERT(!vecCycle.empty());
    loop.vecCycle = wiresOf(vecCycle);
    // Whether a cycle elsewhere in the group is shorter: the same search
    // over every block, bounded by the one found.
    bool bSearched = true;
    const std::size_t nBest =
        shortestCycle(m_graph, vecBlock, inGroup, m_cycles, cycleBudget(m_graph, vecBlock), bSearched, vecCycle).size();
    loop.bCycleShortest = bSearched && nBest == vecCycle.size();

    const std::vector<int> vecOn = nodesOnCycles(m_graph, vecBlock, constraining, m_inner);
    loop.bAlgebraic = !vecOn.empty();
    if (loop.bAlgebraic)
        loop.vecAlgebraicCycle = wiresOf(shortestCycle(
            m_graph, vecOn, constraining, m_cycles, cycleBudget(m_graph, vecOn), loop.bAlgebraicCycleShortest));

    // Late wires by the block they feed, then its node and the port.
    std::vector<std::tuple<int, int, int, int>> vecLate; // block, node, port, wire
    for (const int b : vecBlock)
        for (int e = m_graph.pStart[b]; e < m_graph.pStart[b + 1]; ++e)
            if (inGroup(e) && !m_vecConstrains[std::size_t(e)]) {
                const int w = m_blocks.vecWire[std::size_t(e)];
                const SRecordWire& wire = m_record.wires()[std::size_t(w)];
                vecLate.emplace_back(b, wire.nDst, wire.nInPort, w);
            }
    std::sort(vecLate.begin(), vecLate.end());
    for (const auto& late : vecLate) {
        loop.vecLateWire.append(m_record.loopWire(std::get<3>(late)));
        // A wire of the group into an input that does not feed through:
        // its block breaks the loop there.
        CBlock* pBlock = m_record.blocks()[std::size_t(std::get<0>(late))];
        if (loop.vecDelayingBlock.isEmpty() || loop.vecDelayingBlock.back() != pBlock)
            loop.vecDelayingBlock.append(pBlock);
    }
    loop.bLateWiresKnown = true;
    return loop;
}

} // namespace

QVector<SFeedbackLoop> describeDataflowLoops(const CTreeRecord& record, const CDelayedInputs& delays)
{
    return CDataflowLoops(record, delays).run();
}

} // namespace blockorder
