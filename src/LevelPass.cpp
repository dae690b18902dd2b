#include "LevelPass.h"

#include "CBlock.h"
#include "GroupByKey.h"

#include <algorithm>

namespace {
// Constant-initialised: no code runs when the library is loaded.
thread_local CLevelPass* t_pCurrent = nullptr;

} // namespace

// ---------------------------------------------------------------------------
//  Per-check state: walk levels of the blocks, entry levels of plain nodes
// ---------------------------------------------------------------------------

CLevelPass::CLevelPass(const SLevelPlan& plan)
    : m_plan(plan)
    , m_nNodes(plan.nNodes)
    , m_nBlocks(plan.nBlocks)
    , m_pBlockOf(plan.vecBlockOf.data())
    , m_pInStart(plan.vecInStart.data())
    , m_pSrc(plan.vecSrc.data())
    , m_pPlain(plan.vecPlain.data())
    , m_vecWork(std::size_t(plan.nBlocks) + std::size_t(plan.nNodes), 0)
{
    m_pLevel = m_vecWork.data();
    m_pEntry = m_pLevel + m_nBlocks;
    for (const int nRoot : plan.vecRoot)
        m_pLevel[m_pBlockOf[nRoot]] = 1;
}

void CLevelPass::expect(int nNode, const STreeNode* pNode)
{
    m_nExpected = nNode;
    m_pExpected = pNode;
}

// ---------------------------------------------------------------------------
//  The exact walk over non-plain nodes: explicit stack, path marks
// ---------------------------------------------------------------------------

void CLevelPass::prepareWalk()
{
    // Tarjan's strongly connected groups over the non-plain nodes, without
    // recursion; only groups of two or more nodes are cycles that a path can
    // be inside of (a self-wire is cut at the node itself).
    const std::size_t nNodes = std::size_t(m_nNodes);
    m_vecCycle.assign(nNodes, -1);
    std::vector<int> vecOrder(nNodes, -1);
    std::vector<int> vecLow(nNodes, 0);
    std::vector<char> vecOnStack(nNodes, 0);
    std::vector<int> vecStack;
    std::vector<std::pair<int, int>> vecCall; // node, next source position
    int nNext = 0;
    int nCycles = 0;
    for (int nStart = 0; nStart < m_nNodes; ++nStart) {
        if (m_pPlain[nStart] || vecOrder[std::size_t(nStart)] >= 0)
            continue;
        const auto open = [&](int nNode) {
            vecOrder[std::size_t(nNode)] = vecLow[std::size_t(nNode)] = nNext++;
            vecStack.push_back(nNode);
            vecOnStack[std::size_t(nNode)] = 1;
            vecCall.emplace_back(nNode, m_pInStart[nNode]);
        };
        open(nStart);
        while (!vecCall.empty()) {
            const int nNode = vecCall.back().first;
            if (vecCall.back().second < m_pInStart[nNode + 1]) {
                const int nSrc = m_pSrc[vecCall.back().second++];
                if (m_pPlain[nSrc])
                    continue;
                if (vecOrder[std::size_t(nSrc)] < 0)
                    open(nSrc);
                else if (vecOnStack[std::size_t(nSrc)])
                    vecLow[std::size_t(nNode)] = std::min(vecLow[std::size_t(nNode)], vecOrder[std::size_t(nSrc)]);
                continue;
            }
            vecCall.pop_back();
            if (!vecCall.empty()) {
                int& nParentLow = vecLow[std::size_t(vecCall.back().first)];
                nParentLow = std::min(nParentLow, vecLow[std::size_t(nNode)]);
            }
            if (vecLow[std::size_t(nNode)] != vecOrder[std::size_t(nNode)])
                continue;
            const bool bCycle = vecStack.back() != nNode;
            int nMember;
            do {
                nMember = vecStack.back();
                vecStack.pop_back();
                vecOnStack[std::size_t(nMember)] = 0;
                if (bCycle)
                    m_vecCycle[std::size_t(nMember)] = nCycles;
            } while (nMember != nNode);
            nCycles += bCycle ? 1 : 0;
        }
    }
    m_vecCycleOnPath.assign(std::size_t(nCycles), 0);
    m_vecSettled.assign(nNodes, 0);
    m_vecDirty.assign(nNodes, 0);

    // Targets among the non-plain nodes, and each block's nodes, so that a
    // raise can mark everything downstream of it.
    groupByKey(nNodes, [this](auto add) {
        for (int nNode = 0; nNode < m_nNodes; ++nNode)
            if (!m_pPlain[nNode])
                for (int e = m_pInStart[nNode]; e < m_pInStart[nNode + 1]; ++e)
                    if (!m_pPlain[m_pSrc[e]])
                        add(m_pSrc[e], nNode);
    }, m_vecOutStart, m_vecTarget);
    groupByKey(std::size_t(m_nBlocks), [this](auto add) {
        for (int nNode = 0; nNode < m_nNodes; ++nNode)
            add(m_pBlockOf[nNode], nNode);
    }, m_vecBlockStart, m_vecBlockNode);
}

bool CLevelPass::isSettled(int nNode) const
{
    const unsigned long long nSettled = m_vecSettled[std::size_t(nNode)];
    return nSettled != 0 && m_vecDirty[std::size_t(nNode)] <= nSettled;
}

