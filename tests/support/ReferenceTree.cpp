// SPDX-License-Identifier: BSD-3-Clause
#include "ReferenceTree.h"

#include <QObject>

#include <algorithm>
#include <map>

// Works out block levels the plain way, so that results can be compared step by step. Wires are
// kept at their destination, in a map from input port to output port and source node, so nodes
// must be added before the wires that join them. The check looks at bindings and port counts and,
// when nothing fails, goes on to the level pass. That pass starts at the nodes that feed nothing,
// walks against the wires recording the greatest depth met, then flips the depths so that sources
// come first. The level table is indexed by block and outlives both init() and reset().
CReferenceTree::CReferenceTree(std::size_t nBlocks)
    : m_vecLevel(nBlocks, 0)
{ }

void CReferenceTree::init()
{
    m_listNode.clear();
    m_nMaxLevel = 0;
}

std::vector<bool> CReferenceTree::build(const SDiagram& diagram)
{
    init();
    for (const int nBlock : diagram.vecAdd)
        addNode(nBlock);
    std::vector<bool> vecWired;
    for (const SWirePlan& wire : diagram.vecWire)
        vecWired.push_back(addConnection(wire.nDst, wire.nSrc, wire.nInPort, wire.nOutPort));
    return vecWired;
}

void CReferenceTree::reset()
{
    m_listNode.clear();
    m_mapBranch.clear();
    m_strErrMsg = QString();
    m_vecFinding.clear();
    m_nMaxLevel = -1;
}

void CReferenceTree::addNode(int nBlock)
{
    SNode node;
    node.nBlock = nBlock;
    m_listNode.push_back(node);
}

bool CReferenceTree::addConnection(int nDst, int nSrc, int nInPort, int nOutPort)
{
    bool bDst = false;
    bool bSrc = false;
    SNode* pDst = nullptr;
    SNode* pSrc = nullptr;
    // A block added twice has two nodes, and the scan stops once both ends are found: with nodes
    // A, A, B a wire into A lands on the second A, with A, B, A on the first.
    for (SNode& node : m_listNode) {
        if (node.nBlock == nDst) {
            pDst = &node;
            bDst = true;
        }
        if (node.nBlock == nSrc) {
            pSrc = &node;
            bSrc = true;
        }
        if (bDst && bSrc)
            break;
    }
    if (!(bDst && bSrc))
        return false;
    // The first wire into a port keeps it; a later one is refused and changes nothing.
    if (pDst->mapInput.find(nInPort) != pDst->mapInput.end())
        return false;
    // Storing a node's address is sound because a std::list does not move its elements when it
    // grows.
    pDst->mapInput[nInPort] = std::make_pair(nOutPort, pSrc);
    return true;
}

bool CReferenceTree::check(const std::vector<SBlockPlan>& vecBlock, std::set<int>& setErr)
{
    m_strErrMsg = "";
    m_vecFinding.clear();
    bool bFailed = false;
    for (SNode& node : m_listNode) {
        const SBlockPlan& block = vecBlock[std::size_t(node.nBlock)];
        const auto fail = [&](const char* pMessage) {
            const QString strMessage = QObject::tr(pMessage);
            // Remembers where this entry starts, so that the finding's text is just this entry,
            // closing "^" included.
            const int nFrom = m_strErrMsg.size();
            m_strErrMsg = m_strErrMsg + block.strName + strMessage;
            m_strErrMsg.append("^");
            // The entry as data: its kind by its message, its ports from the node.
            SOutcomeFinding finding;
            // The kind is taken from the untranslated message, so an installed translator cannot
            // change it.
            finding.nKind = qstrcmp(pMessage, " 输入测点未设置") == 0 ? 0
                : qstrcmp(pMessage, " 输出测点未设置") == 0           ? 1
                                                                      : 2;
            finding.nBlock = node.nBlock;
            finding.strText = m_strErrMsg.mid(nFrom);
            if (finding.nKind == 2) {
                finding.nInPorts = block.nInPorts;
                for (const auto& entry : node.mapInput)
                    finding.vecPort.push_back(entry.first);
            }
            m_vecFinding.push_back(finding);
            setErr.insert(node.nBlock);
            bFailed = true;
        };
        if (block.strType == "input" || block.strType == "inputf") {
            if (block.varInputKey.toString() == "")
                fail(" 输入测点未设置");
        }
        if (block.strType == "output" || block.strType == "outputf") {
            if (block.varOutputKey.toString() == "")
                fail(" 输出测点未设置");
        }
        if (int(node.mapInput.size()) != block.nInPorts)
            fail(" 未关联所有输入端口");
    }
    // A failed check leaves the levels of the previous pass in place.
    if (bFailed)
        return false;
    return sortTree();
}

