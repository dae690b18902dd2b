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
    // Map entries lie wherever the host's wiring order put them; fetching a
    // few nodes ahead hides most of the misses on small maps.
    const std::size_t nAhead = 8;
    const auto prefetch = [&](std::size_t nNode) {
        const auto& mapInput = m_vecNode[nNode]->mapInput;
        if (!mapInput.empty()) {
            __builtin_prefetch(&*mapInput.begin());
            __builtin_prefetch(&*mapInput.rbegin());
        }
    };
    for (std::size_t nNode = 0; nNode < std::min(nAhead, nNodes); ++nNode)
        prefetch(nNode);
    for (std::size_t nNode = 0; nNode < nNodes; ++nNode) {
        if (nNode + nAhead < nNodes)
            prefetch(nNode + nAhead);
        const STreeNode* pNode = m_vecNode[nNode];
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
//  Plain nodes: one depth-first pass upstream, in post-order
// ---------------------------------------------------------------------------

void CLevelPass::findPlain()
{
    // A node is non-plain when its block has several nodes, when the search
    // meets a source that is still open (the wire closes a cycle through the
    // node), or when any source is non-plain. Post-order puts every plain
    // node after all of its sources.
    enum : char { kNew, kOpen, kDone };
    const std::size_t nNodes = m_vecNode.size();
    std::vector<char> vecState(nNodes, kNew);
    m_vecPlain.assign(nNodes, 1);
    m_vecPlainOrder.reserve(nNodes);
    std::vector<std::pair<int, int>> vecStack; // node, next source position

    for (std::size_t nStart = 0; nStart < nNodes; ++nStart) {
        if (vecState[nStart] != kNew)
            continue;
        vecState[nStart] = kOpen;
        vecStack.emplace_back(int(nStart), m_vecInStart[nStart]);
        while (!vecStack.empty()) {
            const int nNode = vecStack.back().first;
            const int nEdge = vecStack.back().second;
            char& bPlain = m_vecPlain[std::size_t(nNode)];
            if (nEdge < m_vecInStart[std::size_t(nNode) + 1]) {
                ++vecStack.back().second;
                const int nSrc = m_vecSrc[std::size_t(nEdge)];
                const char nState = vecState[std::size_t(nSrc)];
                if (nState == kOpen) {
                    bPlain = 0;
                } else if (nState == kDone) {
                    bPlain = char(bPlain && m_vecPlain[std::size_t(nSrc)]);
                } else {
                    vecState[std::size_t(nSrc)] = kOpen;
                    vecStack.emplace_back(nSrc, m_vecInStart[std::size_t(nSrc)]);
                }
                continue;
            }
            vecStack.pop_back();
            vecState[std::size_t(nNode)] = kDone;
            if (m_vecNodeCount[std::size_t(m_vecBlockOf[std::size_t(nNode)])] > 1)
                bPlain = 0;
            if (bPlain)
                m_vecPlainOrder.push_back(nNode);
            if (!vecStack.empty()) {
                char& bParent = m_vecPlain[std::size_t(vecStack.back().first)];
                bParent = char(bParent && bPlain);
            }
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
