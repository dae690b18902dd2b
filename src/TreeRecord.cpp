#include "TreeRecord.h"

#include "LevelPlan.h"

#include <algorithm>
#include <utility>

namespace {

// Amortised doubling, done ahead so that the append itself cannot fail.
template <typename T>
void makeRoom(std::vector<T>& vec)
{
    if (vec.size() == vec.capacity())
        vec.reserve(std::max<std::size_t>(16, vec.capacity() * 2));
}

} // namespace

void CTreeRecord::reserveNode()
{
    makeRoom(m_vecNodeBlock);
    makeRoom(m_vecBlockOf);
    makeRoom(m_vecWired);
    makeRoom(m_vecLastPort);
    makeRoom(m_vecBlock);
    makeRoom(m_vecNodeCount);
    makeRoom(m_vecFeeds);
    m_blockIndex.reserve(m_vecBlock.size() + 1);
}

void CTreeRecord::reserveWire()
{
    makeRoom(m_vecWire);
}

void CTreeRecord::addNode(CBlock* pBlock)
{
    const int nBlocks = int(m_vecBlock.size());
    const int nBlock = m_blockIndex.insert(pBlock, nBlocks);
    if (nBlock == nBlocks) {
        m_vecBlock.push_back(pBlock);
        m_vecNodeCount.push_back(0);
        m_vecFeeds.push_back(0);
    }
    ++m_vecNodeCount[std::size_t(nBlock)];
    m_vecNodeBlock.push_back(pBlock);
    m_vecBlockOf.push_back(nBlock);
    m_vecWired.push_back(0);
    m_vecLastPort.push_back(0);
    changed();
}

void CTreeRecord::addWire(int nDst, int nInPort, int nSrc)
{
    const std::size_t nAt = std::size_t(nDst);
    if (m_vecWired[nAt] > 0 && m_vecLastPort[nAt] > nInPort)
        m_bAscending = false;
    m_vecLastPort[nAt] = nInPort;
    ++m_vecWired[nAt];
    m_vecFeeds[std::size_t(m_vecBlockOf[std::size_t(nSrc)])] = 1;
    m_vecWire.push_back({nDst, nInPort, nSrc});
    changed();
}

void CTreeRecord::clear()
{
    m_vecNodeBlock.clear();
    m_vecBlockOf.clear();
    m_vecWired.clear();
    m_vecLastPort.clear();
    m_vecBlock.clear();
    m_vecNodeCount.clear();
    m_vecFeeds.clear();
    m_blockIndex.clear();
    m_vecWire.clear();
    m_bAscending = true;
    m_bValid = true;
    changed();
}

void CTreeRecord::invalidate()
{
    m_bValid = false;
    changed();
}

void CTreeRecord::rebuild(const std::list<STreeNode>& listNode)
{
    CTreeRecord record;
    CPtrIndex nodeIndex(listNode.size());
    int nNode = 0;
    for (const STreeNode& node : listNode) {
        nodeIndex.insert(&node, nNode++);
        record.reserveNode();
        record.addNode(node.pBlock);
    }
    nNode = 0;
    for (const STreeNode& node : listNode) {
        for (const auto& entry : node.mapInput) {
            // Every reference stays inside its own tree; one that did not
            // would still count as a wired input.
            const int nSrc = nodeIndex.value(entry.second.second);
            record.reserveWire();
            if (nSrc >= 0)
                record.addWire(nNode, entry.first, nSrc);
            else
                ++record.m_vecWired[std::size_t(nNode)];
        }
        ++nNode;
    }
    *this = std::move(record);
}

const SLevelPlan& CTreeRecord::plan()
{
    if (!m_pPlan)
        m_pPlan = std::make_shared<const SLevelPlan>(*this);
    return *m_pPlan;
}
