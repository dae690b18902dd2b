// SPDX-License-Identifier: BSD-3-Clause
#include "walk/WalkGraph.h"

#include "graph/GraphSearch.h"

#include "walk/DiagramArrays.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace blockorder {

namespace {

constexpr int kUnset = INT_MIN;
// Groups of up to this many words keep each node's sources as bits.
constexpr int kBitWords = 4;
constexpr std::uint64_t kCostCap = std::uint64_t(1) << 60;
// Bytes held per node (groups, kinds, coordinates, entries, the group
// search's stacks) and per state (itself, its index slots, its visit and
// summary handle, the choice's keys and counts).
constexpr std::int64_t kNodeBytes = 80;
constexpr std::int64_t kStateBytes = 96;
// Work, in the budget's units, as measured: a state found and expanded, an
// input looked up, a state and an input in the choice's passes, a summary's
// setup (its allocations and coordinates) and one coordinate placed.
constexpr std::int64_t kStateWork = 32;
constexpr std::int64_t kInputWork = 16;
constexpr std::int64_t kSummaryWork = 256;
constexpr std::int64_t kPlaceWork = 16;
// Once the states' index outgrows the caches, each look-up misses: measured
// at 100-200 ns.
constexpr std::size_t kCachedSlotBytes = std::size_t(4) << 20;
constexpr std::int64_t kMissWork = 120;

std::uint64_t addCost(std::uint64_t a, std::uint64_t b)
{
    return std::min(kCostCap, a + b);
}

} // namespace

CWalkGraph::CWalkGraph(const SDiagramArrays& plan, ESummaries eSummaries, const SWalkLimits& limits,
    const std::vector<char>* pWide, std::int64_t nWorkBefore, std::int64_t nBytesBefore)
    : m_limits(limits)
    , m_nWorkCap(limits.nMaxWork)
    , m_nWork(nWorkBefore)
    , m_nBytes(nBytesBefore)
{
    if (!charge(EStage::Coordinates, 16 * std::int64_t(plan.nNodes) + std::int64_t(plan.vecSrc.size()),
            kNodeBytes * std::int64_t(plan.nNodes)))
        return;
    findGroups(plan, pWide);
    if (!charge(EStage::Coordinates, std::int64_t(m_vecInGroupWord.size()), 8 * std::int64_t(m_vecInGroupWord.size())))
        return;
    classify(plan);
    if (!findUpstreamCoords(plan) || !discover(plan))
        return;
    choose(eSummaries);
    // Where the walk over states without summaries fits, summarising may
    // only take what leaves room for it: past that, the walk is cheaper.
    const std::int64_t nWorkAtChoice = m_nWork;
    const std::int64_t nBytesAtChoice = m_nBytes;
    const bool bWalkFits = eSummaries == ESummaries::WhereCheaper && m_nStateWalkWork >= 0
        && m_nStateWalkWork <= m_limits.nMaxWork - nWorkAtChoice;
    if (bWalkFits)
        m_nWorkCap = m_limits.nMaxWork - m_nStateWalkWork;
    const bool bMade = summarise();
    m_nWorkCap = m_limits.nMaxWork;
    if (!bMade && (!bWalkFits || m_status != EStatus::TooLarge))
        return;
    if (!bMade) {
        // The attempt's work is not the walk's: it goes on from before it.
        m_status = EStatus::Ok;
        m_eRefusedIn = EStage::None;
        m_nWork = nWorkAtChoice;
        m_nBytes = nBytesAtChoice;
        m_nSummaries = 0;
        m_bSummariesDropped = true;
        for (SState& state : m_vecState)
            state.bSummary = false;
    }
    makeVisits();
}

bool CWalkGraph::summarisesAny(const std::vector<char>& vecGroups) const
{
    for (const SState& state : m_vecState)
        if (state.bSummary && vecGroups[std::size_t(m_vecGroup[std::size_t(state.nNode)])])
            return true;
    return false;
}

bool CWalkGraph::charge(EStage eStage, std::int64_t nWork, std::int64_t nBytes)
{
    m_nWork += nWork;
    m_nBytes += nBytes;
    m_arrWorkThrough[std::size_t(eStage)] = m_nWork;
    m_arrPeakBytes[std::size_t(eStage)] = std::max(m_arrPeakBytes[std::size_t(eStage)], m_nBytes);
    if (m_nWork <= m_nWorkCap && m_nBytes <= m_limits.nMaxBytes)
        return true;
    m_status = EStatus::TooLarge;
    m_eRefusedIn = eStage;
    return false;
}

void CWalkGraph::makeVisits()
{
    m_vecVisit.reserve(m_vecState.size());
    for (const SState& state : m_vecState) {
        const bool bStateful = kind(state.nNode) == EKind::Stateful;
        m_vecVisit.push_back({state.nChildBegin, state.nChildEnd,
            state.bSummary  ? kSummaryVisit
                : bStateful ? blockCoord(state.nNode)
                            : kNoCoord,
            bStateful ? snapCoord(state.nNode) : kNoCoord});
    }
}

// ---------------------------------------------------------------------------
//  Strongly connected groups of the non-plain nodes, upstream first
// ---------------------------------------------------------------------------

