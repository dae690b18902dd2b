#include "LevelPass.h"

#include "CBlock.h"

#include <algorithm>

namespace {
// Constant-initialised: no code runs when the library is loaded.
thread_local CLevelPass* t_pCurrent = nullptr;

} // namespace

// ---------------------------------------------------------------------------
//  Indexing: dense numbers for nodes and blocks, sources in port order
// ---------------------------------------------------------------------------

CLevelPass::CLevelPass(std::list<STreeNode>& listNode)
{
    indexNodes(listNode);
    findPlain();
}

void CLevelPass::indexNodes(std::list<STreeNode>& listNode)
{
    const std::size_t nNodes = listNode.size();
    std::size_t nEdges = 0;
    for (const STreeNode& node : listNode)
        nEdges += node.mapInput.size();
    const std::size_t nSlots = CPtrIndex::slotsFor(nNodes);

    m_arena.plan<STreeNode*>(nNodes);
    m_arena.plan<CBlock*>(nNodes);
    m_arena.plan<int>(nNodes);        // block of node
    m_arena.plan<int>(nNodes);        // nodes of block
    m_arena.plan<int>(nNodes + 1);    // first source
    m_arena.plan<int>(nEdges);        // sources
    m_arena.plan<int>(nNodes);        // roots
    m_arena.plan<char>(nNodes);       // plain
    m_arena.plan<int>(nNodes);        // plain order
    m_arena.plan<int>(nNodes);        // level
    m_arena.plan<int>(nNodes);        // entry
    m_arena.plan<char>(nNodes);       // search state
    m_arena.plan<SPending>(nNodes);   // search stack
    for (int nTable = 0; nTable < 2; ++nTable) {
        m_arena.plan<const void*>(nSlots);
        m_arena.plan<int>(nSlots);
    }
    m_arena.allocate();

    m_pNode = m_arena.take<STreeNode*>(nNodes);
    m_pBlock = m_arena.take<CBlock*>(nNodes);
    m_pBlockOf = m_arena.take<int>(nNodes);
    m_pNodeCount = m_arena.takeZeroed<int>(nNodes);
    m_pInStart = m_arena.take<int>(nNodes + 1);
    m_pSrc = m_arena.take<int>(nEdges);
    m_pRoot = m_arena.take<int>(nNodes);
    m_pPlain = m_arena.take<char>(nNodes);
    m_pPlainOrder = m_arena.take<int>(nNodes);
    m_pLevel = m_arena.takeZeroed<int>(nNodes);
    m_pEntry = m_arena.takeZeroed<int>(nNodes);
    m_pState = m_arena.takeZeroed<char>(nNodes);
    m_pPending = m_arena.take<SPending>(nNodes);
    const void** pNodeKeys = m_arena.takeZeroed<const void*>(nSlots);
    int* pNodeValues = m_arena.take<int>(nSlots);
    const void** pBlockKeys = m_arena.takeZeroed<const void*>(nSlots);
    int* pBlockValues = m_arena.take<int>(nSlots);
    m_pNodeIndex = std::make_unique<CPtrIndex>(nNodes, pNodeKeys, pNodeValues);
    CPtrIndex blockIndex(nNodes, pBlockKeys, pBlockValues);

    int nEdge = 0;
    for (STreeNode& node : listNode) {
        const int nNode = m_nNodes++;
        m_pNode[nNode] = &node;
        m_pNodeIndex->insert(&node, nNode);
        const int nBlock = blockIndex.insert(node.pBlock, m_nBlocks);
        if (nBlock == m_nBlocks)
            m_pBlock[m_nBlocks++] = node.pBlock;
        m_pBlockOf[nNode] = nBlock;
        ++m_pNodeCount[nBlock];
        m_pInStart[nNode] = nEdge;
        nEdge += int(node.mapInput.size());
    }
    m_pInStart[nNodes] = nEdge;

    // Map entries lie wherever the host's wiring order put them; touching a
    // few nodes ahead hides part of the misses on small maps.
    const int nAhead = 8;
    const auto prefetch = [this](int nNode) {
        const auto& mapInput = m_pNode[nNode]->mapInput;
        if (!mapInput.empty()) {
            __builtin_prefetch(&*mapInput.begin());
            __builtin_prefetch(&*mapInput.rbegin());
        }
    };
    for (int nNode = 0; nNode < std::min(nAhead, m_nNodes); ++nNode)
        prefetch(nNode);
    // A block is a root's block unless it feeds some input anywhere; the
    // search state serves as the "feeds" mark of each block here.
    char* pFeeds = m_pState;
    for (int nNode = 0; nNode < m_nNodes; ++nNode) {
        if (nNode + nAhead < m_nNodes)
            prefetch(nNode + nAhead);
        int* pOut = m_pSrc + m_pInStart[nNode];
        for (const auto& entry : m_pNode[nNode]->mapInput) {
            const int nSrc = m_pNodeIndex->value(entry.second.second);
            Q_ASSERT(nSrc >= 0); // references never leave their own tree
            *pOut++ = nSrc;
            pFeeds[m_pBlockOf[nSrc]] = 1;
        }
    }

    for (int nNode = 0; nNode < m_nNodes; ++nNode) {
        const int nBlock = m_pBlockOf[nNode];
        if (!pFeeds[nBlock]) {
            m_pRoot[m_nRoots++] = nNode;
            m_pLevel[nBlock] = 1;
        }
    }
    std::fill(pFeeds, pFeeds + nNodes, char(0));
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
    SPending* pStack = m_pPending;
    int nDepth = 0;
    std::fill(m_pPlain, m_pPlain + m_nNodes, char(1));

    for (int nStart = 0; nStart < m_nNodes; ++nStart) {
        if (m_pState[nStart] != kNew)
            continue;
        m_pState[nStart] = kOpen;
        pStack[nDepth++] = {nStart, m_pInStart[nStart]};
        while (nDepth > 0) {
            SPending& top = pStack[nDepth - 1];
            const int nNode = top.nNode;
            const int nEnd = m_pInStart[nNode + 1];
            char bPlain = m_pPlain[nNode];
            int nEdge = top.nEdge;
            // Sources already seen only fold in; stop at the first new one.
            for (; nEdge < nEnd; ++nEdge) {
                const int nSrc = m_pSrc[nEdge];
                const char nState = m_pState[nSrc];
                if (nState == kNew)
                    break;
                bPlain = char(bPlain & (nState == kDone) & m_pPlain[nSrc]);
            }
            m_pPlain[nNode] = bPlain;
            if (nEdge < nEnd) {
                top.nEdge = nEdge + 1;
                const int nSrc = m_pSrc[nEdge];
                m_pState[nSrc] = kOpen;
                pStack[nDepth++] = {nSrc, m_pInStart[nSrc]};
                continue;
            }
            --nDepth;
            m_pState[nNode] = kDone;
            if (m_pNodeCount[m_pBlockOf[nNode]] > 1)
                bPlain = 0;
            m_pPlain[nNode] = bPlain;
            if (bPlain)
                m_pPlainOrder[m_nPlain++] = nNode;
            if (nDepth > 0) {
                char& bParent = m_pPlain[pStack[nDepth - 1].nNode];
                bParent = char(bParent & bPlain);
            }
        }
    }
}

