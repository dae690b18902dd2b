// SPDX-License-Identifier: BSD-3-Clause
// The walk graph's first stage: the strongly connected groups of the nodes
// that are not plain, which of their nodes are stateful, their level
// coordinates, and the coordinates each group's summaries may be over.
#include "walk/WalkGraphBuilder.h"

#include "graph/GraphSearch.h"
#include "graph/GroupByKey.h"
#include "walk/DiagramArrays.h"

#include <QtGlobal>

#include <algorithm>

namespace blockorder {

namespace {
// Groups of up to this many words keep each node's sources as bits.
constexpr int kBitWords = 4;
} // namespace

CWalkGraphBuilder::CWalkGraphBuilder(const SDiagramArrays& plan, ESummaries eSummaries, const SWalkLimits& limits,
    const std::vector<char>* pWide, std::int64_t nWorkBefore, std::int64_t nBytesBefore)
    : m_plan(plan)
    , m_eSummaries(eSummaries)
    , m_pWide(pWide)
    , m_pGraph(new CWalkGraph)
    , m_g(*m_pGraph)
    , m_budget(limits, nWorkBefore, nBytesBefore)
    , m_nWorkCap(limits.nMaxWork)
{ }

CWalkGraphBuilder::~CWalkGraphBuilder() = default;

std::unique_ptr<const CWalkGraph> CWalkGraphBuilder::make(std::vector<char>* pWideWanted)
{
    Q_ASSERT(m_pGraph); // made once
    build();
    m_g.m_nWork = m_budget.work();
    m_g.m_nBytes = m_budget.bytes();
    if (pWideWanted != nullptr)
        *pWideWanted = std::move(m_vecWideWanted);
    return std::move(m_pGraph);
}

void CWalkGraphBuilder::build()
{
    const SDiagramArrays& plan = m_plan;
    // The per-node arrays, the group search and the in-group words (at most
    // kBitWords a node) are linear in the diagram: never what refuses.
    findGroups(plan, m_pWide);
    classify(plan);
    if (!findUpstreamCoords(plan) || !discover(plan))
        return;
    choose(m_eSummaries);
    // Where the walk over states without summaries fits, summarising may
    // only take what leaves room for it: past that, the walk is cheaper.
    const CWorkBudget atChoice = m_budget;
    const bool bWalkFits = m_eSummaries == ESummaries::WhereCheaper && m_nStateWalkWork >= 0
        && m_nStateWalkWork <= m_budget.limits().nMaxWork - m_budget.work();
    if (bWalkFits)
        m_nWorkCap = m_budget.limits().nMaxWork - m_nStateWalkWork;
    const bool bMade = summarise();
    m_nWorkCap = m_budget.limits().nMaxWork;
    if (!bMade && (!bWalkFits || !overBudget(m_g.m_eRefusal)))
        return;
    if (!bMade) {
        // The attempt's work is not the walk's: it goes on from before it.
        m_budget = atChoice;
        m_g.m_eRefusal = ERefusal::None;
        m_g.m_eRefusedIn = EStage::None;
        dropSummaries();
    }
    makeVisits();
}

bool CWalkGraphBuilder::charge(EStage eStage, std::int64_t nWork, std::int64_t nBytes)
{
    const bool bWithin = m_budget.charge(nWork, nBytes) && m_budget.work() <= m_nWorkCap;
    m_g.m_arrWorkThrough[std::size_t(eStage)] = m_budget.work();
    m_g.m_arrPeakBytes[std::size_t(eStage)] = std::max(m_g.m_arrPeakBytes[std::size_t(eStage)], m_budget.bytes());
    if (bWithin)
        return true;
    m_g.m_eRefusal = m_budget.overWhich();
    m_g.m_eRefusedIn = eStage;
    return false;
}

// ---------------------------------------------------------------------------
//  Strongly connected groups of the non-plain nodes, upstream first
// ---------------------------------------------------------------------------

void CWalkGraphBuilder::findGroups(const SDiagramArrays& plan, const std::vector<char>* pWide)
{
    // The project's one group finder (GraphSearch.h), along the wires towards
    // sources and among the nodes that are not plain: it closes a group after
    // every group upstream of it, which numbers the groups upstream first.
    const std::size_t nNodes = std::size_t(plan.nNodes);
    const int* pInStart = plan.vecInStart.data();
    const int* pSrc = plan.vecSrc.data();
    std::vector<int> vecStarts;
    for (int nNode = 0; nNode < plan.nNodes; ++nNode)
        if (!plan.vecPlain[std::size_t(nNode)])
            vecStarts.push_back(nNode);
    SGroupScratch scratch(plan.nNodes);
    const int nGroups = blockorder::findGroups(
        SGraphView{pInStart, pSrc}, vecStarts, [&](int e) { return !plan.vecPlain[std::size_t(pSrc[e])]; }, scratch);
    // Each group's members in the order the search met them, numbered within it.
    groupMembers(scratch, nGroups, scratch.vecVisited, m_g.m_vecGroupStart, m_g.m_vecGroupNode);
    m_g.m_vecGroup = std::move(scratch.vecGroup);
#ifndef QT_NO_DEBUG
    // Upstream first: a wire between the nodes that are not plain never
    // leads from a later group into an earlier one.
    for (int nNode = 0; nNode < plan.nNodes; ++nNode)
        for (int e = pInStart[nNode]; e < pInStart[nNode + 1]; ++e)
            Q_ASSERT(plan.vecPlain[std::size_t(nNode)] || plan.vecPlain[std::size_t(pSrc[e])]
                || m_g.group(pSrc[e]) <= m_g.group(nNode));
#endif
    m_g.m_vecLocal.assign(nNodes, -1);
    for (int g = 0; g < nGroups; ++g)
        for (int i = 0; i < m_g.groupSize(g); ++i)
            m_g.m_vecLocal[std::size_t(m_g.groupNodes(g)[i])] = i;

    m_g.m_vecMarked.assign(std::size_t(nGroups), 0);
    for (int g = 0; g < nGroups; ++g)
        m_g.m_vecMarked[std::size_t(g)] =
            char(m_g.groupSize(g) > kMaxSmallGroup && !(pWide != nullptr && (*pWide)[std::size_t(g)]));

    // Sources inside the same group walked over states, as bits, where the
    // group takes a few words; self-wires are left out, since a node always
    // finds itself on the path.
    m_vecInGroupAt.assign(nNodes, -1);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        const int nGroup = m_g.m_vecGroup[std::size_t(nNode)];
        if (nGroup < 0 || m_g.isLargeGroup(nGroup) || reachWords(nGroup) > kBitWords)
            continue;
        const std::size_t nAt = m_vecInGroupWord.size();
        m_vecInGroupAt[std::size_t(nNode)] = int(nAt);
        m_vecInGroupWord.resize(nAt + std::size_t(reachWords(nGroup)), 0);
        for (int e = pInStart[nNode]; e < pInStart[nNode + 1]; ++e) {
            const int nSrc = pSrc[e];
            if (nSrc != nNode && m_g.m_vecGroup[std::size_t(nSrc)] == nGroup)
                reach::add(m_vecInGroupWord.data() + nAt, m_g.m_vecLocal[std::size_t(nSrc)]);
        }
    }
}