bool CReferenceTree::sortTree()
{
    m_nVisits = 0;
    m_bOverBudget = false;
    m_setCut.clear();
    m_vecFirstVisit.clear();
    m_setVisited.clear();
    std::list<SNode*> listRoot;
    for (SNode& node : m_listNode) {
        m_vecLevel[std::size_t(node.nBlock)] = 0;
        bool bRoot = true;
        for (SNode& other : m_listNode) {
            for (auto& entry : other.mapInput) {
                // Compares block numbers, not node addresses, so one wire out of a block rules out
                // each node of that block as a root.
                if (entry.second.second->nBlock == node.nBlock) {
                    bRoot = false;
                    break;
                }
            }
            if (!bRoot)
                break;
        }
        if (bRoot) {
            m_vecLevel[std::size_t(node.nBlock)] = 1;
            listRoot.push_back(&node);
        }
    }
    m_nMaxLevel = 0;
    // Reached with no nodes at all, or when each one feeds something, as in A>B, B>A.
    if (listRoot.empty()) {
        m_strErrMsg.append("Can not find root node, can not create tree, please add Ref module");
        SOutcomeFinding finding;
        finding.nKind = 3;
        finding.strText = m_strErrMsg;
        m_vecFinding.push_back(finding);
        return false;
    }
    for (SNode* pRoot : listRoot) {
        const int nBranch = int(m_mapBranch.size());
        m_mapBranch[nBranch] = std::list<SNode*>();
        calcTreeLevel(pRoot, 0, nBranch);
    }
    for (auto& branch : m_mapBranch)
        branch.second.clear();
    m_mapBranch.clear();
    if (m_bOverBudget)
        return false;
    for (SNode& node : m_listNode) {
        int& nLevel = m_vecLevel[std::size_t(node.nBlock)];
        // For A>B>C the walk gives C 1, B 2, A 3; with a maximum of 3 they become 3, 2, 1. A node
        // no root leads to still has 0 and ends one above the maximum.
        nLevel = m_nMaxLevel + 1 - nLevel;
    }
    return true;
}

void CReferenceTree::calcTreeLevel(SNode* pNode, int nLevel, int nBranch)
{
    // Once set, the flag ends the walks from later roots too, though calls made while unwinding
    // are still counted.
    if (++m_nVisits > m_nBudget && m_nBudget > 0)
        m_bOverBudget = true;
    if (m_bOverBudget)
        return;

    // Must be a copy taken before this node is appended: the first input extends the stored list
    // in place, and the other inputs need the path as it was here.
    const std::list<SNode*> listPath = m_mapBranch[nBranch];
    if (std::find(listPath.begin(), listPath.end(), pNode) != listPath.end())
        return;
    if (m_setVisited.insert(pNode).second)
        m_vecFirstVisit.push_back(pNode);
    const int nCurrent = m_vecLevel[std::size_t(pNode->nBlock)];
    // A level never drops during the walk: a node at 4 reached again at depth 2 stays at 4 and
    // hands 4 on, so its inputs get at least 5.
    const int nNew = nLevel + 1 > nCurrent ? nLevel + 1 : nCurrent;
    if (nNew > m_nMaxLevel)
        m_nMaxLevel = nNew;
    m_vecLevel[std::size_t(pNode->nBlock)] = nNew;
    if (pNode->mapInput.empty())
        return;
    bool bFirst = true;
    for (auto& entry : pNode->mapInput) {
        // Observed for the tests, not part of the walk: the source's visit
        // will find its node on the path when it is this node or on the path.
        const SNode* pSrc = entry.second.second;
        if (pSrc == pNode || std::find(listPath.begin(), listPath.end(), pSrc) != listPath.end())
            m_setCut.emplace(pNode, entry.first);
        int nNext = nBranch;
        if (bFirst) {
            m_mapBranch[nBranch].push_back(pNode);
            bFirst = false;
        } else {
            // Branches are not erased during the walk, so the map's size is an unused key.
            nNext = int(m_mapBranch.size());
            std::list<SNode*> listNew = listPath;
            listNew.push_back(pNode);
            m_mapBranch[nNext] = listNew;
        }
        calcTreeLevel(entry.second.second, nNew, nNext);
    }
}

std::map<const CReferenceTree::SNode*, int> CReferenceTree::positions() const
{
    std::map<const SNode*, int> mapAt;
    // The size is read before the insertion, so positions count from 0.
    for (const SNode& node : m_listNode)
        mapAt.emplace(&node, int(mapAt.size()));
    return mapAt;
}

std::set<std::pair<int, int>> CReferenceTree::cutWires() const
{
    const std::map<const SNode*, int> mapAt = positions();
    std::set<std::pair<int, int>> setCut;
    // Positions replace addresses, which makes the result comparable between runs; the list must
    // still be the one last walked.
    for (const auto& cut : m_setCut)
        setCut.emplace(mapAt.at(cut.first), cut.second);
    return setCut;
}

std::vector<int> CReferenceTree::firstVisits() const
{
    const std::map<const SNode*, int> mapAt = positions();
    std::vector<int> vecAt;
    for (const SNode* pNode : m_vecFirstVisit)
        vecAt.push_back(mapAt.at(pNode));
    return vecAt;
}

void matchPorts(SDiagram& diagram)
{
    for (int nRound = 0; nRound < 2; ++nRound) {
        CReferenceTree reference(diagram.vecBlock.size());
        reference.build(diagram);
        std::map<int, std::set<int>> mapCounts;
        for (const CReferenceTree::SNode& node : reference.nodes())
            mapCounts[node.nBlock].insert(int(node.mapInput.size()));
        for (const auto& counts : mapCounts) {
            diagram.vecBlock[std::size_t(counts.first)].nInPorts = *counts.second.rbegin();
            if (counts.second.size() == 1)
                continue;
            const auto first = std::find(diagram.vecAdd.begin(), diagram.vecAdd.end(), counts.first);
            diagram.vecAdd.erase(std::remove(first + 1, diagram.vecAdd.end(), counts.first), diagram.vecAdd.end());
        }
    }
}
