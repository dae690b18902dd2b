// SPDX-License-Identifier: BSD-3-Clause
#include "record/TreeRecord.h"

#include "CTree.h"
#include "TreeFindings.h"
#include "record/Growth.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace blockorder {

void CTreeRecord::reserveNode(const CBlock* pBlock)
{
    if (m_bOneNodeEach && m_blockIndex.value(pBlock) >= 0)
        splitNodesFromBlocks();
    if (!m_bOneNodeEach) {
        makeRoom(m_vecNodeBlock);
        makeRoom(m_vecNextSame);
        makeRoom(m_vecFirstNode);
        makeRoom(m_vecLastNode);
    }
    makeRoom(m_vecNodeAt);
    if (m_bChains) {
        makeRoom(m_vecInHead);
        makeRoom(m_vecOutHead);
    }
    makeRoom(m_vecBlockOf);
    makeRoom(m_vecWired);
    makeRoom(m_vecLastPort);
    makeRoom(m_vecBlock);
    makeRoom(m_vecNodeCount);
    makeRoom(m_vecFeeds);
    m_blockIndex.reserve(m_vecBlock.size() + 1);
}

// A block gets its second node: from now on nodes and blocks are told apart.
// Made aside and swapped in, so that a failed allocation changes nothing.
void CTreeRecord::splitNodesFromBlocks()
{
    Q_ASSERT(m_bOneNodeEach && m_vecBlock.size() == m_vecBlockOf.size());
    std::vector<CBlock*> vecNodeBlock(m_vecBlock);
    std::vector<int> vecNextSame(m_vecBlock.size(), -1);
    std::vector<int> vecFirstNode(m_vecBlock.size());
    for (std::size_t n = 0; n < vecFirstNode.size(); ++n)
        vecFirstNode[n] = int(n);
    std::vector<int> vecLastNode(vecFirstNode);
    m_vecNodeBlock.swap(vecNodeBlock);
    m_vecNextSame.swap(vecNextSame);
    m_vecFirstNode.swap(vecFirstNode);
    m_vecLastNode.swap(vecLastNode);
    m_bOneNodeEach = false;
}

void CTreeRecord::reserveWire()
{
    makeRoom(m_vecWire);
    if (m_bChains) {
        makeRoom(m_vecNextIn);
        makeRoom(m_vecNextOut);
    }
}

STreeNode* CTreeRecord::node(int nNode) const
{
    return &*m_vecNodeAt[std::size_t(nNode)];
}

void CTreeRecord::addNode(CBlock* pBlock, std::list<STreeNode>::iterator itNode)
{
    // reserveNode() came first: nothing below may allocate.
    Q_ASSERT(m_vecBlockOf.size() < m_vecBlockOf.capacity() && m_vecBlock.size() < m_vecBlock.capacity());
    const int nBlocks = int(m_vecBlock.size());
    const int nBlock = m_blockIndex.insert(pBlock, nBlocks);
    const int nNode = int(m_vecBlockOf.size());
    // reserveNode() told nodes from blocks already if this is a second node.
    Q_ASSERT(!m_bOneNodeEach || nBlock == nBlocks);
    if (nBlock == nBlocks) {
        m_vecBlock.push_back(pBlock);
        m_vecNodeCount.push_back(0);
        m_vecFeeds.push_back(0);
        if (!m_bOneNodeEach) {
            m_vecFirstNode.push_back(nNode);
            m_vecLastNode.push_back(nNode);
        }
    } else {
        m_vecNextSame[std::size_t(m_vecLastNode[std::size_t(nBlock)])] = nNode;
        m_vecLastNode[std::size_t(nBlock)] = nNode;
    }
    ++m_vecNodeCount[std::size_t(nBlock)];
    if (!m_bOneNodeEach) {
        m_vecNodeBlock.push_back(pBlock);
        m_vecNextSame.push_back(-1);
    }
    m_vecNodeAt.push_back(itNode);
    if (m_bChains) {
        m_vecInHead.push_back(-1);
        m_vecOutHead.push_back(-1);
    }
    m_vecBlockOf.push_back(nBlock);
    m_vecWired.push_back(0);
    m_vecLastPort.push_back(0);
    if (nBlock == nBlocks)
        changed();
    else
        rebased();
}

void CTreeRecord::addWire(int nDst, int nInPort, int nOutPort, int nSrc)
{
    Q_ASSERT(nDst >= 0 && std::size_t(nDst) < nodeCount() && nSrc >= 0 && std::size_t(nSrc) < nodeCount());
    Q_ASSERT(m_vecWire.size() < m_vecWire.capacity()); // reserveWire() came first
    const std::size_t nAt = std::size_t(nDst);
    if (m_vecWired[nAt] > 0 && m_vecLastPort[nAt] > nInPort)
        m_bAscending = false;
    m_vecLastPort[nAt] = nInPort;
    ++m_vecWired[nAt];
    m_vecFeeds[std::size_t(m_vecBlockOf[std::size_t(nSrc)])] = 1;
    if (m_bChains)
        link(int(m_vecWire.size()), nDst, nSrc);
    m_vecWire.push_back({nDst, nInPort, nSrc, nOutPort});
    reshaped();
}

