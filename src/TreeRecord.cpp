#include "TreeRecord.h"

#include "LevelPlan.h"
#include "PtrIndex.h"

#include <algorithm>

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
    makeRoom(m_vecBlock);
    makeRoom(m_vecWired);
}

void CTreeRecord::reserveWire()
{
    makeRoom(m_vecWire);
}

void CTreeRecord::addNode(CBlock* pBlock)
{
    m_vecBlock.push_back(pBlock);
    m_vecWired.push_back(0);
    changed();
}

void CTreeRecord::addWire(int nDst, int nInPort, int nSrc)
{
    m_vecWire.push_back({nDst, nInPort, nSrc});
    ++m_vecWired[std::size_t(nDst)];
    changed();
}

void CTreeRecord::clear()
{
    m_vecBlock.clear();
    m_vecWired.clear();
    m_vecWire.clear();
    changed();
    m_bValid = true;
}

void CTreeRecord::invalidate()
{
    m_bValid = false;
    changed();
}

void CTreeRecord::rebuild(const std::list<STreeNode>& listNode)
{
    CPtrIndex index(listNode.size());
    std::vector<CBlock*> vecBlock;
    std::vector<int> vecWired;
    std::vector<SRecordWire> vecWire;
    vecBlock.reserve(listNode.size());
    vecWired.reserve(listNode.size());
    int nNode = 0;
    for (const STreeNode& node : listNode) {
        index.insert(&node, nNode++);
        vecBlock.push_back(node.pBlock);
        vecWired.push_back(int(node.mapInput.size()));
    }
    nNode = 0;
    for (const STreeNode& node : listNode) {
        for (const auto& entry : node.mapInput) {
            // A copied tree's references may lead out of it; such a wire
            // only counts towards the node's wired inputs.
            const int nSrc = index.value(entry.second.second);
            if (nSrc >= 0)
                vecWire.push_back({nNode, entry.first, nSrc});
        }
        ++nNode;
    }
    m_vecBlock.swap(vecBlock);
    m_vecWired.swap(vecWired);
    m_vecWire.swap(vecWire);
    changed();
    m_bValid = true;
}

const SLevelPlan& CTreeRecord::plan()
{
    if (!m_pPlan)
        m_pPlan = std::make_shared<const SLevelPlan>(*this);
    return *m_pPlan;
}