// ---------------------------------------------------------------------------
//  The exact walk over non-plain nodes: explicit stack, path marks
// ---------------------------------------------------------------------------

void CLevelPass::enter(int nNode, int nLevel)
{
    // Coming back to a node of the current path would close a cycle.
    if (m_vecOnPath[std::size_t(nNode)])
        return;
    int& nStored = m_pLevel[m_pBlockOf[nNode]];
    nStored = std::max(nStored, nLevel + 1);
    m_nMaxLevel = std::max(m_nMaxLevel, nStored);
    m_vecOnPath[std::size_t(nNode)] = 1;
    m_vecStack.push_back({nNode, nStored, m_pInStart[nNode]});
}

void CLevelPass::walk(int nNode, int nLevel)
{
    if (m_vecOnPath.empty())
        m_vecOnPath.assign(std::size_t(m_nNodes), 0);
    enter(nNode, nLevel);
    while (!m_vecStack.empty()) {
        SFrame& frame = m_vecStack.back();
        if (frame.nEdge == m_pInStart[frame.nNode + 1]) {
            m_vecOnPath[std::size_t(frame.nNode)] = 0;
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
    for (int i = m_nPlain - 1; i >= 0; --i) {
        const int nNode = m_pPlainOrder[i];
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
        m_pBlock[nBlock]->setLevelInTree(m_pLevel[nBlock]);
    return m_nMaxLevel;
}

void CLevelPass::clear()
{
    for (int nBlock = 0; nBlock < m_nBlocks; ++nBlock)
        m_pBlock[nBlock]->setLevelInTree(0);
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