void CWalkGraph::findGroups(const SDiagramArrays& plan, const std::vector<char>* pWide)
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
    m_vecGroup = std::move(scratch.vecGroup);
    // Each group's members in the order the search met them, numbered within it.
    m_vecGroupStart.assign(std::size_t(nGroups) + 1, 0);
    for (const int nNode : scratch.vecVisited)
        ++m_vecGroupStart[std::size_t(m_vecGroup[std::size_t(nNode)]) + 1];
    for (std::size_t g = 1; g < m_vecGroupStart.size(); ++g)
        m_vecGroupStart[g] += m_vecGroupStart[g - 1];
    m_vecGroupNode.assign(scratch.vecVisited.size(), -1);
    m_vecLocal.assign(nNodes, -1);
    std::vector<int> vecFill(m_vecGroupStart.begin(), m_vecGroupStart.end() - 1);
    for (const int nNode : scratch.vecVisited) {
        const int nGroup = m_vecGroup[std::size_t(nNode)];
        int& nAt = vecFill[std::size_t(nGroup)];
        m_vecLocal[std::size_t(nNode)] = nAt - m_vecGroupStart[std::size_t(nGroup)];
        m_vecGroupNode[std::size_t(nAt++)] = nNode;
    }

    m_vecMarked.assign(std::size_t(nGroups), 0);
    for (int g = 0; g < nGroups; ++g)
        m_vecMarked[std::size_t(g)] =
            char(groupSize(g) > kMaxSmallGroup && !(pWide != nullptr && (*pWide)[std::size_t(g)]));

    // Sources inside the same group walked over states, as bits, where the
    // group takes a few words; self-wires are left out, since a node always
    // finds itself on the path.
    m_vecInGroupAt.assign(nNodes, -1);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        const int nGroup = m_vecGroup[std::size_t(nNode)];
        if (nGroup < 0 || isLargeGroup(nGroup) || reachWords(nGroup) > kBitWords)
            continue;
        const std::size_t nAt = m_vecInGroupWord.size();
        m_vecInGroupAt[std::size_t(nNode)] = int(nAt);
        m_vecInGroupWord.resize(nAt + std::size_t(reachWords(nGroup)), 0);
        for (int e = pInStart[nNode]; e < pInStart[nNode + 1]; ++e) {
            const int nSrc = pSrc[e];
            if (nSrc != nNode && m_vecGroup[std::size_t(nSrc)] == nGroup)
                reach::add(m_vecInGroupWord.data() + nAt, m_vecLocal[std::size_t(nSrc)]);
        }
    }
}

// ---------------------------------------------------------------------------
//  Stateful and free nodes, and the coordinates of the stateful ones
// ---------------------------------------------------------------------------

void CWalkGraph::classify(const SDiagramArrays& plan)
{
    const std::size_t nNodes = std::size_t(plan.nNodes);
    std::vector<char> vecRoot(nNodes, 0);
    for (const int nRoot : plan.vecRoot)
        vecRoot[std::size_t(nRoot)] = 1;
    m_vecKind.assign(nNodes, char(EKind::Plain));
    m_vecBlockCoord.assign(nNodes, kNoCoord);
    m_vecNodeSnap.assign(nNodes, kNoCoord);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        const int nGroup = m_vecGroup[std::size_t(nNode)];
        if (nGroup < 0)
            continue;
        const int nBlock = plan.vecBlockOf[std::size_t(nNode)];
        const bool bShared = plan.vecNodeCount[std::size_t(nBlock)] > 1;
        const bool bFree = vecRoot[std::size_t(nNode)] || (groupSize(nGroup) < 2 && !bShared);
        m_vecKind[std::size_t(nNode)] = char(bFree ? EKind::Free : EKind::Stateful);
    }
    // Downstream first, which keeps the summaries' rows short (CMaxPlusMap).
    std::vector<int> vecCoordOfBlock(std::size_t(plan.nBlocks), kNoCoord);
    for (int g = groupCount() - 1; g >= 0; --g) {
        for (int i = 0; i < groupSize(g); ++i) {
            const int nNode = groupNodes(g)[i];
            if (kind(nNode) != EKind::Stateful)
                continue;
            const int nBlock = plan.vecBlockOf[std::size_t(nNode)];
            int& nCoord = vecCoordOfBlock[std::size_t(nBlock)];
            if (nCoord == kNoCoord)
                nCoord = m_nCoords++;
            m_vecBlockCoord[std::size_t(nNode)] = nCoord;
            if (plan.vecNodeCount[std::size_t(nBlock)] > 1)
                m_vecNodeSnap[std::size_t(nNode)] = m_nCoords++;
        }
    }
    // Block coordinates raised by nodes of more than one group.
    std::vector<int> vecCoordGroup(std::size_t(m_nCoords), -1);
    m_vecCoordShared.assign(std::size_t(m_nCoords), 0);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        if (kind(nNode) != EKind::Stateful)
            continue;
        int& nOwner = vecCoordGroup[std::size_t(m_vecBlockCoord[std::size_t(nNode)])];
        if (nOwner >= 0 && nOwner != m_vecGroup[std::size_t(nNode)])
            m_vecCoordShared[std::size_t(m_vecBlockCoord[std::size_t(nNode)])] = 1;
        nOwner = m_vecGroup[std::size_t(nNode)];
    }
    m_vecSnapCoord = m_vecNodeSnap;
    for (std::size_t n = 0; n < m_vecSnapCoord.size(); ++n)
        if (m_vecSnapCoord[n] == kNoCoord)
            m_vecSnapCoord[n] = m_vecBlockCoord[n];
}

