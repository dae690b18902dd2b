// SPDX-License-Identifier: BSD-3-Clause
#include "walk/LoopReport.h"

#include "CBlock.h"
#include "graph/GraphSearch.h"
#include "graph/GroupByKey.h"
#include "record/DelayedInputs.h"
#include "record/TreeRecord.h"
#include "walk/LevelPlan.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace blockorder {

namespace {

class CLoopReport
{
public:
    CLoopReport(const SLevelPlan& plan, const CTreeRecord& record, const CDelayedInputs& delays, bool bLevelled)
        : m_plan(plan)
        , m_record(record)
        , m_delays(delays)
        , m_bLevelled(bLevelled)
        , m_walk(*plan.pWalk)
        , m_bStates(!overBudget(m_walk.refusal()))
    { }

    QVector<SFeedbackLoop> run();

private:
    bool isLoop(int nGroup) const;
    void findEntries();
    void findEntriesIgnoringPaths();
    void findCutWires();
    void tellCycle(SFeedbackLoop& loop, int nEntry, const std::vector<int>& vecNodes);
    void findWires();
    void tellAlgebraic(SFeedbackLoop& loop, const std::vector<int>& vecNodes, int nGroup);
    void tellDelaying(SFeedbackLoop& loop, const std::vector<int>& vecNodes, int nGroup);
    void tellLate(SFeedbackLoop& loop, const std::vector<int>& vecNodes, int nGroup);
    SLoopWire wire(int nEdge) const;
    CBlock* blockOf(int nNode) const { return m_plan.vecBlock[std::size_t(m_plan.vecBlockOf[std::size_t(nNode)])]; }

    const SLevelPlan& m_plan;
    const CTreeRecord& m_record;
    const CDelayedInputs& m_delays;
    const bool m_bLevelled;
    const CWalkGraph& m_walk;
    const bool m_bStates; // the walk's states are all known

