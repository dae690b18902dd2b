// SPDX-License-Identifier: BSD-3-Clause
// Building and lifecycle of the tree: the singleton, nodes, connections, copies.
#include "CTree.h"

#include "record/PtrIndex.h"
#include "tree/TreeStore.h"

#include <iterator>
#include <vector>

using namespace blockorder;

CTree* CTree::m_pInstance = nullptr;

namespace {

// Copied input maps still point into the source tree; point them at the
// copy's nodes instead, which sit at the same positions of the copied list.
void rebindNodes(
    const std::list<STreeNode>& listFrom, std::list<STreeNode>& listTo, std::map<int, std::list<STreeNode*>>& mapBranch)
{
    CPtrIndex index(listFrom.size());
    std::vector<STreeNode*> vecTo;
    vecTo.reserve(listTo.size());
    int nPos = 0;
    for (const STreeNode& node : listFrom)
        index.insert(&node, nPos++);
    for (STreeNode& node : listTo)
        vecTo.push_back(&node);

    const auto rebind = [&](STreeNode*& pNode) {
        const int nAt = index.value(pNode);
        if (nAt >= 0)
            pNode = vecTo[std::size_t(nAt)];
    };
    for (STreeNode& node : listTo)
        for (auto& entry : node.mapInput)
            rebind(entry.second.second);
    for (auto& branch : mapBranch)
        for (STreeNode*& pNode : branch.second)
            rebind(pNode);
}

} // namespace

CTree::CTree()
    : m_nMaxLevel(-1)
{
    // Last, so that a failure leaves no state behind.
    TreeStore::put(this, CTreeState());
}

CTree::~CTree()
{
    TreeStore::erase(this);
}

CTree::CTree(const CTree& other)
    : m_nMaxLevel(other.m_nMaxLevel)
    , m_strErrMsg(other.m_strErrMsg)
    , m_listNode(other.m_listNode)
    , m_mapBranch(other.m_mapBranch)
{
    rebindNodes(other.m_listNode, m_listNode, m_mapBranch);
    // The record numbers nodes by list position, which the copy keeps.
    TreeStore::put(this, TreeStore::of(&other));
    TreeStore::of(this).record().rebind(m_listNode);
}

CTree& CTree::operator=(const CTree& other)
{
    if (this == &other)
        return *this;
    // Build the whole copy first so that a failed allocation leaves us intact;
    // swapping lists keeps the copied nodes where the rebinding put them.
    CTree copy(other);
    m_nMaxLevel = copy.m_nMaxLevel;
    m_strErrMsg.swap(copy.m_strErrMsg);
    m_listNode.swap(copy.m_listNode);
    m_mapBranch.swap(copy.m_mapBranch);
    TreeStore::swap(this, &copy);
    return *this;
}

CTree* CTree::instance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CTree;
    return m_pInstance;
}

void CTree::destoryInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CTree::Init()
{
    CTreeState& state = TreeStore::of(this);
    CTreeRecord& record = state.record();
    m_listNode.clear();
    record.clear();
    state.delays().clear(); // they name blocks by the record's numbers
    state.weights().clear(); // and so do the priorities and costs
    m_nMaxLevel = 0;
}

bool CTree::AddNode(CBlock* pBlock)
{
    // A node without a block would crash the next check.
    if (pBlock == nullptr)
        return false;
    CTreeState& state = TreeStore::of(this);
    CTreeRecord& record = state.record();
    const std::uint64_t nBefore = record.revision();
    record.reserveNode(pBlock);
    state.beforeEdit(nBefore, false);
    STreeNode node;
    node.pBlock = pBlock;
    m_listNode.push_back(node);
    record.addNode(pBlock, std::prev(m_listNode.end()));
    state.mendAddedNode(nBefore, int(record.nodeCount()) - 1);
    return true;
}

bool CTree::AddConnnection(CBlock* pDstBlock, CBlock* pSrcBlock, int nInPort, int nOutPort)
{
    // The record finds the nodes that the list walk from the first node
    // would find, through its block index.
    CTreeState& state = TreeStore::of(this);
    CTreeRecord& record = state.record();
    int nDst = -1;
    int nSrc = -1;
    if (!record.resolve(pDstBlock, pSrcBlock, nDst, nSrc))
        return false;
    STreeNode* pDst = record.node(nDst);
    STreeNode* pSrc = record.node(nSrc);
    record.reserveWire();
    const std::uint64_t nBefore = record.revision();
    state.beforeEdit(nBefore, false);
    if (!pDst->mapInput.emplace(nInPort, std::make_pair(nOutPort, pSrc)).second)
        return false;
    record.addWire(nDst, nInPort, nOutPort, nSrc);
    state.mendAddedWire(nBefore, int(record.wires().size()) - 1);
    return true;
}

bool CTree::RemoveConnection(CBlock* pDstBlock, int nInPort)
{
    CTreeState& state = TreeStore::of(this);
    CTreeRecord& record = state.record();
    const int nBlock = record.blockNumber(pDstBlock);
    if (nBlock < 0)
        return false;
    bool bRemoved = false;
    bool bWasteful = record.wasteful();
    record.forEachNodeOf(nBlock, [&](int n) {
        if (record.node(n)->mapInput.count(nInPort) != 0)
            bRemoved = true;
    });
    if (!bRemoved)
        return false;
    // Holes are closed and chains made ahead, where a failure still leaves
    // the tree as it was.
    if (bWasteful)
        state.settle();
    record.makeChains();
    state.beforeEdit(record.revision(), true);
    // Nothing below allocates.
    record.forEachNodeOf(record.blockNumber(pDstBlock), [&](int n) {
        if (record.node(n)->mapInput.erase(nInPort) != 0) {
            const std::uint64_t nAt = record.revision();
            const int nSrc = record.removeWire(n, nInPort);
            state.mendRemovedWire(nAt, n, nInPort, nSrc);
        }
    });
    return true;
}

bool CTree::RemoveNode(CBlock* pBlock)
{
    CTreeState& state = TreeStore::of(this);
    CTreeRecord& record = state.record();
    if (record.blockNumber(pBlock) < 0)
        return false;
    if (record.wasteful())
        state.settle();
    record.makeChains();
    const std::uint64_t nBefore = record.revision();
    state.beforeEdit(nBefore, true);
    // Nothing below allocates: the removal cannot stop half-way.
    const int nBlock = record.blockNumber(pBlock);
    state.mendBeforeRemovingBlock(nBefore, nBlock);
    const std::uint64_t nDelaysBefore = state.delays().revision();
    state.delays().clearBlock(nBlock);
    state.weights().clearBlock(nBlock);
    record.removeBlock(nBlock, [&](int nDst, int nInPort) {
        const std::size_t nErased = record.node(nDst)->mapInput.erase(nInPort);
        Q_ASSERT(nErased == 1);
        Q_UNUSED(nErased);
    });
    record.forEachNodeOf(nBlock, [&](int n) { m_listNode.erase(record.nodeAt(n)); });
    state.mendRemovedBlock(nBefore, nDelaysBefore, nBlock);
    return true;
}

QString CTree::getErrMsg()
{
    return m_strErrMsg;
}