SLoopWire CTreeRecord::loopWire(int nWire) const
{
    const SRecordWire& wire = m_vecWire[std::size_t(nWire)];
    SLoopWire loopWire;
    loopWire.pSrcBlock = nodeBlocks()[std::size_t(wire.nSrc)];
    loopWire.nOutPort = wire.nOutPort;
    loopWire.pDstBlock = nodeBlocks()[std::size_t(wire.nDst)];
    loopWire.nInPort = wire.nInPort;
    return loopWire;
}

void CTreeRecord::link(int nWire, int nDst, int nSrc)
{
    m_vecNextIn.push_back(m_vecInHead[std::size_t(nDst)]);
    m_vecInHead[std::size_t(nDst)] = nWire;
    m_vecNextOut.push_back(m_vecOutHead[std::size_t(nSrc)]);
    m_vecOutHead[std::size_t(nSrc)] = nWire;
}

void CTreeRecord::makeChains()
{
    if (m_bChains)
        return;
    // Made aside with room for what is reserved already, then swapped in.
    CTreeRecord chains;
    chains.m_vecInHead.reserve(m_vecBlockOf.capacity());
    chains.m_vecOutHead.reserve(m_vecBlockOf.capacity());
    chains.m_vecNextIn.reserve(m_vecWire.capacity());
    chains.m_vecNextOut.reserve(m_vecWire.capacity());
    chains.m_vecInHead.assign(nodeCount(), -1);
    chains.m_vecOutHead.assign(nodeCount(), -1);
    for (std::size_t w = 0; w < m_vecWire.size(); ++w)
        chains.link(int(w), m_vecWire[w].nDst, m_vecWire[w].nSrc);
    m_vecInHead.swap(chains.m_vecInHead);
    m_vecOutHead.swap(chains.m_vecOutHead);
    m_vecNextIn.swap(chains.m_vecNextIn);
    m_vecNextOut.swap(chains.m_vecNextOut);
    m_bChains = true;
}

int CTreeRecord::removeWire(int nDst, int nInPort)
{
    Q_ASSERT(m_bChains);
    // One live wire per input: the newest into the node on that port.
    for (int w = m_vecInHead[std::size_t(nDst)]; w >= 0; w = m_vecNextIn[std::size_t(w)]) {
        SRecordWire& wire = m_vecWire[std::size_t(w)];
        if (wire.nSrc >= 0 && wire.nInPort == nInPort) {
            const int nSrc = wire.nSrc;
            wire.nSrc = -1;
            --m_vecWired[std::size_t(nDst)];
            ++m_nDeadWires;
            rebased();
            return nSrc;
        }
    }
    Q_ASSERT(false);
    return -1;
}

