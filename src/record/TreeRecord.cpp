// SPDX-License-Identifier: BSD-3-Clause
#include "record/TreeRecord.h"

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
    makeRoom(m_vecNodePtr);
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
}

void CTreeRecord::addNode(CBlock* pBlock, STreeNode* pNode)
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
    m_vecNodePtr.push_back(pNode);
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
    m_vecNodePtr.clear();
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