    std::vector<int> m_vecEntry; // group -> the node where the walk first enters it, or -1
    std::vector<char> m_vecEntryExact; // group -> its entry was met in the walk's own order
    std::vector<char> m_vecCut; // edge -> some walk does not follow it
    std::vector<int> m_vecWireOf; // edge -> the record's wire
    std::unique_ptr<SCycleScratch> m_pCycles;
    std::unique_ptr<SGroupScratch> m_pGroups;
    std::vector<char> m_vecTold; // block -> named as delaying in the loop being told
};

// ---------------------------------------------------------------------------
//  Which groups are loops
// ---------------------------------------------------------------------------

bool CLoopReport::isLoop(int nGroup) const
{
    return hasLoop(SGraphView{m_plan.vecInStart.data(), m_plan.vecSrc.data()}, m_walk.groupNodes(nGroup),
        m_walk.groupSize(nGroup), [](int) { return true; });
}

// ---------------------------------------------------------------------------
//  Entries: the walk's states in the order in which the walk first meets them
// ---------------------------------------------------------------------------

void CLoopReport::findEntries()
{
    // A state's visit always goes on to the same states, so a depth-first
    // search that skips states already seen meets each state first exactly
    // when the walk does. Nodes of large groups depend on the path: below
    // them the order in which further groups are met is not the walk's.
    const auto meet = [&](int nNode, bool bExact) {
        const int nGroup = m_walk.group(nNode);
        if (m_vecEntry[std::size_t(nGroup)] < 0) {
            m_vecEntry[std::size_t(nGroup)] = nNode;
            m_vecEntryExact[std::size_t(nGroup)] = char(bExact);
        }
    };
    struct SItem
    {
        int nRef;
        int nNext;
        int nEnd;
    };
    std::vector<char> vecSeenState(std::size_t(m_walk.stateCount()), 0);
    std::vector<char> vecSeenLarge(std::size_t(m_plan.nNodes), 0);
    std::vector<SItem> vecStack;
    int nLargeOnStack = 0;
    const int* pLargeRef = m_walk.largeRefs();
    const int* pLargeStart = m_walk.largeStarts();
    const std::vector<int>& vecChild = m_walk.children();
    const auto push = [&](int nRef) {
        if (nRef >= 0) {
            if (vecSeenState[std::size_t(nRef)])
                return;
            vecSeenState[std::size_t(nRef)] = 1;
            const CWalkGraph::SState& state = m_walk.state(nRef);
            meet(state.nNode, nLargeOnStack == 0);
            vecStack.push_back({nRef, state.nChildBegin, state.nChildEnd});
            return;
        }
        const int nNode = CWalkGraph::largeNode(nRef);
        if (vecSeenLarge[std::size_t(nNode)])
            return;
        vecSeenLarge[std::size_t(nNode)] = 1;
        meet(nNode, nLargeOnStack == 0);
        ++nLargeOnStack;
        vecStack.push_back({nRef, pLargeStart[nNode], pLargeStart[nNode + 1]});
    };
    for (const int nRoot : m_plan.vecRoot) {
        if (m_plan.vecPlain[std::size_t(nRoot)])
            continue;
        push(m_walk.entry(nRoot));
        while (!vecStack.empty()) {
            SItem& top = vecStack.back();
            if (top.nNext == top.nEnd) {
                if (top.nRef < 0)
                    --nLargeOnStack;
                vecStack.pop_back();
                continue;
            }
            const int nAt = top.nNext++;
            push(top.nRef >= 0 ? vecChild[std::size_t(nAt)] : pLargeRef[nAt]);
        }
    }
}

void CLoopReport::findEntriesIgnoringPaths()
{
    // Without the states: a depth-first search over the nodes from the
    // roots, in the walk's order, that visits each node once.
    std::vector<char> vecSeen(std::size_t(m_plan.nNodes), 0);
    std::vector<std::pair<int, int>> vecStack; // node, next edge
    const auto push = [&](int nNode) {
        if (m_plan.vecPlain[std::size_t(nNode)] || vecSeen[std::size_t(nNode)])
            return;
        vecSeen[std::size_t(nNode)] = 1;
        int& nEntry = m_vecEntry[std::size_t(m_walk.group(nNode))];
        if (nEntry < 0)
            nEntry = nNode;
        vecStack.emplace_back(nNode, m_plan.vecInStart[std::size_t(nNode)]);
    };
    for (const int nRoot : m_plan.vecRoot) {
        push(nRoot);
        while (!vecStack.empty()) {
            auto& top = vecStack.back();
            if (top.second == m_plan.vecInStart[std::size_t(top.first) + 1]) {
                vecStack.pop_back();
                continue;
            }
            push(m_plan.vecSrc[std::size_t(top.second++)]);
        }
    }
}

// ---------------------------------------------------------------------------
//  Cut wires: the sources that a state of a small group does not follow
// ---------------------------------------------------------------------------

void CLoopReport::findCutWires()
{
    // The wires inside a group that the walk's rule does not follow
    // (CWalkGraph::follows()): a self-wire, or a source on the path.
    for (int s = 0; s < m_walk.stateCount(); ++s) {
        const CWalkGraph::SState& state = m_walk.state(s);
        const int nNode = state.nNode;
        const int nGroup = m_walk.group(nNode);
        if (m_walk.isLargeGroup(nGroup))
            continue;
        for (int e = m_plan.vecInStart[std::size_t(nNode)]; e < m_plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
            const int nSrc = m_plan.vecSrc[std::size_t(e)];
            if (m_walk.group(nSrc) == nGroup && !m_walk.follows(s, nSrc))
                m_vecCut[std::size_t(e)] = 1;
        }
    }
}

// ---------------------------------------------------------------------------
//  A shortest cycle through the entry: breadth-first along the sources
// ---------------------------------------------------------------------------

void CLoopReport::tellCycle(SFeedbackLoop& loop, int nEntry, const std::vector<int>& vecNodes)
{
    // Along the sources, so the cycle comes out in the direction of the data.
    // Then whether a cycle elsewhere in the group is shorter: the same search
    // over every node, bounded by the one found.
    const int nGroup = m_walk.group(nEntry);
    const SGraphView graph{m_plan.vecInStart.data(), m_plan.vecSrc.data()};
    const auto inGroup = [&](int e) { return m_walk.group(m_plan.vecSrc[std::size_t(e)]) == nGroup; };
    long long nSteps = 0;
    const std::vector<int> vecCycle = shortestCycleThrough(graph, nEntry, inGroup, 0, *m_pCycles, nSteps);
    Q_ASSERT(!vecCycle.empty());
    for (const int e : vecCycle)
        loop.vecCycle.append(wire(e));
    bool bSearched = true;
    const std::size_t nBest =
        shortestCycle(graph, vecNodes, inGroup, *m_pCycles, cycleBudget(graph, vecNodes), bSearched, vecCycle).size();
    loop.bCycleShortest = bSearched && nBest == vecCycle.size();
}

// ---------------------------------------------------------------------------
//  Algebraic or not, and where the levels break the loop
// ---------------------------------------------------------------------------

void CLoopReport::findWires()
{
    // The plan keeps each node's sources in ascending input-port order: the
    // record's wires grouped by the node they feed, in that order too.
    const std::vector<SRecordWire>& vecWire = m_record.wires();
    std::vector<int> vecStart;
    groupByKey(
        std::size_t(m_plan.nNodes),
        [&](auto add) {
            for (std::size_t w = 0; w < vecWire.size(); ++w)
                add(vecWire[w].nDst, int(w));
        },
        vecStart, m_vecWireOf);
    Q_ASSERT(vecStart == m_plan.vecInStart);
    if (!m_record.portsAscending())
        for (int v = 0; v < m_plan.nNodes; ++v)
            std::sort(m_vecWireOf.begin() + vecStart[std::size_t(v)],
                m_vecWireOf.begin() + vecStart[std::size_t(v) + 1],
                [&](int a, int b) { return vecWire[std::size_t(a)].nInPort < vecWire[std::size_t(b)].nInPort; });
#ifndef QT_NO_DEBUG
    for (std::size_t e = 0; e < m_vecWireOf.size(); ++e)
        Q_ASSERT(vecWire[std::size_t(m_vecWireOf[e])].nSrc == m_plan.vecSrc[e]);
#endif
}

void CLoopReport::tellAlgebraic(SFeedbackLoop& loop, const std::vector<int>& vecNodes, int nGroup)
{
    const SGraphView graph{m_plan.vecInStart.data(), m_plan.vecSrc.data()};
    const auto constraining = [&](int e) {
        return m_walk.group(m_plan.vecSrc[std::size_t(e)]) == nGroup
            && constrains(m_record, m_delays, m_vecWireOf[std::size_t(e)]);
    };
    const std::vector<int> vecOn = nodesOnCycles(graph, vecNodes, constraining, *m_pGroups);
    loop.bAlgebraic = !vecOn.empty();
    if (!loop.bAlgebraic)
        return;
    for (const int e :
        shortestCycle(graph, vecOn, constraining, *m_pCycles, cycleBudget(graph, vecOn), loop.bAlgebraicCycleShortest))
        loop.vecAlgebraicCycle.append(wire(e));
}

void CLoopReport::tellDelaying(SFeedbackLoop& loop, const std::vector<int>& vecNodes, int nGroup)
{
    // A wire of the group into an input that does not feed through: its
    // block breaks the loop there. Every wire of a group lies on one of its
    // cycles.
    std::vector<int> vecTold; // blocks told, to clear their marks
    for (const int v : vecNodes) {
        const int b = m_plan.vecBlockOf[std::size_t(v)];
        if (m_vecTold[std::size_t(b)])
            continue;
        for (int e = m_plan.vecInStart[std::size_t(v)]; e < m_plan.vecInStart[std::size_t(v) + 1]; ++e)
            if (m_walk.group(m_plan.vecSrc[std::size_t(e)]) == nGroup
                && !constrains(m_record, m_delays, m_vecWireOf[std::size_t(e)])) {
                loop.vecDelayingBlock.append(blockOf(v));
                m_vecTold[std::size_t(b)] = 1;
                vecTold.push_back(b);
                break;
            }
    }
    for (const int b : vecTold)
        m_vecTold[std::size_t(b)] = 0;
}

void CLoopReport::tellLate(SFeedbackLoop& loop, const std::vector<int>& vecNodes, int nGroup)
{
    loop.bLateWiresKnown = m_bLevelled;
    if (!m_bLevelled)
        return;
    for (const int v : vecNodes) {
        const int nLevel = blockOf(v)->getLevelInTree();
        for (int e = m_plan.vecInStart[std::size_t(v)]; e < m_plan.vecInStart[std::size_t(v) + 1]; ++e) {
            const int nSrc = m_plan.vecSrc[std::size_t(e)];
            if (m_walk.group(nSrc) == nGroup && blockOf(nSrc)->getLevelInTree() >= nLevel)
                loop.vecLateWire.append(wire(e));
        }
    }
}

SLoopWire CLoopReport::wire(int nEdge) const
{
    return m_record.loopWire(m_vecWireOf[std::size_t(nEdge)]);
}

// ---------------------------------------------------------------------------
//  The whole report, loops ordered by their first node
// ---------------------------------------------------------------------------

QVector<SFeedbackLoop> CLoopReport::run()
{
    const int nGroups = m_walk.groupCount();
    m_vecEntry.assign(std::size_t(nGroups), -1);
    m_vecEntryExact.assign(std::size_t(nGroups), 0);
    m_vecCut.assign(m_plan.vecSrc.size(), 0);
    m_pCycles = std::make_unique<SCycleScratch>(m_plan.nNodes);
    m_pGroups = std::make_unique<SGroupScratch>(m_plan.nNodes);
    m_vecTold.assign(std::size_t(m_plan.nBlocks), 0);
    if (m_bStates) {
        findEntries();
        findCutWires();
    } else {
        findEntriesIgnoringPaths();
    }

    std::vector<std::pair<int, int>> vecByFirst; // first node, group
    std::vector<int> vecNodes;
    for (int g = 0; g < nGroups; ++g)
        if (isLoop(g))
            vecByFirst.emplace_back(
                *std::min_element(m_walk.groupNodes(g), m_walk.groupNodes(g) + m_walk.groupSize(g)), g);
    std::sort(vecByFirst.begin(), vecByFirst.end());

    QVector<SFeedbackLoop> vecLoop;
    vecLoop.reserve(int(vecByFirst.size()));
    if (!vecByFirst.empty())
        findWires();
    for (const auto& first : vecByFirst) {
        const int g = first.second;
        vecNodes.assign(m_walk.groupNodes(g), m_walk.groupNodes(g) + m_walk.groupSize(g));
        std::sort(vecNodes.begin(), vecNodes.end());
        SFeedbackLoop loop;
        for (const int nNode : vecNodes) {
            CBlock* pBlock = blockOf(nNode);
            // A block's nodes may all lie in one group: the block once.
            if (m_plan.vecNodeCount[std::size_t(m_plan.vecBlockOf[std::size_t(nNode)])] == 1
                || !loop.vecBlock.contains(pBlock))
                loop.vecBlock.append(pBlock);
        }
        const bool bLarge = m_walk.isLargeGroup(g);
        loop.bEntered = m_vecEntry[std::size_t(g)] >= 0;
        const int nEntry = loop.bEntered ? m_vecEntry[std::size_t(g)] : first.first;
        loop.pEntryBlock = blockOf(nEntry);
        loop.bExact = m_bStates && !bLarge && (!loop.bEntered || m_vecEntryExact[std::size_t(g)]);
        tellCycle(loop, nEntry, vecNodes);
        if (m_bStates && !bLarge)
            for (const int nNode : vecNodes)
                for (int e = m_plan.vecInStart[std::size_t(nNode)]; e < m_plan.vecInStart[std::size_t(nNode) + 1]; ++e)
                    if (m_vecCut[std::size_t(e)])
                        loop.vecCutWire.append(wire(e));
        tellAlgebraic(loop, vecNodes, g);
        tellDelaying(loop, vecNodes, g);
        tellLate(loop, vecNodes, g);
        vecLoop.append(std::move(loop));
    }
    return vecLoop;
}

} // namespace

QVector<SFeedbackLoop> describeLoops(
    const SLevelPlan& plan, const CTreeRecord& record, const CDelayedInputs& delays, bool bLevelled)
{
    if (!plan.pWalk)
        return {};
    return CLoopReport(plan, record, delays, bLevelled).run();
}

} // namespace blockorder