bool CWalkGraph::findUpstreamCoords(const SDiagramArrays& plan)
{
    // The coordinates that a visit of a group's node can touch: its own and
    // those of every group upstream, while they stay few enough to summarise.
    // Each list costs its entries and their sort.
    const int nGroups = groupCount();
    m_vecUpId.assign(std::size_t(nGroups), kNoCoord);
    std::vector<int> vecSet;
    for (int g = 0; g < nGroups; ++g) {
        bool bLarge = isLargeGroup(g);
        const int* pNode = groupNodes(g);
        // A group of one free node that reads one group only shares its list.
        int nOnly = -1;
        bool bOneSource = groupSize(g) == 1 && kind(pNode[0]) == EKind::Free;
        for (int e = plan.vecInStart[std::size_t(pNode[0])];
             bOneSource && e < plan.vecInStart[std::size_t(pNode[0]) + 1]; ++e) {
            const int nUp = m_vecGroup[std::size_t(plan.vecSrc[std::size_t(e)])];
            if (nUp < 0 || nUp == g)
                continue;
            bOneSource = nOnly < 0 || nOnly == nUp;
            nOnly = nUp;
        }
        if (!charge(EStage::Coordinates,
                4 + plan.vecInStart[std::size_t(pNode[0]) + 1] - plan.vecInStart[std::size_t(pNode[0])]))
            return false;
        if (bOneSource && !bLarge) {
            m_vecUpId[std::size_t(g)] = nOnly < 0 ? kNoCoord : m_vecUpId[std::size_t(nOnly)];
            if (nOnly >= 0)
                continue;
        }
        vecSet.clear();
        for (int i = 0; i < groupSize(g) && !bLarge; ++i) {
            const int nNode = pNode[i];
            if (kind(nNode) == EKind::Stateful) {
                vecSet.push_back(m_vecBlockCoord[std::size_t(nNode)]);
                if (m_vecNodeSnap[std::size_t(nNode)] != kNoCoord)
                    vecSet.push_back(m_vecNodeSnap[std::size_t(nNode)]);
            }
            for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
                const int nUp = m_vecGroup[std::size_t(plan.vecSrc[std::size_t(e)])];
                if (nUp < 0 || nUp == g)
                    continue;
                if (upLarge(nUp)) {
                    bLarge = true;
                    break;
                }
                const std::vector<int>& vecUp = upCoords(nUp);
                vecSet.insert(vecSet.end(), vecUp.begin(), vecUp.end());
            }
            if (vecSet.size() > std::size_t(4 * kMaxDim)) {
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

// ---------------------------------------------------------------------------
//  The states that the walks from the roots reach
// ---------------------------------------------------------------------------

int CWalkGraph::findState(int nNode, const reach::Word* pReach)
{
    const int nWords = reachWords(m_vecGroup[std::size_t(nNode)]);
    if (2 * (m_nSlotsUsed + 1) > m_vecSlot.size()) {
        // Doubled, so that adding one state at a time stays linear.
        std::vector<SSlot> vecOld(std::max<std::size_t>(64, 2 * m_vecSlot.size()), SSlot{0, 0, 0, -1});
        vecOld.swap(m_vecSlot);
        const std::size_t nMask = m_vecSlot.size() - 1;
        for (const SSlot& slot : vecOld)
            if (slot.nState >= 0)
                for (std::size_t i = std::size_t(slot.nHash) & nMask;; i = (i + 1) & nMask)
                    if (m_vecSlot[i].nState < 0) {
                        m_vecSlot[i] = slot;
                        break;
                    }
    }
    const std::uint64_t nHash = hashOf(nNode, pReach, nWords);
    const std::size_t nMask = m_vecSlot.size() - 1;
    for (std::size_t i = std::size_t(nHash) & nMask;; i = (i + 1) & nMask) {
        SSlot& slot = m_vecSlot[i];
        if (slot.nState >= 0) {
            if (slot.nHash == nHash && slot.nNode == nNode && slot.nFirst == pReach[0]
                && (nWords <= 1
                    || std::equal(pReach + 1, pReach + nWords, reachOf(m_vecState[std::size_t(slot.nState)]) + 1)))
                return slot.nState;
            continue;
        }
        slot = {nHash, pReach[0], nNode, int(m_vecState.size())};
        ++m_nSlotsUsed;
        m_vecState.push_back({nNode, int(m_vecWord.size()), 0, 0, false});
        m_vecWord.insert(m_vecWord.end(), pReach, pReach + nWords);
        m_vecPending.push_back(slot.nState);
        return slot.nState;
    }
}

std::uint64_t CWalkGraph::hashOf(int nNode, const reach::Word* pReach, int nWords)
{
    // A full 64-bit mix of both keys: the states of one group differ only in
    // R, and any clustering of them makes the probes run long.
    std::uint64_t n = std::uint64_t(unsigned(nNode)) * 0x9E3779B97F4A7C15ull;
    for (int w = 0; w < nWords; ++w) {
        n ^= pReach[w];
        n *= 0xD6E8FEB86659FD93ull;
        n ^= n >> 32;
    }
    n ^= n >> 30;
    n *= 0xBF58476D1CE4E5B9ull;
    n ^= n >> 27;
    n *= 0x94D049BB133111EBull;
    n ^= n >> 31;
    return n;
}

int CWalkGraph::enterFrom(int nNode)
{
    int& nEntry = m_vecEntry[std::size_t(nNode)];
    if (nEntry != kUnset)
        return nEntry;
    const int nGroup = m_vecGroup[std::size_t(nNode)];
    if (kind(nNode) == EKind::Free) {
        nEntry = int(m_vecState.size());
        m_vecState.push_back({nNode, -1, 0, 0, false});
        m_vecPending.push_back(nEntry);
    } else if (isLargeGroup(nGroup)) {
        nEntry = largeRef(nNode);
        if (!m_vecLargeSeen[std::size_t(nGroup)]) {
            m_vecLargeSeen[std::size_t(nGroup)] = 1;
            m_vecLargePending.push_back(nGroup);
        }
    } else {
        m_vecSeen.resize(std::size_t(reachWords(nGroup)));
        reach::first(m_vecSeen.data(), groupSize(nGroup));
        m_nWork += reachWords(nGroup);
        nEntry = findState(nNode, m_vecSeen.data());
    }
    return nEntry;
}

void CWalkGraph::reachable(const SDiagramArrays& plan, int nNode)
{
    // The nodes of nNode's group that it reaches within m_vecAllowed, into
    // m_vecSeen: by whole words where the group's sources are kept as bits,
    // else one wire at a time.
    const int nGroup = m_vecGroup[std::size_t(nNode)];
    const int nWords = reachWords(nGroup);
    m_vecSeen.resize(std::size_t(nWords));
    m_vecFront.resize(std::size_t(nWords));
    const reach::Word* pAllowed = m_vecAllowed.data();
    reach::Word* pSeen = m_vecSeen.data();
    std::fill_n(pSeen, nWords, 0);
    reach::add(pSeen, m_vecLocal[std::size_t(nNode)]);
    const int* pNode = groupNodes(nGroup);
    if (m_vecInGroupAt[std::size_t(nNode)] >= 0) {
        reach::Word* pFront = m_vecFront.data();
        std::copy_n(pSeen, nWords, pFront);
        for (int w = 0; w < nWords;) {
            if (pFront[w] == 0) {
                ++w;
                continue;
            }
            const int nLocal = 64 * w + reach::lowest(pFront[w]);
            pFront[w] &= pFront[w] - 1;
            const reach::Word* pIn = m_vecInGroupWord.data() + m_vecInGroupAt[std::size_t(pNode[nLocal])];
            int nLowest = nWords;
            for (int k = 0; k < nWords; ++k) {
                const reach::Word nFresh = pIn[k] & pAllowed[k] & ~pSeen[k];
                pSeen[k] |= nFresh;
                pFront[k] |= nFresh;
                if (nFresh != 0 && k < nLowest)
                    nLowest = k;
            }
            w = std::min(w, nLowest);
        }
        m_nWork += 8 * groupSize(nGroup); // up to one step per member, each a few words read
        return;
    }
    m_vecQueue.assign(1, nNode);
    std::int64_t nWires = 0;
    for (std::size_t q = 0; q < m_vecQueue.size(); ++q) {
        const int nAt = m_vecQueue[q];
        nWires += plan.vecInStart[std::size_t(nAt) + 1] - plan.vecInStart[std::size_t(nAt)];
        for (int e = plan.vecInStart[std::size_t(nAt)]; e < plan.vecInStart[std::size_t(nAt) + 1]; ++e) {
            const int nSrc = plan.vecSrc[std::size_t(e)];
            if (m_vecGroup[std::size_t(nSrc)] != nGroup)
                continue;
            const int nLocal = m_vecLocal[std::size_t(nSrc)];
            if (!reach::has(pAllowed, nLocal) || reach::has(pSeen, nLocal))
                continue;
            reach::add(pSeen, nLocal);
            m_vecQueue.push_back(nSrc);
        }
    }
    m_nWork += 2 * nWords + 4 * nWires;
}

void CWalkGraph::expand(const SDiagramArrays& plan, int nState)
{
    // m_vecState and m_vecWord may grow below: copy what is needed first.
    const int nNode = m_vecState[std::size_t(nState)].nNode;
    const int nGroup = m_vecGroup[std::size_t(nNode)];
    const bool bStateful = kind(nNode) == EKind::Stateful;
    if (bStateful) {
        const int nWords = reachWords(nGroup);
        m_vecAllowed.assign(
            reachOf(m_vecState[std::size_t(nState)]), reachOf(m_vecState[std::size_t(nState)]) + nWords);
        reach::drop(m_vecAllowed.data(), m_vecLocal[std::size_t(nNode)]);
        m_nWork += nWords;
    }
    const int nBegin = int(m_vecChild.size());
    for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
        const int nSrc = plan.vecSrc[std::size_t(e)];
        if (nSrc == nNode || kind(nSrc) == EKind::Plain)
            continue;
        if (bStateful && m_vecGroup[std::size_t(nSrc)] == nGroup) {
            if (!reach::has(m_vecAllowed.data(), m_vecLocal[std::size_t(nSrc)]))
                continue; // on the path: the walk does not follow this wire
            reachable(plan, nSrc);
            m_vecChild.push_back(findState(nSrc, m_vecSeen.data()));
        } else {
            m_vecChild.push_back(enterFrom(nSrc));
        }
    }
    m_vecState[std::size_t(nState)].nChildBegin = nBegin;
    m_vecState[std::size_t(nState)].nChildEnd = int(m_vecChild.size());
}

bool CWalkGraph::discover(const SDiagramArrays& plan)
{
    m_vecEntry.assign(std::size_t(plan.nNodes), kUnset);
    m_vecLargeSeen.assign(std::size_t(groupCount()), 0);
    for (const int nRoot : plan.vecRoot)
        if (kind(nRoot) != EKind::Plain)
            m_vecRootEntry.push_back(enterFrom(nRoot));
    std::size_t nExpanded = 0;
    std::size_t nStatesCharged = 0;
    std::size_t nChildrenCharged = 0;
    std::size_t nWordsCharged = 0;
    // A state costs itself, its reach set's words, its inputs and the reach
    // set of each (expand()); it is stored, and moved when the index doubles.
    const auto chargeNew = [&] {
        const std::int64_t nNewStates = std::int64_t(m_vecState.size() - nStatesCharged);
        const std::int64_t nNewChildren = std::int64_t(m_vecChild.size() - nChildrenCharged);
        const std::int64_t nNewWords = std::int64_t(m_vecWord.size() - nWordsCharged);
        nStatesCharged = m_vecState.size();
        nChildrenCharged = m_vecChild.size();
        nWordsCharged = m_vecWord.size();
        const bool bMisses = m_vecSlot.size() * sizeof(SSlot) > kCachedSlotBytes;
        const std::int64_t nLookUp = kInputWork + (bMisses ? kMissWork : 0);
        const std::int64_t nStore = kStateWork + (bMisses ? 2 * kMissWork : 0);
        return charge(EStage::States, nStore * nNewStates + nLookUp * nNewChildren + nNewWords,
            kStateBytes * nNewStates + 4 * nNewChildren + 8 * nNewWords);
    };
    while (nExpanded < m_vecPending.size() || !m_vecLargePending.empty()) {
        if (!chargeNew())
            return false;
        if (nExpanded < m_vecPending.size()) {
            expand(plan, m_vecPending[nExpanded++]);
            continue;
        }
        // A large group once entered is walked through: each of its nodes
        // is visited, and each wire leaving it enters another group afresh.
        const int nGroup = m_vecLargePending.back();
        m_vecLargePending.pop_back();
        const int* pNode = groupNodes(nGroup);
        for (int i = 0; i < groupSize(nGroup); ++i) {
            const int nNode = pNode[i];
            for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
                const int nSrc = plan.vecSrc[std::size_t(e)];
                if (kind(nSrc) == EKind::Plain || m_vecGroup[std::size_t(nSrc)] == nGroup)
                    continue;
                const int nEntry = enterFrom(nSrc);
                if (nEntry >= 0)
                    m_vecLargeExit.push_back(nEntry);
            }
        }
    }
    if (!chargeNew())
        return false;
    m_vecPending = std::vector<int>();
    m_vecSlot = std::vector<SSlot>();

    // The inputs of the large groups' nodes, resolved once.
    m_vecLargeStart.assign(std::size_t(plan.nNodes) + 1, 0);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        const int nGroup = m_vecGroup[std::size_t(nNode)];
        m_vecLargeStart[std::size_t(nNode)] = int(m_vecLargeRef.size());
        if (nGroup < 0 || !m_vecLargeSeen[std::size_t(nGroup)])
            continue;
        for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
            const int nSrc = plan.vecSrc[std::size_t(e)];
            if (nSrc == nNode || kind(nSrc) == EKind::Plain)
                continue;
            m_vecLargeRef.push_back(
                m_vecGroup[std::size_t(nSrc)] == nGroup ? largeRef(nSrc) : m_vecEntry[std::size_t(nSrc)]);
        }
    }
    m_vecLargeStart[std::size_t(plan.nNodes)] = int(m_vecLargeRef.size());
    return charge(EStage::States, 4 * std::int64_t(m_vecLargeRef.size()), 4 * std::int64_t(m_vecLargeRef.size()));
}

