// SPDX-License-Identifier: BSD-3-Clause
#include "walk/LevelPass.h"

#include "CBlock.h"
#include "record/Growth.h"

#include <QtGlobal>

#include <algorithm>

namespace blockorder {

CLevelPass::CLevelPass(const SLevelPlan& plan, SPassBuffers* pBuffers)
    : m_plan(plan)
    , m_pWalk(plan.pWalk.get())
    , m_budget(plan.limits, plan.nWalkWork)
    , m_buffers(pBuffers != nullptr ? *pBuffers : m_ownBuffers)
    , m_vecCoord(m_buffers.vecCoord)
    , m_vecOnPath(m_buffers.vecOnPath)
    , m_vecStack(m_buffers.vecStack)
    , m_vecScratch(m_buffers.vecScratch)
{
    m_vecStack.clear();
    if (m_pWalk == nullptr)
        return;
    // The walk spends what making its graph left of the budget.
    m_eRefusal = m_pWalk->refusal();
    refill<std::int64_t>(m_vecCoord, std::size_t(m_pWalk->coordCount()), 0);
}

// ---------------------------------------------------------------------------
//  The walk over the walk graph: explicit stack, summaries applied in place
// ---------------------------------------------------------------------------

namespace {

using SFrame = SPassBuffers::SFrame;

// What one walk reads and counts, as locals of the walk: the budget left is
// a count that stores to the levels cannot alias.
struct SWalkCursor
{
    const CWalkGraph& graph;
    std::int64_t* pCoord;
    char* pOnPath;
    std::vector<std::int64_t>& vecScratch;
    std::int64_t nLeft;
    ERefusal eRefusal = ERefusal::None;

    // Raises a coordinate to nFrom + 1, never lowering it; the level passed
    // on is the one stored after the raise, stored once more only where the
    // node has a snapshot of its own.
    bool raise(int nBlockCoord, int nSnapCoord, std::int64_t nFrom, std::int64_t& nLevel)
    {
        std::int64_t& nBlock = pCoord[nBlockCoord];
        nLevel = std::max(nBlock, nFrom + 1);
        nBlock = nLevel;
        if (nSnapCoord != nBlockCoord)
            pCoord[nSnapCoord] = nLevel;
        if (nLevel < CMaxPlusMap::kLimit)
            return true;
        eRefusal = ERefusal::OutOfRange;
        return false;
    }

    bool spend(std::int64_t nWork)
    {
        nLeft -= nWork;
        if (nLeft >= 0)
            return true;
        eRefusal = ERefusal::TooLarge;
        return false;
    }

    // A node of a large group, walked with path marks.
    int enterLarge(int nNode, std::int64_t nFrom, SFrame& next)
    {
        // Coming back to a node of the current path would close a cycle.
        if (pOnPath[nNode])
            return 0;
        std::int64_t nLevel;
        if (!raise(graph.blockCoord(nNode), graph.snapCoord(nNode), nFrom, nLevel))
            return -1;
        const int nBegin = graph.largeStarts()[nNode];
        const int nEnd = graph.largeStarts()[nNode + 1];
        if (nBegin == nEnd)
            return 0;
        pOnPath[nNode] = 1;
        next = {CWalkGraph::largeRef(nNode), nBegin, nEnd, nLevel};
        return 1;
    }

