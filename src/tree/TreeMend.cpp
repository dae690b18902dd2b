// SPDX-License-Identifier: BSD-3-Clause
// The levels a tree mends through edits (CLevelMend explains how), for the
// walk and for the dataflow order, while the diagram is acyclic and every
// block has one node, so that node n is block n.
//
// The walk's level of a block is the highest level less the block's longest
// path down to a root, so what is mended is that path's length: one above
// the longest among the blocks it feeds, 1 for a block feeding nothing. The
// dataflow level is one above the highest among the constraining sources.
// They are taken from the last passes on the first removal after them (a
// tree that only grows keeps none), and kept up by every edit after it;
// an edit they cannot follow gives them up, and the next check makes its
// plan afresh.
#include "tree/TreeState.h"

#include "CBlock.h"

namespace blockorder {

namespace {

// The walk's graph: a node's length is made from the nodes it feeds.
struct SWalkEdges
{
    const CTreeRecord& record;
    template <typename F> void determiners(int n, F f) const
    {
        record.forEachWireOutOf(n, [&](int w) { f(record.wires()[std::size_t(w)].nDst); });
    }
    template <typename F> void dependents(int n, F f) const
    {
        record.forEachWireInto(n, [&](int w) { f(record.wires()[std::size_t(w)].nSrc); });
    }
};

// The dataflow graph: a block's level is made from its constraining sources.
struct SFlowEdges
{
    SFlowEdges(const CTreeRecord& r, const CDelayedInputs& d)
        : record(r)
        , delays(d)
        , bAll(d.empty())
    { }
    const CTreeRecord& record;
    const CDelayedInputs& delays;
    const bool bAll; // no delays: every wire constrains
    template <typename F> void determiners(int n, F f) const
    {
        record.forEachWireInto(n, [&](int w) {
            if (bAll || constrains(record, delays, w))
                f(record.wires()[std::size_t(w)].nSrc);
        });
    }
    template <typename F> void dependents(int n, F f) const
    {
        record.forEachWireOutOf(n, [&](int w) {
            if (bAll || constrains(record, delays, w))
                f(record.wires()[std::size_t(w)].nDst);
        });
    }
};

template <typename FEdges>
bool relevel(CLevelMend& mend, const FEdges& edges, std::int64_t& nBudget, int nOtherEnd = -1)
{
    return mend.relevelled([&](int n, auto f) { edges.determiners(n, f); },
        [&](int n, auto f) { edges.dependents(n, f); }, nBudget, nOtherEnd);
}

} // namespace

void CTreeState::refillMendBudget()
{
    // Edits between two checks mend at most about two passes' worth: past
    // that, making the plan afresh at the check costs less.
    m_nMendBudget = 2 * std::int64_t(m_record.nodeCount() + m_record.wires().size()) + 1024;
}

bool CTreeState::walkMended() const
{
    return m_walkMend.current(m_record.revision()) && m_record.liveNodeCount() > 0;
}

bool CTreeState::dataflowMended() const
{
    return flowCurrent(m_record.revision()) && m_record.liveNodeCount() > 0;
}

void CTreeState::storeWalkLevels(int& nMaxLevel) const
{
    Q_ASSERT(walkMended() && m_walkMend.size() == m_record.blocks().size());
    const std::vector<CBlock*>& vecBlock = m_record.blocks();
    const std::vector<int>& vecNodeCount = m_record.nodeCounts();
    const int nTop = m_walkMend.maxLevel();
    for (std::size_t b = 0; b < vecBlock.size(); ++b)
        if (vecNodeCount[b] > 0)
            vecBlock[b]->setLevelInTree(nTop + 1 - m_walkMend.level(int(b)));
    nMaxLevel = nTop;
}

void CTreeState::storeDataflowLevels(int& nMaxLevel) const
{
    Q_ASSERT(dataflowMended() && m_flowMend.size() == m_record.blocks().size());
    const std::vector<CBlock*>& vecBlock = m_record.blocks();
    const std::vector<int>& vecNodeCount = m_record.nodeCounts();
    for (std::size_t b = 0; b < vecBlock.size(); ++b)
        if (vecNodeCount[b] > 0)
            vecBlock[b]->setLevelInTree(m_flowMend.level(int(b)));
    nMaxLevel = m_flowMend.maxLevel();
}

void CTreeState::beforeEdit(std::uint64_t nBefore, bool bRemoval)
{
    Q_ASSERT(nBefore == m_record.revision());
    const bool bTake = bRemoval && m_record.chained() && m_record.oneNodeEach() && !m_record.hasHoles();
    // The walk's levels, where its last pass found every node plain.
    if (bTake && !m_walkMend.current(nBefore) && m_pPlan && m_nPlanRevision == nBefore
        && m_nLevelsRevision == m_nPlanRevision && !m_pPlan->pWalk && m_pPlan->nBlocks == m_pPlan->nNodes
        && std::size_t(m_pPlan->nNodes) == m_record.nodeCount()) {
        const int nTop = m_nKnownMaxLevel;
        m_walkMend.adopt(
            m_vecKnownLevel.size(), [&](std::size_t b) { return nTop + 1 - m_vecKnownLevel[b]; }, nBefore);
    }
    // The dataflow levels, where its last pass levelled every block.
    if (bTake && !flowCurrent(nBefore) && m_pDataflow && m_nDataflowRevision == nBefore
        && m_nDataflowDelays == m_delays.revision() && m_pDataflow->bLevelled
        && m_pDataflow->vecLevel.size() == m_record.nodeCount()) {
        const std::vector<int>& vecLevel = m_pDataflow->vecLevel;
        m_flowMend.adopt(
            vecLevel.size(), [&](std::size_t b) { return vecLevel[b]; }, nBefore);
        m_nFlowMendDelays = m_delays.revision();
    }
    if (m_walkMend.current(nBefore))
        m_walkMend.reserve(m_record.nodeCount() + 1);
    if (flowCurrent(nBefore))
        m_flowMend.reserve(m_record.nodeCount() + 1);
}

void CTreeState::mendAddedNode(std::uint64_t nBefore, int nNode)
{
    const auto add = [&](CLevelMend& mend) {
        // A block's second node: the levels are no longer the nodes'.
        if (!m_record.oneNodeEach()) {
            mend.drop();
            return;
        }
        Q_ASSERT(std::size_t(nNode) == mend.size());
        Q_UNUSED(nNode);
        mend.addNode();
        mend.at(m_record.revision());
    };
    if (m_walkMend.current(nBefore))
        add(m_walkMend);
    if (flowCurrent(nBefore))
        add(m_flowMend);
}

void CTreeState::mendAddedWire(std::uint64_t nBefore, int nWire)
{
    const SRecordWire& wire = m_record.wires()[std::size_t(nWire)];
    const std::uint64_t nAfter = m_record.revision();
    if (m_walkMend.current(nBefore)) {
        // The source now feeds the target too.
        m_walkMend.mayChange(wire.nSrc);
        if (relevel(m_walkMend, SWalkEdges{m_record}, m_nMendBudget, wire.nDst))
            m_walkMend.at(nAfter);
    }
    if (flowCurrent(nBefore)) {
        // A wire into a delayed input constrains nothing.
        if (constrains(m_record, m_delays, nWire))
            m_flowMend.mayChange(wire.nDst);
        if (relevel(m_flowMend, SFlowEdges{m_record, m_delays}, m_nMendBudget, wire.nSrc))
            m_flowMend.at(nAfter);
    }
}

void CTreeState::mendRemovedWire(std::uint64_t nBefore, int nDst, int nInPort, int nSrc)
{
    const std::uint64_t nAfter = m_record.revision();
    if (m_walkMend.current(nBefore)) {
        m_walkMend.mayChange(nSrc);
        if (relevel(m_walkMend, SWalkEdges{m_record}, m_nMendBudget))
            m_walkMend.at(nAfter);
    }
    if (flowCurrent(nBefore)) {
        if (!m_delays.delays(nDst, nInPort))
            m_flowMend.mayChange(nDst);
        if (relevel(m_flowMend, SFlowEdges{m_record, m_delays}, m_nMendBudget))
            m_flowMend.at(nAfter);
    }
}

void CTreeState::mendBeforeRemovingBlock(std::uint64_t nBefore, int nBlock)
{
    // Those made from the block may fall once it is gone.
    if (m_walkMend.current(nBefore))
        SWalkEdges{m_record}.dependents(nBlock, [&](int n) { m_walkMend.mayChange(n); });
    if (flowCurrent(nBefore))
        SFlowEdges{m_record, m_delays}.dependents(nBlock, [&](int n) { m_flowMend.mayChange(n); });
}

void CTreeState::mendRemovedBlock(std::uint64_t nBefore, std::uint64_t nDelaysBefore, int nBlock)
{
    const std::uint64_t nAfter = m_record.revision();
    if (m_walkMend.current(nBefore)) {
        m_walkMend.removeNode(nBlock);
        if (relevel(m_walkMend, SWalkEdges{m_record}, m_nMendBudget))
            m_walkMend.at(nAfter);
    }
    // The block's own delay names went with it; they named inputs it no longer has.
    if (m_flowMend.current(nBefore) && m_nFlowMendDelays == nDelaysBefore) {
        m_flowMend.removeNode(nBlock);
        if (relevel(m_flowMend, SFlowEdges{m_record, m_delays}, m_nMendBudget)) {
            m_flowMend.at(nAfter);
            m_nFlowMendDelays = m_delays.revision();
        }
    }
}

} // namespace blockorder
