#include "LevelPass.h"

#include "CBlock.h"
#include "PtrIndex.h"

#include <algorithm>

namespace {
// Constant-initialised: no code runs when the library is loaded.
thread_local CLevelPass* t_pCurrent = nullptr;
} // namespace

// ---------------------------------------------------------------------------
//  Indexing: dense numbers for nodes and blocks, sources in port order
// ---------------------------------------------------------------------------

CLevelPass::CLevelPass(std::list<STreeNode>& listNode)
    : m_nodeIndex(listNode.size())
{
    indexNodes(listNode);
    findPlain();
}

void CLevelPass::indexNodes(std::list<STreeNode>& listNode)
{
    const std::size_t nNodes = listNode.size();
    CPtrIndex blockIndex(nNodes);
    m_vecNode.reserve(nNodes);
    m_vecBlockOf.reserve(nNodes);
    m_vecInStart.reserve(nNodes + 1);

    std::size_t nEdges = 0;
    for (STreeNode& node : listNode) {
        const int nNode = int(m_vecNode.size());
        m_vecNode.push_back(&node);
        m_nodeIndex.insert(&node, nNode);
        const int nBlock = blockIndex.insert(node.pBlock, int(m_vecBlock.size()));
        if (nBlock == int(m_vecBlock.size())) {
            m_vecBlock.push_back(node.pBlock);
            m_vecNodeCount.push_back(0);
        }
        m_vecBlockOf.push_back(nBlock);
        ++m_vecNodeCount[std::size_t(nBlock)];
        nEdges += node.mapInput.size();
    }

    // A block is a root's block unless it feeds some input anywhere.
    std::vector<char> vecFeeds(m_vecBlock.size(), 0);
    m_vecSrc.reserve(nEdges);
    for (const STreeNode* pNode : m_vecNode) {
        m_vecInStart.push_back(int(m_vecSrc.size()));
        for (const auto& entry : pNode->mapInput) {
            const int nSrc = m_nodeIndex.value(entry.second.second);
            Q_ASSERT(nSrc >= 0); // references never leave their own tree
            m_vecSrc.push_back(nSrc);
            vecFeeds[std::size_t(m_vecBlockOf[std::size_t(nSrc)])] = 1;
        }
    }
    m_vecInStart.push_back(int(m_vecSrc.size()));

    m_vecLevel.assign(m_vecBlock.size(), 0);
    for (int nNode = 0; nNode < int(nNodes); ++nNode) {
        const int nBlock = m_vecBlockOf[std::size_t(nNode)];
        if (!vecFeeds[std::size_t(nBlock)]) {
            m_vecRoot.push_back(nNode);
            m_vecLevel[std::size_t(nBlock)] = 1;
        }
    }
}

int CLevelPass::indexOf(const STreeNode* pNode) const
{
    return m_nodeIndex.value(pNode);
}

// ---------------------------------------------------------------------------
//  Plain nodes: Kahn's order upstream-first, blocked by cycles and shared blocks
// ---------------------------------------------------------------------------