CTreeRecord CTreeRecord::compacted() const
{
    // In one pass over each array, as adding the remaining nodes and wires
    // again in their order would make them: nodes and blocks keep their
    // order, so the numbers only close up.
    CTreeRecord fresh;
    fresh.m_bChains = m_bChains;
    std::vector<int> vecNewBlock(m_vecBlock.size(), -1);
    bool bOneNodeEach = true;
    for (std::size_t b = 0; b < m_vecBlock.size(); ++b) {
        if (m_vecNodeCount[b] == 0)
            continue;
        vecNewBlock[b] = int(fresh.m_vecBlock.size());
        fresh.m_vecBlock.push_back(m_vecBlock[b]);
        fresh.m_vecNodeCount.push_back(m_vecNodeCount[b]);
        bOneNodeEach = bOneNodeEach && m_vecNodeCount[b] == 1;
    }
    const std::size_t nBlocks = fresh.m_vecBlock.size();
    fresh.m_vecFeeds.assign(nBlocks, 0);
    fresh.m_bOneNodeEach = bOneNodeEach;
    if (!bOneNodeEach) {
        fresh.m_vecFirstNode.assign(nBlocks, -1);
        fresh.m_vecLastNode.assign(nBlocks, -1);
    }
    std::vector<int> vecNewNode(nodeCount(), -1);
    for (std::size_t n = 0; n < nodeCount(); ++n) {
        if (!nodeLive(int(n)))
            continue;
        const int nNode = int(fresh.m_vecBlockOf.size());
        const int nBlock = vecNewBlock[std::size_t(m_vecBlockOf[n])];
        vecNewNode[n] = nNode;
        fresh.m_vecBlockOf.push_back(nBlock);
        fresh.m_vecNodeAt.push_back(m_vecNodeAt[n]);
        if (!bOneNodeEach) {
            fresh.m_vecNodeBlock.push_back(fresh.m_vecBlock[std::size_t(nBlock)]);
            fresh.m_vecNextSame.push_back(-1);
            int& nLast = fresh.m_vecLastNode[std::size_t(nBlock)];
            if (nLast < 0)
                fresh.m_vecFirstNode[std::size_t(nBlock)] = nNode;
            else
                fresh.m_vecNextSame[std::size_t(nLast)] = nNode;
            nLast = nNode;
        }
    }
    const std::size_t nNodes = fresh.m_vecBlockOf.size();
    fresh.m_vecWired.assign(nNodes, 0);
    fresh.m_vecLastPort.assign(nNodes, 0);
    if (m_bChains) {
        fresh.m_vecInHead.assign(nNodes, -1);
        fresh.m_vecOutHead.assign(nNodes, -1);
    }
    fresh.m_vecWire.reserve(m_vecWire.size() - m_nDeadWires);
    if (m_bChains) {
        fresh.m_vecNextIn.reserve(m_vecWire.size() - m_nDeadWires);
        fresh.m_vecNextOut.reserve(m_vecWire.size() - m_nDeadWires);
    }
    for (const SRecordWire& wire : m_vecWire) {
        if (wire.nSrc < 0)
            continue;
        const int nDst = vecNewNode[std::size_t(wire.nDst)];
        const int nSrc = vecNewNode[std::size_t(wire.nSrc)];
        Q_ASSERT(nDst >= 0 && nSrc >= 0);
        // As addWire() keeps them.
        const std::size_t nAt = std::size_t(nDst);
        if (fresh.m_vecWired[nAt] > 0 && fresh.m_vecLastPort[nAt] > wire.nInPort)
            fresh.m_bAscending = false;
        fresh.m_vecLastPort[nAt] = wire.nInPort;
        ++fresh.m_vecWired[nAt];
        fresh.m_vecFeeds[std::size_t(fresh.m_vecBlockOf[std::size_t(nSrc)])] = 1;
        if (m_bChains)
            fresh.link(int(fresh.m_vecWire.size()), nDst, nSrc);
        fresh.m_vecWire.push_back({nDst, wire.nInPort, nSrc, wire.nOutPort});
    }
    // The index keeps its keys, each with its block's new number.
    fresh.m_blockIndex = m_blockIndex;
    fresh.m_blockIndex.renumber(vecNewBlock);
    // Numbers now mean other nodes and blocks: nothing made before holds.
    fresh.m_nRevision = m_nRevision + 1;
    fresh.m_nShapeRevision = fresh.m_nBaseRevision = fresh.m_nClearRevision = fresh.m_nRevision;
    return fresh;
}

void CTreeRecord::rebind(std::list<STreeNode>& listNode)
{
    // The copied list holds the live nodes in record order.
    std::size_t nNode = 0;
    for (auto it = listNode.begin(); it != listNode.end(); ++it) {
        while (nNode < m_vecNodeAt.size() && !nodeLive(int(nNode)))
            ++nNode;
        if (nNode < m_vecNodeAt.size())
            m_vecNodeAt[nNode++] = it;
    }
}

bool CTreeRecord::resolve(const CBlock* pDstBlock, const CBlock* pSrcBlock, int& nDst, int& nSrc) const
{
    // A null pointer marks the index's empty slots; no node has one.
    if (pDstBlock == nullptr || pSrcBlock == nullptr)
        return false;
    const int nDstBlock = m_blockIndex.value(pDstBlock);
    const int nSrcBlock = m_blockIndex.value(pSrcBlock);
    if (nDstBlock < 0 || nSrcBlock < 0)
        return false;
    if (m_bOneNodeEach) {
        nDst = nDstBlock;
        nSrc = nSrcBlock;
        return true;
    }
    const int nStop = std::max(m_vecFirstNode[std::size_t(nDstBlock)], m_vecFirstNode[std::size_t(nSrcBlock)]);
    const auto lastUpTo = [&](int nBlock) {
        int nNode = m_vecFirstNode[std::size_t(nBlock)];
        for (int nNext = m_vecNextSame[std::size_t(nNode)]; nNext >= 0 && nNext <= nStop;
             nNext = m_vecNextSame[std::size_t(nNode)])
            nNode = nNext;
        return nNode;
    };
    nDst = lastUpTo(nDstBlock);
    nSrc = lastUpTo(nSrcBlock);
    return true;
}

void CTreeRecord::clear()
{
    m_vecNodeBlock.clear();
    m_vecNodeAt.clear();
    m_vecInHead.clear();
    m_vecOutHead.clear();
    m_vecNextIn.clear();
    m_vecNextOut.clear();
    m_nDeadNodes = 0;
    m_nDeadWires = 0;
    m_vecNextSame.clear();
    m_vecFirstNode.clear();
    m_vecLastNode.clear();
    m_vecBlockOf.clear();
    m_vecWired.clear();
    m_vecLastPort.clear();
    m_bOneNodeEach = true;
    m_vecBlock.clear();
    m_vecNodeCount.clear();
    m_vecFeeds.clear();
    m_blockIndex.clear();
    m_vecWire.clear();
    m_bAscending = true;
    rebased();
    m_nClearRevision = m_nRevision;
}

} // namespace blockorder