// ---------------------------------------------------------------------------
//  Which states get a summary
// ---------------------------------------------------------------------------

void CWalkGraph::choose(ESummaries eSummaries)
{
    m_vecOwnCoords.assign(std::size_t(groupCount()), 0);
    for (int g = 0; g < groupCount(); ++g)
        for (int i = 0; i < groupSize(g); ++i) {
            const int nNode = groupNodes(g)[i];
            if (kind(nNode) == EKind::Stateful)
                m_vecOwnCoords[std::size_t(g)] += m_vecNodeSnap[std::size_t(nNode)] != kNoCoord ? 2 : 1;
        }
    // Children before parents: across groups upstream first, within a group
    // by the size of R, which shrinks along every wire inside the group.
    const int nStates = int(m_vecState.size());
    std::vector<std::pair<std::uint64_t, int>> vecKeyed(static_cast<std::size_t>(nStates));
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_vecState[std::size_t(s)];
        const int nGroup = m_vecGroup[std::size_t(state.nNode)];
        const int nCount = state.nReach < 0 ? 0 : reach::count(reachOf(state), reachWords(nGroup));
        vecKeyed[std::size_t(s)] = {(std::uint64_t(nGroup) << 32) | std::uint64_t(nCount), s};
    }
    std::sort(vecKeyed.begin(), vecKeyed.end());
    std::vector<int> vecOrder(static_cast<std::size_t>(nStates));
    for (int s = 0; s < nStates; ++s)
        vecOrder[std::size_t(s)] = vecKeyed[std::size_t(s)].second;
    vecKeyed = {};

    // How often the walk would visit each state, parents first. Wires out
    // of a large group are taken once per visit of their node there, which
    // is not known here: counted as often.
    std::vector<std::uint64_t> vecVisits(std::size_t(nStates), 0);
    for (const int nRoot : m_vecRootEntry)
        vecVisits[std::size_t(nRoot)] = 1;
    for (const int nExit : m_vecLargeExit)
        vecVisits[std::size_t(nExit)] = kCostCap;
    for (auto it = vecOrder.rbegin(); it != vecOrder.rend(); ++it) {
        const SState& state = m_vecState[std::size_t(*it)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_vecChild[std::size_t(c)];
            if (nChild >= 0)
                vecVisits[std::size_t(nChild)] = addCost(vecVisits[std::size_t(nChild)], vecVisits[std::size_t(*it)]);
        }
    }

    // A group walked with path marks that one state enters often is better
    // walked over states, where its entries can be summarised; with a
    // summary wherever one can be, every group is.
    const std::uint64_t nOften = eSummaries == ESummaries::Everywhere ? 1 : kWideEntries;
    std::vector<std::uint64_t> vecEnters;
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_vecState[std::size_t(s)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_vecChild[std::size_t(c)];
            if (nChild >= 0 || vecVisits[std::size_t(s)] < nOften)
                continue;
            if (vecEnters.empty())
                vecEnters.assign(std::size_t(groupCount()), 0);
            vecEnters[std::size_t(m_vecGroup[std::size_t(largeNode(nChild))])] = vecVisits[std::size_t(s)];
        }
    }
    if (!vecEnters.empty()) {
        m_vecWideWanted.assign(std::size_t(groupCount()), 0);
        for (int g = 0; g < groupCount(); ++g)
            m_vecWideWanted[std::size_t(g)] =
                char(!isLargeGroup(g) ? groupSize(g) > kMaxSmallGroup : vecEnters[std::size_t(g)] > 0);
    }

    // One visit walked costs its visits below; one applied through a
    // summary costs dim^2, and making the summary (inputs + 1) * dim^3.
    // Cells are counted a quarter, as their loops run four at a time.
    const auto mul = [](std::uint64_t a, std::uint64_t b) { return (b != 0 && a > kCostCap / b) ? kCostCap : a * b; };
    std::vector<std::uint64_t> vecCost(std::size_t(nStates), 0); // one visit, given the choices below it
    for (const int s : vecOrder) {
        SState& state = m_vecState[std::size_t(s)];
        const int nGroup = m_vecGroup[std::size_t(state.nNode)];
        std::uint64_t nWalk = 1;
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_vecChild[std::size_t(c)];
            nWalk = addCost(nWalk, nChild < 0 ? kCostCap : vecCost[std::size_t(nChild)]);
        }
        std::uint64_t nCost = nWalk;
        if (!upLarge(nGroup)) {
            // Its own group's coordinates only for the nodes in R (stateCoords()).
            const std::uint64_t nOwn = std::uint64_t(m_vecOwnCoords[std::size_t(nGroup)]);
            const std::uint64_t nDim = upCoords(nGroup).size() - nOwn
                + nOwn * std::uint64_t(state.nReach < 0 ? 0 : reach::count(reachOf(state), reachWords(nGroup)))
                    / std::uint64_t(groupSize(nGroup))
                + 1;
            const std::uint64_t nInputs = std::uint64_t(state.nChildEnd - state.nChildBegin);
            const std::uint64_t nVisits = vecVisits[std::size_t(s)];
            const std::uint64_t nApply = std::max<std::uint64_t>(1, nDim * nDim / 4);
            const std::uint64_t nMake = (nInputs + 1) * nDim * nDim * nDim / 4;
            const bool bCheaper = nApply < nWalk && mul(nVisits, nWalk - nApply) > nMake;
            if (eSummaries == ESummaries::Everywhere || (eSummaries == ESummaries::WhereCheaper && bCheaper)) {
                state.bSummary = true;
                nCost = nApply;
            }
        }
        vecCost[std::size_t(s)] = nCost;
    }
    // A summary is composed from its inputs' summaries.
    for (auto it = vecOrder.rbegin(); it != vecOrder.rend(); ++it) {
        const SState& state = m_vecState[std::size_t(*it)];
        if (!state.bSummary)
            continue;
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c)
            m_vecState[std::size_t(m_vecChild[std::size_t(c)])].bSummary = true;
    }
    weigh(eSummaries, vecVisits);
    m_vecOrder = std::move(vecOrder);
}