void CLevelPass::raised(int nBlock)
{
    // Every node at or below a node of the block now sees another level upstream.
    const unsigned long long nNow = ++m_nChanges;
    m_vecQueue.clear();
    for (int i = m_vecBlockStart[std::size_t(nBlock)]; i < m_vecBlockStart[std::size_t(nBlock) + 1]; ++i) {
        const int nNode = m_vecBlockNode[std::size_t(i)];
        if (m_vecDirty[std::size_t(nNode)] != nNow) {
            m_vecDirty[std::size_t(nNode)] = nNow;
            m_vecQueue.push_back(nNode);
        }
    }
    for (std::size_t nHead = 0; nHead < m_vecQueue.size(); ++nHead) {
        const int nNode = m_vecQueue[nHead];
        for (int e = m_vecOutStart[std::size_t(nNode)]; e < m_vecOutStart[std::size_t(nNode) + 1]; ++e) {
            const std::size_t nTarget = std::size_t(m_vecTarget[std::size_t(e)]);
            if (m_vecDirty[nTarget] == nNow)
                continue;
            const bool bSettled = isSettled(int(nTarget));
            m_vecDirty[nTarget] = nNow;
            // Below a node off any cycle whose walk is not settled, nothing is
            // settled that has not been marked since: a settled walk from
            // below would have settled that node too, and the mark that
            // unsettled it went on past it.
            if (!bSettled && m_vecCycle[nTarget] < 0)
                continue;
            m_vecQueue.push_back(int(nTarget));
        }
    }
}

void CLevelPass::enter(int nNode, int nLevel)
{
    // Coming back to a node of the current path would close a cycle.
    if (m_vecOnPath[std::size_t(nNode)])
        return;
    const int nCycle = m_vecCycle[std::size_t(nNode)];
    const bool bOutside = nCycle < 0 || m_vecCycleOnPath[std::size_t(nCycle)] == 0;
    int& nStored = m_pLevel[m_pBlockOf[nNode]];
    if (nLevel + 1 > nStored) {
        nStored = nLevel + 1;
        raised(m_pBlockOf[nNode]);
    } else if (bOutside && isSettled(nNode)) {
        // The levels upstream are those after a walk from here that raised nothing.
        return;
    }
    m_nMaxLevel = std::max(m_nMaxLevel, nStored);
    m_vecOnPath[std::size_t(nNode)] = 1;
    if (nCycle >= 0)
        ++m_vecCycleOnPath[std::size_t(nCycle)];
    m_vecStack.push_back({nNode, nStored, m_pInStart[nNode], bOutside, m_nChanges});
}

void CLevelPass::walk(int nNode, int nLevel)
{
    if (m_vecOnPath.empty()) {
        m_vecOnPath.assign(std::size_t(m_nNodes), 0);
        prepareWalk();
    }
    enter(nNode, nLevel);
    while (!m_vecStack.empty()) {
        SFrame& frame = m_vecStack.back();
        if (frame.nEdge == m_pInStart[frame.nNode + 1]) {
            const std::size_t nDone = std::size_t(frame.nNode);
            m_vecOnPath[nDone] = 0;
            if (m_vecCycle[nDone] >= 0)
                --m_vecCycleOnPath[std::size_t(m_vecCycle[nDone])];
            if (frame.bOutside && frame.nChanges == m_nChanges)
                m_vecSettled[nDone] = m_nChanges;
            m_vecStack.pop_back();
            continue;
        }
        const int nSrc = m_pSrc[frame.nEdge++];
        const int nFrom = frame.nLevel;
        if (m_pPlain[nSrc]) {
            int& nEntry = m_pEntry[nSrc];
            nEntry = std::max(nEntry, nFrom + 1);
        } else {
            enter(nSrc, nFrom);
        }
    }
}

// ---------------------------------------------------------------------------
//  Plain levels, inversion and the store into the blocks
// ---------------------------------------------------------------------------

int CLevelPass::finish()
{
    // Targets before sources: each plain node passes its final level upstream.
    const std::vector<int>& vecPlainOrder = m_plan.vecPlainOrder;
    for (auto it = vecPlainOrder.rbegin(); it != vecPlainOrder.rend(); ++it) {
        const int nNode = *it;
        int& nLevel = m_pLevel[m_pBlockOf[nNode]];
        nLevel = std::max(nLevel, m_pEntry[nNode]);
        if (nLevel == 0)
            continue;
        m_nMaxLevel = std::max(m_nMaxLevel, nLevel);
        for (int e = m_pInStart[nNode]; e < m_pInStart[nNode + 1]; ++e) {
            int& nEntry = m_pEntry[m_pSrc[e]];
            nEntry = std::max(nEntry, nLevel + 1);
        }
    }

    // Once per node, so a block with two nodes is inverted twice.
    for (int nNode = 0; nNode < m_nNodes; ++nNode) {
        int& nLevel = m_pLevel[m_pBlockOf[nNode]];
        nLevel = m_nMaxLevel + 1 - nLevel;
    }
    for (int nBlock = 0; nBlock < m_nBlocks; ++nBlock)
        m_plan.vecBlock[std::size_t(nBlock)]->setLevelInTree(m_pLevel[nBlock]);
    return m_nMaxLevel;
}

void CLevelPass::clear()
{
    for (CBlock* pBlock : m_plan.vecBlock)
        pBlock->setLevelInTree(0);
}

// ---------------------------------------------------------------------------
//  The pass that calcTreeLevel() works in
// ---------------------------------------------------------------------------

CLevelPass* CLevelPass::current()
{
    return t_pCurrent;
}

CLevelPass::CScope::CScope(CLevelPass& pass)
    : m_pPrevious(t_pCurrent)
{
    t_pCurrent = &pass;
}

CLevelPass::CScope::~CScope()
{
    t_pCurrent = m_pPrevious;
}