// ---------------------------------------------------------------------------
//  Stateful and free nodes, and the coordinates of the stateful ones
// ---------------------------------------------------------------------------

void CWalkGraphBuilder::classify(const SDiagramArrays& plan)
{
    const std::size_t nNodes = std::size_t(plan.nNodes);
    std::vector<char> vecRoot(nNodes, 0);
    for (const int nRoot : plan.vecRoot)
        vecRoot[std::size_t(nRoot)] = 1;
    m_g.m_vecKind.assign(nNodes, char(EKind::Plain));
    m_g.m_vecBlockCoord.assign(nNodes, kNoCoord);
    m_vecNodeSnap.assign(nNodes, kNoCoord);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        const int nGroup = m_g.m_vecGroup[std::size_t(nNode)];
        if (nGroup < 0)
            continue;
        const int nBlock = plan.vecBlockOf[std::size_t(nNode)];
        const bool bShared = plan.vecNodeCount[std::size_t(nBlock)] > 1;
        const bool bFree = vecRoot[std::size_t(nNode)] || (m_g.groupSize(nGroup) < 2 && !bShared);
        m_g.m_vecKind[std::size_t(nNode)] = char(bFree ? EKind::Free : EKind::Stateful);
    }
    // Downstream first, which keeps the summaries' rows short (CMaxPlusMap).
    std::vector<int> vecCoordOfBlock(std::size_t(plan.nBlocks), kNoCoord);
    for (int g = m_g.groupCount() - 1; g >= 0; --g) {
        for (int i = 0; i < m_g.groupSize(g); ++i) {
            const int nNode = m_g.groupNodes(g)[i];
            if (m_g.kind(nNode) != EKind::Stateful)
                continue;
            const int nBlock = plan.vecBlockOf[std::size_t(nNode)];
            int& nCoord = vecCoordOfBlock[std::size_t(nBlock)];
            if (nCoord == kNoCoord)
                nCoord = m_g.m_nCoords++;
            m_g.m_vecBlockCoord[std::size_t(nNode)] = nCoord;
            if (plan.vecNodeCount[std::size_t(nBlock)] > 1)
                m_vecNodeSnap[std::size_t(nNode)] = m_g.m_nCoords++;
        }
    }
    // Block coordinates raised by nodes of more than one group.
    std::vector<int> vecCoordGroup(std::size_t(m_g.m_nCoords), -1);
    m_vecCoordShared.assign(std::size_t(m_g.m_nCoords), 0);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        if (m_g.kind(nNode) != EKind::Stateful)
            continue;
        int& nOwner = vecCoordGroup[std::size_t(m_g.m_vecBlockCoord[std::size_t(nNode)])];
        if (nOwner >= 0 && nOwner != m_g.m_vecGroup[std::size_t(nNode)])
            m_vecCoordShared[std::size_t(m_g.m_vecBlockCoord[std::size_t(nNode)])] = 1;
        nOwner = m_g.m_vecGroup[std::size_t(nNode)];
    }
    m_g.m_vecSnapCoord = m_vecNodeSnap;
    for (std::size_t n = 0; n < m_g.m_vecSnapCoord.size(); ++n)
        if (m_g.m_vecSnapCoord[n] == kNoCoord)
            m_g.m_vecSnapCoord[n] = m_g.m_vecBlockCoord[n];
}