void CWalkGraph::weigh(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits)
{
    // Both ways, before either is taken: the walk over states with no
    // summary makes one visit per entry of a state, known exactly unless a
    // large group's exits are among them; making the summaries costs at
    // most, per input, a product of its map's rows with the child's (dim
    // rows of dim + 1 cells, for up to dim + 1 cells each), and about half
    // that as measured. A visit over states costs about two of the pass's
    // kStepWork.
    std::uint64_t nVisits = 0;
    for (const std::uint64_t n : vecVisits)
        nVisits = addCost(nVisits, n);
    const std::uint64_t nWalk = std::min(kCostCap, nVisits * std::uint64_t(kStepWork));
    m_nStateWalkWork = nVisits >= kCostCap / std::uint64_t(kStepWork) ? -1 : std::int64_t(nWalk);
    if (eSummaries != ESummaries::WhereCheaper || m_nStateWalkWork < 0
        || m_nStateWalkWork > m_limits.nMaxWork - m_nWork)
        return;
    double nBound = 0;
    for (const SState& state : m_vecState) {
        if (!state.bSummary)
            continue;
        const int nGroup = m_vecGroup[std::size_t(state.nNode)];
        const double nOwn = m_vecOwnCoords[std::size_t(nGroup)];
        const double nInR = state.nReach < 0 ? 0 : reach::count(reachOf(state), reachWords(nGroup));
        const double nDim = double(upCoords(nGroup).size()) - nOwn + nOwn * nInR / groupSize(nGroup) + 1;
        const double nInputs = state.nChildEnd - state.nChildBegin;
        nBound += nInputs * (nDim + 3) * nDim * (nDim + 1) + 8 * nDim * (nDim + 1) + double(kSummaryWork)
            + double(kPlaceWork) * nDim * (1 + nInputs);
    }
    if (nBound / 2 <= 2 * double(m_nStateWalkWork))
        return;
    for (SState& state : m_vecState)
        state.bSummary = false;
    m_bSummariesDropped = true;
}

