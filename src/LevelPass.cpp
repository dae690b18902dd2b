#include "LevelPass.h"

#include "CBlock.h"

#include <algorithm>

namespace {
// Constant-initialised: no code runs when the library is loaded.
thread_local CLevelPass* t_pCurrent = nullptr;

// Groups values by key, as a compressed index: key k's values end up in
// vecValue[vecStart[k] .. vecStart[k + 1]). each(f) calls f(key, value) for
// every pair, in the same order both times it is run.
template <typename FEach>
void groupByKey(std::size_t nKeys, FEach each, std::vector<int>& vecStart, std::vector<int>& vecValue)
{
    vecStart.assign(nKeys + 1, 0);
    each([&](int nKey, int) { ++vecStart[std::size_t(nKey) + 1]; });
    for (std::size_t k = 0; k < nKeys; ++k)
        vecStart[k + 1] += vecStart[k];
    vecValue.resize(std::size_t(vecStart[nKeys]));
    std::vector<int> vecFill(vecStart.begin(), vecStart.end() - 1);
    each([&](int nKey, int nValue) { vecValue[std::size_t(vecFill[std::size_t(nKey)]++)] = nValue; });
}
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
    m_nodeIndex.emplace(nNodes, pNodeKeys, pNodeValues);
    CPtrIndex blockIndex(nNodes, pBlockKeys, pBlockValues);

    int nEdge = 0;
    for (STreeNode& node : listNode) {
        const int nNode = m_nNodes++;
        m_pNode[nNode] = &node;
        m_nodeIndex->insert(&node, nNode);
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
            const int nSrc = m_nodeIndex->value(entry.second.second);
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