bool CWalkGraphBuilder::findUpstreamCoords(const SDiagramArrays& plan)
{
    // The coordinates that a visit of a group's node can touch: its own and
    // those of every group upstream, while they stay few enough to summarise.
    // Each list costs its entries and their sort.
    const int nGroups = m_g.groupCount();
    m_vecUpId.assign(std::size_t(nGroups), kNoCoord);
    std::vector<int> vecSet;
    for (int g = 0; g < nGroups; ++g) {
        bool bLarge = m_g.isLargeGroup(g);
        const int* pNode = m_g.groupNodes(g);
        // A group of one free node that reads one group only shares its list.
        int nOnly = -1;
        bool bOneSource = m_g.groupSize(g) == 1 && m_g.kind(pNode[0]) == EKind::Free;
        for (int e = plan.vecInStart[std::size_t(pNode[0])];
             bOneSource && e < plan.vecInStart[std::size_t(pNode[0]) + 1]; ++e) {
            const int nUp = m_g.m_vecGroup[std::size_t(plan.vecSrc[std::size_t(e)])];
            if (nUp < 0 || nUp == g)
                continue;
            bOneSource = nOnly < 0 || nOnly == nUp;
            nOnly = nUp;
        }
        // Shared, the list costs a look at one node's wires: linear, not charged.
        if (bOneSource && !bLarge) {
            m_vecUpId[std::size_t(g)] = nOnly < 0 ? kNoCoord : m_vecUpId[std::size_t(nOnly)];
            if (nOnly >= 0)
                continue;
        }
        if (!charge(EStage::Coordinates,
                4 + plan.vecInStart[std::size_t(pNode[0]) + 1] - plan.vecInStart[std::size_t(pNode[0])]))
            return false;
        vecSet.clear();
        for (int i = 0; i < m_g.groupSize(g) && !bLarge; ++i) {
            const int nNode = pNode[i];
            if (m_g.kind(nNode) == EKind::Stateful) {
                vecSet.push_back(m_g.m_vecBlockCoord[std::size_t(nNode)]);
                if (m_vecNodeSnap[std::size_t(nNode)] != kNoCoord)
                    vecSet.push_back(m_vecNodeSnap[std::size_t(nNode)]);
            }
            for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
                const int nUp = m_g.m_vecGroup[std::size_t(plan.vecSrc[std::size_t(e)])];
                if (nUp < 0 || nUp == g)
                    continue;
                if (upLarge(nUp)) {
                    bLarge = true;
                    break;
                }
                const std::vector<int>& vecUp = upCoords(nUp);
                vecSet.insert(vecSet.end(), vecUp.begin(), vecUp.end());
            }
            if (vecSet.size() > 4 * std::size_t(kMaxDim)) {
                if (!charge(EStage::Coordinates, 16 * std::int64_t(vecSet.size())))
                    return false;
                std::sort(vecSet.begin(), vecSet.end());
                vecSet.erase(std::unique(vecSet.begin(), vecSet.end()), vecSet.end());
                bLarge = bLarge || vecSet.size() > std::size_t(kMaxDim);
            }
        }
        // Sorting costs about log n per entry, copying the list one more.
        if (!charge(EStage::Coordinates, 16 * std::int64_t(vecSet.size())))
            return false;
        std::sort(vecSet.begin(), vecSet.end());
        vecSet.erase(std::unique(vecSet.begin(), vecSet.end()), vecSet.end());
        if (bLarge || vecSet.size() > std::size_t(kMaxDim))
            continue;
        if (!charge(EStage::Coordinates, 0, 32 + 4 * std::int64_t(vecSet.size())))
            return false;
        m_vecUpId[std::size_t(g)] = int(m_vecUpList.size());
        m_vecUpList.push_back(vecSet);
    }
    return true;
}

} // namespace blockorder