void CLevelPass::findPlain()
{
    const std::size_t nNodes = m_vecNode.size();
    std::vector<char> vecBlocked(nNodes, 0);
    std::vector<int> vecPending(nNodes, 0);
    std::vector<int> vecOutStart(nNodes + 1, 0);

    for (std::size_t nNode = 0; nNode < nNodes; ++nNode) {
        if (m_vecNodeCount[std::size_t(m_vecBlockOf[nNode])] > 1)
            vecBlocked[nNode] = 1;
        for (int e = m_vecInStart[nNode]; e < m_vecInStart[nNode + 1]; ++e) {
            const int nSrc = m_vecSrc[std::size_t(e)];
            if (nSrc == int(nNode))
                vecBlocked[nNode] = 1;
            ++vecOutStart[std::size_t(nSrc) + 1];
        }
        vecPending[nNode] = m_vecInStart[nNode + 1] - m_vecInStart[nNode];
    }
    for (std::size_t nNode = 0; nNode < nNodes; ++nNode)
        vecOutStart[nNode + 1] += vecOutStart[nNode];

    // Targets of each node, so that Kahn's pass can release them.
    std::vector<int> vecTarget(m_vecSrc.size());
    std::vector<int> vecFill(vecOutStart.begin(), vecOutStart.end() - 1);
    for (std::size_t nNode = 0; nNode < nNodes; ++nNode)
        for (int e = m_vecInStart[nNode]; e < m_vecInStart[nNode + 1]; ++e)
            vecTarget[std::size_t(vecFill[std::size_t(m_vecSrc[std::size_t(e)])]++)] = int(nNode);

    m_vecPlain.assign(nNodes, 0);
    m_vecPlainOrder.reserve(nNodes);
    for (std::size_t nNode = 0; nNode < nNodes; ++nNode)
        if (vecPending[nNode] == 0 && !vecBlocked[nNode])
            m_vecPlainOrder.push_back(int(nNode));
    // The order vector doubles as Kahn's queue.
    for (std::size_t nHead = 0; nHead < m_vecPlainOrder.size(); ++nHead) {
        const int nNode = m_vecPlainOrder[nHead];
        m_vecPlain[std::size_t(nNode)] = 1;
        for (int e = vecOutStart[std::size_t(nNode)]; e < vecOutStart[std::size_t(nNode) + 1]; ++e) {
            const int nTarget = vecTarget[std::size_t(e)];
            if (--vecPending[std::size_t(nTarget)] == 0 && !vecBlocked[std::size_t(nTarget)])
                m_vecPlainOrder.push_back(nTarget);
        }
    }
    m_vecEntry.assign(nNodes, 0);
}

// ---------------------------------------------------------------------------
//  The exact walk over non-plain nodes: explicit stack, path marks
// ---------------------------------------------------------------------------

void CLevelPass::enter(int nNode, int nLevel)
{
    // Coming back to a node of the current path would close a cycle.
    if (m_vecOnPath[std::size_t(nNode)])
        return;
    int& nStored = m_vecLevel[std::size_t(m_vecBlockOf[std::size_t(nNode)])];
    nStored = std::max(nStored, nLevel + 1);
    m_nMaxLevel = std::max(m_nMaxLevel, nStored);
    m_vecOnPath[std::size_t(nNode)] = 1;
    m_vecStack.push_back({nNode, nStored, m_vecInStart[std::size_t(nNode)]});
}

void CLevelPass::walk(int nNode, int nLevel)
{
    if (m_vecOnPath.empty())
        m_vecOnPath.assign(m_vecNode.size(), 0);
    enter(nNode, nLevel);
    while (!m_vecStack.empty()) {
        SFrame& frame = m_vecStack.back();
        if (frame.nEdge == m_vecInStart[std::size_t(frame.nNode) + 1]) {
            m_vecOnPath[std::size_t(frame.nNode)] = 0;
            m_vecStack.pop_back();
            continue;
        }
        const int nSrc = m_vecSrc[std::size_t(frame.nEdge++)];
        const int nFrom = frame.nLevel;
        if (m_vecPlain[std::size_t(nSrc)]) {
            int& nEntry = m_vecEntry[std::size_t(nSrc)];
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
    for (auto it = m_vecPlainOrder.rbegin(); it != m_vecPlainOrder.rend(); ++it) {
        const std::size_t nNode = std::size_t(*it);
        int& nLevel = m_vecLevel[std::size_t(m_vecBlockOf[nNode])];
        nLevel = std::max(nLevel, m_vecEntry[nNode]);
        if (nLevel == 0)
            continue;
        m_nMaxLevel = std::max(m_nMaxLevel, nLevel);
        for (int e = m_vecInStart[nNode]; e < m_vecInStart[nNode + 1]; ++e) {
            int& nEntry = m_vecEntry[std::size_t(m_vecSrc[std::size_t(e)])];
            nEntry = std::max(nEntry, nLevel + 1);
        }
    }

    // Once per node, so a block with two nodes is inverted twice.
    for (std::size_t nNode = 0; nNode < m_vecNode.size(); ++nNode) {
        int& nLevel = m_vecLevel[std::size_t(m_vecBlockOf[nNode])];
        nLevel = m_nMaxLevel + 1 - nLevel;
    }
    for (std::size_t nBlock = 0; nBlock < m_vecBlock.size(); ++nBlock)
        m_vecBlock[nBlock]->setLevelInTree(m_vecLevel[nBlock]);
    return m_nMaxLevel;
}

void CLevelPass::clear()
{
    for (CBlock* pBlock : m_vecBlock)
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
