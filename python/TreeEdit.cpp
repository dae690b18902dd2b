// SPDX-License-Identifier: BSD-3-Clause
// A Tree built and changed: blocks added and removed, wires, delayed inputs,
// priorities and costs. Every change is refused while the tree's check runs,
// and the lists of blocks follow the library's tree whole.
#include "TreeHandle.h"

#include "FreshTree.h"

#include "read/PortRule.h"

#include <algorithm>
#include <string>
#include <utility>

namespace blockorder {
namespace python {

CTreeHandle::CTreeHandle(QString strLang)
    : m_pTree(freshTree())
    , m_strLang(std::move(strLang))
{ }

CTreeHandle::~CTreeHandle()
{
    letGo(m_content);
}

void CTreeHandle::add(const py::object& objBlock)
{
    ensureIdle();
    CBlockHandle& block = objBlock.cast<CBlockHandle&>();
    // Held first, so that a failed allocation leaves the tree and the lists alike.
    m_content.vecObject.push_back(objBlock);
    try {
        m_content.vecBlock.push_back(&block);
        const bool bAdded = m_pTree->AddNode(&block);
        Q_ASSERT(bAdded);
        (void)bAdded;
        ++block.m_nHeld;
    } catch (...) {
        if (m_content.vecBlock.size() == m_content.vecObject.size())
            m_content.vecBlock.pop_back();
        m_content.vecObject.pop_back();
        throw;
    }
}

bool CTreeHandle::connect(CBlockHandle& dst, CBlockHandle& src, int nInPort, int nOutPort)
{
    ensureIdle();
    requireInput(dst, nInPort);
    if (!isOutputPort(nOutPort))
        throw py::value_error("out_port " + std::to_string(nOutPort) + " must be at least 0");
    return m_pTree->AddConnnection(&dst, &src, nInPort, nOutPort);
}

// Every node of the block and every wire into or out of it; the block
// object stays as it is, no longer held by this tree. Its places are found
// through the index and left null: nothing else is looked at.
bool CTreeHandle::remove(CBlockHandle& block)
{
    ensureIdle();
    const std::size_t* pFirst = find(block);
    if (pFirst == nullptr)
        return false;
    SContent& content = m_content;
    // Room for the references let go, made first: nothing after the
    // library's removal allocates, so the lists follow the tree whole.
    std::size_t nPlaces = 0;
    for (std::size_t n = *pFirst; n != kNoPlace; n = content.vecNextSame[n])
        ++nPlaces;
    std::vector<py::object> vecGone;
    vecGone.reserve(nPlaces);
    const std::size_t nFirst = *pFirst;
    if (!m_pTree->RemoveNode(&block))
        return false;
    for (std::size_t n = nFirst; n != kNoPlace; n = content.vecNextSame[n]) {
        Q_ASSERT(content.vecBlock[n] == &block);
        --block.m_nHeld;
        vecGone.push_back(std::move(content.vecObject[n]));
        content.vecBlock[n] = nullptr;
        ++content.nRemoved;
    }
    content.mapIndex.erase(&block);
    if (content.nRemoved > 64 + content.vecBlock.size() / 8)
        closeUp();
    return true; // the references go last, with the tree whole again
}

// The null places closed up, in place: the order stays, nothing allocates,
// and the index, whose places moved, is made again on its next use.
void CTreeHandle::closeUp()
{
    SContent& content = m_content;
    std::size_t nKept = 0;
    for (std::size_t i = 0; i < content.vecBlock.size(); ++i) {
        if (content.vecBlock[i] == nullptr)
            continue;
        content.vecBlock[nKept] = content.vecBlock[i];
        content.vecObject[nKept] = std::move(content.vecObject[i]);
        ++nKept;
    }
    content.vecBlock.resize(nKept);
    content.vecObject.resize(nKept);
    content.nRemoved = 0;
    content.mapIndex.clear();
    content.vecNextSame.clear();
    content.nIndexed = 0;
}

bool CTreeHandle::setDelayedInputs(CBlockHandle& block, std::optional<int> nInPort)
{
    ensureIdle();
    if (!nInPort)
        return m_pTree->SetDelayedInputs(&block);
    requireInput(block, *nInPort);
    return m_pTree->SetDelayedInput(&block, *nInPort);
}

bool CTreeHandle::clearDelayedInputs(CBlockHandle& block, std::optional<int> nInPort)
{
    ensureIdle();
    if (!nInPort)
        return m_pTree->ClearDelayedInputs(&block);
    return m_pTree->ClearDelayedInput(&block, *nInPort);
}

bool CTreeHandle::disconnect(CBlockHandle& dst, int nInPort)
{
    ensureIdle();
    return m_pTree->RemoveConnection(&dst, nInPort);
}

bool CTreeHandle::setPriority(CBlockHandle& block, int nPriority)
{
    ensureIdle();
    return m_pTree->SetPriority(&block, nPriority);
}

bool CTreeHandle::setCost(CBlockHandle& block, int nCost)
{
    ensureIdle();
    return m_pTree->SetCost(&block, nCost);
}

// A new library tree and new contents: nothing of the old diagram, its
// index or its last check remains.
void CTreeHandle::clear()
{
    ensureIdle();
    std::unique_ptr<CTree> pTree = freshTree();
    SContent content;
    m_pTree.swap(pTree);
    std::swap(m_content, content);
    pTree.reset(); // the old tree before the blocks it pointed at
    letGo(content);
}

void CTreeHandle::requireInput(CBlockHandle& block, int nInPort)
{
    const int nInPorts = block.getInPortSize();
    if (!isInputOf(nInPort, nInPorts))
        throw py::value_error("in_port " + std::to_string(nInPort) + " is not an input of \""
            + block.getCustomShowName().toStdString() + "\", which has " + std::to_string(nInPorts) + " input ports");
}

// The blocks of content are no longer held by this tree.
void CTreeHandle::letGo(const SContent& content)
{
    for (CBlockHandle* pBlock : content.vecBlock)
        if (pBlock != nullptr)
            --pBlock->m_nHeld;
}

} // namespace python
} // namespace blockorder