    // One visit: into next when it has inputs to go on to (returns 1), else
    // done at once (0), or the walk ends (-1, eRefusal says why).
    int enter(int nRef, std::int64_t nFrom, SFrame& next)
    {
        if (!spend(CWorkBudget::kStepWork))
            return -1;
        if (nRef < 0)
            return enterLarge(CWalkGraph::largeNode(nRef), nFrom, next);
        const CWalkGraph::SVisit& visit = graph.visits()[nRef];
        if (visit.nBlockCoord == CWalkGraph::kSummaryVisit) {
            const std::vector<int>& vecCoord = graph.summaryCoords(nRef);
            if (!spend(std::int64_t(vecCoord.size() * vecCoord.size())))
                return -1;
            if (graph.summary(nRef).apply(pCoord, vecCoord, nFrom + graph.summaryShift(nRef), vecScratch))
                return 0;
            eRefusal = ERefusal::OutOfRange;
            return -1;
        }
        // A free node passes on one more than it was reached with.
        std::int64_t nLevel = nFrom + 1;
        if (visit.nBlockCoord != CWalkGraph::kNoCoord && !raise(visit.nBlockCoord, visit.nSnapCoord, nFrom, nLevel))
            return -1;
        if (visit.nChildBegin == visit.nChildEnd)
            return 0;
        next = {nRef, visit.nChildBegin, visit.nChildEnd, nLevel};
        return 1;
    }
};

} // namespace

// The walk keeps its current visit in registers and spills the one it
// leaves onto the stack only when it enters a child, so that no visit reads
// back a frame it has just written; a state with nothing below it is not
// pushed at all.
void CLevelPass::walk(int nRoot)
{
    if (m_pWalk == nullptr || m_eRefusal != ERefusal::None)
        return;
    if (m_vecOnPath.size() != std::size_t(m_plan.nNodes))
        refill<char>(m_vecOnPath, std::size_t(m_plan.nNodes), 0);
    const CWalkGraph& graph = *m_pWalk;
    const int* pChild = graph.children().data();
    const int* pLargeRef = graph.largeRefs();
    const std::int64_t nLeftAtStart = m_budget.limits().nMaxWork - m_budget.work();
    SWalkCursor cursor{graph, m_vecCoord.data(), m_vecOnPath.data(), m_vecScratch, nLeftAtStart};

    // A root is reached from level 0.
    SFrame top{};
    int nGoOn = cursor.enter(graph.entry(nRoot), 0, top);
    for (bool bLive = nGoOn > 0; bLive;) {
        if (top.nNext == top.nEnd) {
            if (top.nRef < 0)
                cursor.pOnPath[CWalkGraph::largeNode(top.nRef)] = 0;
            if (m_vecStack.empty())
                break;
            top = m_vecStack.back();
            m_vecStack.pop_back();
            continue;
        }
        // A state's children, or a large group's node's inputs resolved to refs beforehand.
        const int nRef = top.nRef >= 0 ? pChild[top.nNext] : pLargeRef[top.nNext];
        ++top.nNext;
        SFrame next;
        nGoOn = cursor.enter(nRef, top.nLevel, next);
        if (nGoOn > 0) {
            m_vecStack.push_back(top);
            top = next;
        }
        bLive = nGoOn >= 0;
    }
    m_budget.spend(nLeftAtStart - cursor.nLeft);
    if (cursor.eRefusal == ERefusal::None)
        return;
    m_eRefusal = cursor.eRefusal;
    // The marks stay with the buffers for the next pass: all 0 again.
    if (nGoOn < 0 && top.nRef < 0)
        cursor.pOnPath[CWalkGraph::largeNode(top.nRef)] = 0;
    for (const SFrame& frame : m_vecStack)
        if (frame.nRef < 0)
            cursor.pOnPath[CWalkGraph::largeNode(frame.nRef)] = 0;
    m_vecStack.clear();
}

// ---------------------------------------------------------------------------
//  Free and plain levels, inversion and the store into the blocks
// ---------------------------------------------------------------------------

ERefusal CLevelPass::finish(int& nMaxLevel)
{
    nMaxLevel = 0;
    if (m_eRefusal != ERefusal::None) {
        clear();
        return m_eRefusal;
    }
    if (m_pWalk == nullptr && m_plan.nBlocks == m_plan.nNodes)
        return finishPlain(nMaxLevel);
    const std::size_t nNodes = std::size_t(m_plan.nNodes);
    const int* pBlockOf = m_plan.vecBlockOf.data();
    const int* pInStart = m_plan.vecInStart.data();
    const int* pSrc = m_plan.vecSrc.data();
    std::vector<std::int64_t>& vecLevel = m_buffers.vecLevel;
    std::vector<std::int64_t>& vecEntry = m_buffers.vecEntry; // highest level reaching a node, plus one
    refill<std::int64_t>(vecLevel, std::size_t(m_plan.nBlocks), 0);
    refill<std::int64_t>(vecEntry, nNodes, 0);
    for (const int nRoot : m_plan.vecRoot) {
        vecLevel[std::size_t(pBlockOf[nRoot])] = 1;
        vecEntry[std::size_t(nRoot)] = 1;
    }
    // Every visit of a node visits each of its free and plain sources, so
    // such a source ends one above the highest level its targets passed on.
    const auto passOn = [&](int nNode, std::int64_t nPassed, bool bAll) {
        if (nPassed <= 0)
            return;
        for (int e = pInStart[nNode]; e < pInStart[nNode + 1]; ++e) {
            const int nSrc = pSrc[e];
            if (nSrc != nNode && (bAll || m_pWalk->kind(nSrc) != CWalkGraph::EKind::Stateful))
                vecEntry[std::size_t(nSrc)] = std::max(vecEntry[std::size_t(nSrc)], nPassed + 1);
        }
    };
    if (m_pWalk != nullptr) {
        // Groups downstream first, so that a free node has all its targets.
        for (int g = m_pWalk->groupCount() - 1; g >= 0; --g) {
            const int* pNode = m_pWalk->groupNodes(g);
            for (int i = 0; i < m_pWalk->groupSize(g); ++i) {
                const int nNode = pNode[i];
                std::int64_t& nBlock = vecLevel[std::size_t(pBlockOf[nNode])];
                std::int64_t nPassed;
                if (m_pWalk->kind(nNode) == CWalkGraph::EKind::Stateful) {
                    nBlock = m_vecCoord[std::size_t(m_pWalk->blockCoord(nNode))];
                    nPassed = m_vecCoord[std::size_t(m_pWalk->snapCoord(nNode))];
                } else {
                    nPassed = vecEntry[std::size_t(nNode)];
                    nBlock = std::max(nBlock, nPassed);
                }
                passOn(nNode, nPassed, false);
            }
        }
    }
    const std::vector<int>& vecPlainOrder = m_plan.vecPlainOrder;
    for (auto it = vecPlainOrder.rbegin(); it != vecPlainOrder.rend(); ++it) {
        const int nNode = *it;
        std::int64_t& nLevel = vecLevel[std::size_t(pBlockOf[nNode])];
        nLevel = std::max(nLevel, vecEntry[std::size_t(nNode)]);
        passOn(nNode, nLevel, true);
    }

    return store(nMaxLevel);
}

// The levels of the blocks, highest first from the walk, inverted so that
// sources come first, into the blocks.
ERefusal CLevelPass::store(int& nMaxLevel)
{
    const std::size_t nNodes = std::size_t(m_plan.nNodes);
    const int* pBlockOf = m_plan.vecBlockOf.data();
    std::vector<std::int64_t>& vecLevel = m_buffers.vecLevel;
    std::int64_t nMax = 0;
    for (const std::int64_t nLevel : vecLevel)
        nMax = std::max(nMax, nLevel);
    // Unreached blocks end at the highest level plus one, which must fit too.
    if (nMax >= CMaxPlusMap::kLimit) {
        clear();
        return ERefusal::OutOfRange;
    }
    CBlock* const* pBlock = m_plan.vecBlock.data();
    if (m_plan.nBlocks == m_plan.nNodes) {
        // One node per block, so node and block numbers agree: invert as stored.
        for (int nBlock = 0; nBlock < m_plan.nBlocks; ++nBlock)
            pBlock[nBlock]->setLevelInTree(int(nMax + 1 - vecLevel[std::size_t(nBlock)]));
    } else {
        // Once per node, so a block with two nodes is inverted twice.
        for (std::size_t nNode = 0; nNode < nNodes; ++nNode) {
            std::int64_t& nLevel = vecLevel[std::size_t(pBlockOf[nNode])];
            nLevel = nMax + 1 - nLevel;
        }
        for (int nBlock = 0; nBlock < m_plan.nBlocks; ++nBlock)
            pBlock[nBlock]->setLevelInTree(int(vecLevel[std::size_t(nBlock)]));
    }
    nMaxLevel = int(nMax);
    return ERefusal::None;
}

// Every node plain and its block's only node, as in most diagrams: in
// reverse plain order each node's entry is final when it is reached, so it
// is the node's level, and the highest level is known at the end of the
// same sweep.
ERefusal CLevelPass::finishPlain(int& nMaxLevel)
{
    const std::size_t nNodes = std::size_t(m_plan.nNodes);
    Q_ASSERT(m_plan.vecPlainOrder.size() == nNodes);
    const int* pInStart = m_plan.vecInStart.data();
    const int* pSrc = m_plan.vecSrc.data();
    std::vector<std::int64_t>& vecEntry = m_buffers.vecEntry;
    refill<std::int64_t>(vecEntry, nNodes, 0);
    std::int64_t* pEntry = vecEntry.data();
    for (const int nRoot : m_plan.vecRoot)
        pEntry[nRoot] = 1;
    std::int64_t nMax = 0;
    const std::vector<int>& vecPlainOrder = m_plan.vecPlainOrder;
    for (auto it = vecPlainOrder.rbegin(); it != vecPlainOrder.rend(); ++it) {
        const int nNode = *it;
        const std::int64_t nLevel = pEntry[nNode];
        Q_ASSERT(nLevel >= 1); // every node of an acyclic diagram feeds a root
        nMax = std::max(nMax, nLevel);
        for (int e = pInStart[nNode]; e < pInStart[nNode + 1]; ++e) {
            std::int64_t& nEntry = pEntry[pSrc[e]];
            nEntry = std::max(nEntry, nLevel + 1);
        }
    }
    if (nMax >= CMaxPlusMap::kLimit) {
        clear();
        return ERefusal::OutOfRange;
    }
    CBlock* const* pBlock = m_plan.vecBlock.data();
    for (std::size_t nBlock = 0; nBlock < nNodes; ++nBlock)
        pBlock[nBlock]->setLevelInTree(int(nMax + 1 - pEntry[nBlock]));
    nMaxLevel = int(nMax);
    return ERefusal::None;
}

ERefusal CLevelPass::run(int& nMaxLevel)
{
    if (rootCount() == 0) {
        nMaxLevel = 0;
        clear();
        return ERefusal::NoRoot;
    }
    for (const int nRoot : m_plan.vecRoot)
        if (!isPlain(nRoot))
            walk(nRoot);
    return finish(nMaxLevel);
}

void CLevelPass::clear()
{
    for (CBlock* pBlock : m_plan.vecBlock)
        pBlock->setLevelInTree(0);
}

} // namespace blockorder