// ---------------------------------------------------------------------------
//  Summaries: each state's map composed from its inputs', upstream first
// ---------------------------------------------------------------------------

void CWalkGraph::stateCoords(int nState, std::vector<int>& vecOut)
{
    // The group's coordinates of nodes outside R are dropped, unless a node
    // in R shares them (a block with several nodes in the group).
    const SState& state = m_vecState[std::size_t(nState)];
    const int nGroup = m_vecGroup[std::size_t(state.nNode)];
    const std::vector<int>& vecUp = upCoords(nGroup);
    vecOut.clear();
    if (kind(state.nNode) != EKind::Stateful) {
        vecOut = vecUp;
        return;
    }
    if (m_vecCoordDrop.size() != std::size_t(m_nCoords))
        m_vecCoordDrop.assign(std::size_t(m_nCoords), 0);
    const int* pNode = groupNodes(nGroup);
    const auto mark = [&](int nNode, char nValue) {
        m_vecCoordDrop[std::size_t(m_vecBlockCoord[std::size_t(nNode)])] = nValue;
        if (m_vecNodeSnap[std::size_t(nNode)] != kNoCoord)
            m_vecCoordDrop[std::size_t(m_vecNodeSnap[std::size_t(nNode)])] = nValue;
    };
    for (int i = 0; i < groupSize(nGroup); ++i)
        if (kind(pNode[i]) == EKind::Stateful && !reach::has(reachOf(state), i))
            mark(pNode[i], 1);
    // A block coordinate that nodes of other groups raise too stays.
    for (int i = 0; i < groupSize(nGroup); ++i) {
        const int nBlockCoord = m_vecBlockCoord[std::size_t(pNode[i])];
        if (kind(pNode[i]) == EKind::Stateful && m_vecCoordShared[std::size_t(nBlockCoord)])
            m_vecCoordDrop[std::size_t(nBlockCoord)] = 0;
    }
    for (int i = 0; i < groupSize(nGroup); ++i)
        if (kind(pNode[i]) == EKind::Stateful && reach::has(reachOf(state), i))
            mark(pNode[i], 0);
    for (const int nCoord : vecUp)
        if (!m_vecCoordDrop[std::size_t(nCoord)])
            vecOut.push_back(nCoord);
    for (int i = 0; i < groupSize(nGroup); ++i)
        if (kind(pNode[i]) == EKind::Stateful)
            mark(pNode[i], 0);
}

bool CWalkGraph::summarise()
{
    const int nStates = int(m_vecState.size());
    // The choice's passes over the states and their inputs (choose()), and the handles here.
    if (!charge(EStage::Summaries, kStateWork * std::int64_t(nStates) + kInputWork * std::int64_t(m_vecChild.size())))
        return false;
    m_vecSummary.resize(std::size_t(nStates));
    m_vecShift.assign(std::size_t(nStates), 0);
    // A summary is dropped once the last summary that reads it is made,
    // unless the walk itself applies it.
    std::vector<int> vecReaders(std::size_t(nStates), 0);
    std::vector<char> vecKeep(std::size_t(nStates), 0);
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_vecState[std::size_t(s)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_vecChild[std::size_t(c)];
            if (nChild < 0 || !m_vecState[std::size_t(nChild)].bSummary)
                continue;
            if (state.bSummary)
                ++vecReaders[std::size_t(nChild)];
            else
                vecKeep[std::size_t(nChild)] = 1;
        }
    }
    // The walk starts at the roots' states and enters the states that wires
    // out of large groups lead to; it applies no other summary.
    for (const std::vector<int>* pEntries : {&m_vecRootEntry, &m_vecLargeExit})
        for (const int nEntry : *pEntries)
            if (m_vecState[std::size_t(nEntry)].bSummary)
                vecKeep[std::size_t(nEntry)] = 1;

    std::vector<int> vecAt;
    const auto positions = [&](const std::vector<int>& vecFrom, const std::vector<int>& vecInto) {
        vecAt.clear();
        for (const int nCoord : vecFrom)
            vecAt.push_back(int(std::lower_bound(vecInto.begin(), vecInto.end(), nCoord) - vecInto.begin()));
    };
    const auto bytesOf = [](const SSummary& summary) {
        // The cells, the row ranges and the coordinates.
        return 8 * std::int64_t(summary.map.dim()) * (summary.map.dim() + 1) + 12 * std::int64_t(summary.map.dim())
            + 96;
    };
    // A map shared along a chain is freed with its last holder.
    const auto read = [&](int nChild) {
        if (--vecReaders[std::size_t(nChild)] > 0 || vecKeep[std::size_t(nChild)])
            return;
        std::shared_ptr<SSummary>& pHeld = m_vecSummary[std::size_t(nChild)];
        if (pHeld.use_count() == 1)
            m_nBytes -= bytesOf(*pHeld);
        pHeld.reset();
    };
    const auto fail = [&](EStatus eStatus) {
        m_status = eStatus;
        m_vecSummary.clear();
        return false;
    };
    // Made depth first from the summaries that the walk applies, each right
    // after its inputs, so that what a summary reads is freed soon after.
    std::vector<int> vecMake;
    {
        std::vector<char> vecDone(std::size_t(nStates), 0);
        std::vector<std::pair<int, int>> vecStack; // a state, its next input
        for (const int nStart : m_vecOrder) {
            if (!vecKeep[std::size_t(nStart)] || !m_vecState[std::size_t(nStart)].bSummary
                || vecDone[std::size_t(nStart)])
                continue;
            vecDone[std::size_t(nStart)] = 1;
            vecStack.emplace_back(nStart, m_vecState[std::size_t(nStart)].nChildBegin);
            while (!vecStack.empty()) {
                std::pair<int, int>& top = vecStack.back();
                if (top.second == m_vecState[std::size_t(top.first)].nChildEnd) {
                    vecMake.push_back(top.first);
                    vecStack.pop_back();
                    continue;
                }
                const int nChild = m_vecChild[std::size_t(top.second++)];
                Q_ASSERT(nChild >= 0 && m_vecState[std::size_t(nChild)].bSummary);
                if (vecDone[std::size_t(nChild)])
                    continue;
                vecDone[std::size_t(nChild)] = 1;
                vecStack.emplace_back(nChild, m_vecState[std::size_t(nChild)].nChildBegin);
            }
        }
    }
    std::vector<int> vecCoord;
    std::vector<double> vecRows; // room for each composition's new rows
    for (const int s : vecMake) {
        const SState& state = m_vecState[std::size_t(s)];
        ++m_nSummaries;
        const bool bStateful = kind(state.nNode) == EKind::Stateful;
        // A free node with one input passes on one more than it was reached
        // with and raises nothing itself: the map below it, one higher.
        if (!bStateful && state.nChildEnd - state.nChildBegin == 1) {
            const int nChild = m_vecChild[std::size_t(state.nChildBegin)];
            Q_ASSERT(nChild >= 0 && m_vecSummary[std::size_t(nChild)]);
            Q_ASSERT(upCoords(m_vecGroup[std::size_t(state.nNode)]) == m_vecSummary[std::size_t(nChild)]->vecCoord);
            m_vecSummary[std::size_t(s)] = m_vecSummary[std::size_t(nChild)];
            m_vecShift[std::size_t(s)] = m_vecShift[std::size_t(nChild)] + 1;
            read(nChild);
            if (!charge(EStage::Summaries, 8))
                return fail(EStatus::TooLarge);
            continue;
        }
        stateCoords(s, vecCoord);
        // Finding the coordinates and making the map count too, not only its cells.
        m_nWork += kSummaryWork + kPlaceWork * std::int64_t(vecCoord.size())
            + 4 * std::int64_t(groupSize(m_vecGroup[std::size_t(state.nNode)]));
        // The map is held from here on, and must fit before it is made.
        const std::int64_t nDim = std::int64_t(vecCoord.size());
        if (!charge(EStage::Summaries, 8 * nDim * (nDim + 1), 8 * nDim * (nDim + 1) + 12 * nDim + 96))
            return fail(EStatus::TooLarge);
        auto pSummary = std::make_shared<SSummary>();
        pSummary->map = CMaxPlusMap(int(vecCoord.size()));
        CMaxPlusMap& map = pSummary->map;
        int nSnap = -1;
        if (bStateful) {
            // The visit raises its block to T + 1, then notes the level it passes on.
            positions({m_vecBlockCoord[std::size_t(state.nNode)], snapCoord(state.nNode)}, vecCoord);
            const int nBlockAt = vecAt[0];
            nSnap = vecAt[1];
            map.setCell(nBlockAt, map.paramColumn(), 1);
            if (nSnap != nBlockAt) {
                map.setCell(nSnap, nBlockAt, 0);
                map.setCell(nSnap, map.paramColumn(), 1);
            }
        }
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_vecChild[std::size_t(c)];
            const SSummary& child = *m_vecSummary[std::size_t(nChild)];
            positions(child.vecCoord, vecCoord);
            // A binary search per coordinate, and the product, charged before it is made.
            const std::int64_t nProduct = map.productWork(child.map, vecAt, bStateful ? nSnap : -1);
            if (!charge(EStage::Summaries, kPlaceWork * std::int64_t(vecAt.size()) + nProduct))
                return fail(EStatus::TooLarge);
            const std::int64_t nShift = m_vecShift[std::size_t(nChild)];
            const std::int64_t nWorkBefore = map.work();
            const bool bFits = bStateful ? map.thenWithSnapshot(child.map, vecAt, nSnap, nShift, &vecRows)
                                         : map.thenShifted(child.map, vecAt, nShift, &vecRows);
            if (!bFits)
                return fail(EStatus::OutOfRange);
            Q_ASSERT(map.work() - nWorkBefore == nProduct);
            Q_UNUSED(nWorkBefore);
            read(nChild);
        }
        pSummary->vecCoord = vecCoord;
        m_vecSummary[std::size_t(s)] = std::move(pSummary);
    }
    m_vecCoordDrop = std::vector<char>();
    m_vecOrder = std::vector<int>();
    m_vecRootEntry = std::vector<int>();
    m_vecLargeExit = std::vector<int>();
    return true;
}

} // namespace blockorder
