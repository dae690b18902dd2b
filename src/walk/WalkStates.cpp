// SPDX-License-Identifier: BSD-3-Clause
// The walk graph's second stage: the states (node, R) that the walks from
// the roots reach, each with its inputs in port order, found once each
// through an index on (node, R).
#include "walk/WalkGraphBuilder.h"

#include "walk/DiagramArrays.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace blockorder {

namespace {
constexpr int kUnset = INT_MIN;
} // namespace

// ---------------------------------------------------------------------------
//  The states that the walks from the roots reach
// ---------------------------------------------------------------------------

int CWalkGraphBuilder::findState(int nNode, const reach::Word* pReach)
{
    const int nWords = reachWords(m_g.m_vecGroup[std::size_t(nNode)]);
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
                    || std::equal(pReach + 1, pReach + nWords, reachOf(m_g.m_vecState[std::size_t(slot.nState)]) + 1)))
                return slot.nState;
            continue;
        }
        slot = {nHash, pReach[0], nNode, int(m_g.m_vecState.size())};
        ++m_nSlotsUsed;
        m_g.m_vecState.push_back({nNode, int(m_g.m_vecWord.size()), 0, 0, false});
        m_g.m_vecWord.insert(m_g.m_vecWord.end(), pReach, pReach + nWords);
        m_vecPending.push_back(slot.nState);
        return slot.nState;
    }
}

std::uint64_t CWalkGraphBuilder::hashOf(int nNode, const reach::Word* pReach, int nWords)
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

int CWalkGraphBuilder::enterFrom(int nNode)
{
    int& nEntry = m_g.m_vecEntry[std::size_t(nNode)];
    if (nEntry != kUnset)
        return nEntry;
    const int nGroup = m_g.m_vecGroup[std::size_t(nNode)];
    if (m_g.kind(nNode) == EKind::Free) {
        nEntry = int(m_g.m_vecState.size());
        m_g.m_vecState.push_back({nNode, -1, 0, 0, false});
        ++m_nFreeStates;
        m_vecPending.push_back(nEntry);
    } else if (m_g.isLargeGroup(nGroup)) {
        nEntry = largeRef(nNode);
        if (!m_vecLargeSeen[std::size_t(nGroup)]) {
            m_vecLargeSeen[std::size_t(nGroup)] = 1;
            m_vecLargePending.push_back(nGroup);
        }
    } else {
        m_vecSeen.resize(std::size_t(reachWords(nGroup)));
        reach::first(m_vecSeen.data(), m_g.groupSize(nGroup));
        m_budget.spend(reachWords(nGroup));
        nEntry = findState(nNode, m_vecSeen.data());
    }
    return nEntry;
}

void CWalkGraphBuilder::reachable(const SDiagramArrays& plan, int nNode)
{
    // The nodes of nNode's group that it reaches within m_vecAllowed, into
    // m_vecSeen: by whole words where the group's sources are kept as bits,
    // else one wire at a time.
    const int nGroup = m_g.m_vecGroup[std::size_t(nNode)];
    const int nWords = reachWords(nGroup);
    m_vecSeen.resize(std::size_t(nWords));
    m_vecFront.resize(std::size_t(nWords));
    const reach::Word* pAllowed = m_vecAllowed.data();
    reach::Word* pSeen = m_vecSeen.data();
    std::fill_n(pSeen, nWords, 0);
    reach::add(pSeen, m_g.m_vecLocal[std::size_t(nNode)]);
    const int* pNode = m_g.groupNodes(nGroup);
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
        m_budget.spend(8 * m_g.groupSize(nGroup)); // up to one step per member, each a few words read
        return;
    }
    m_vecQueue.assign(1, nNode);
    std::int64_t nWires = 0;
    for (std::size_t q = 0; q < m_vecQueue.size(); ++q) {
        const int nAt = m_vecQueue[q];
        nWires += plan.vecInStart[std::size_t(nAt) + 1] - plan.vecInStart[std::size_t(nAt)];
        for (int e = plan.vecInStart[std::size_t(nAt)]; e < plan.vecInStart[std::size_t(nAt) + 1]; ++e) {
            const int nSrc = plan.vecSrc[std::size_t(e)];
            if (m_g.m_vecGroup[std::size_t(nSrc)] != nGroup)
                continue;
            const int nLocal = m_g.m_vecLocal[std::size_t(nSrc)];
            if (!reach::has(pAllowed, nLocal) || reach::has(pSeen, nLocal))
                continue;
            reach::add(pSeen, nLocal);
            m_vecQueue.push_back(nSrc);
        }
    }
    m_budget.spend(2 * nWords + 4 * nWires);
}

void CWalkGraphBuilder::expand(const SDiagramArrays& plan, int nState)
{
    // m_g.m_vecState and m_g.m_vecWord may grow below: copy what is needed first.
    const int nNode = m_g.m_vecState[std::size_t(nState)].nNode;
    const int nGroup = m_g.m_vecGroup[std::size_t(nNode)];
    const bool bStateful = m_g.kind(nNode) == EKind::Stateful;
    if (bStateful) {
        const int nWords = reachWords(nGroup);
        m_vecAllowed.assign(
            reachOf(m_g.m_vecState[std::size_t(nState)]), reachOf(m_g.m_vecState[std::size_t(nState)]) + nWords);
        reach::drop(m_vecAllowed.data(), m_g.m_vecLocal[std::size_t(nNode)]);
        m_budget.spend(nWords);
    }
    const int nBegin = int(m_g.m_vecChild.size());
    for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
        const int nSrc = plan.vecSrc[std::size_t(e)];
        if (!m_g.follows(nState, nSrc))
            continue;
        if (bStateful && m_g.m_vecGroup[std::size_t(nSrc)] == nGroup) {
            Q_ASSERT(reach::has(m_vecAllowed.data(), m_g.m_vecLocal[std::size_t(nSrc)]));
            reachable(plan, nSrc);
            // R shrinks along every wire inside a group, which keeps the states a DAG.
            Q_ASSERT(reach::count(m_vecSeen.data(), reachWords(nGroup))
                < reach::count(reachOf(m_g.m_vecState[std::size_t(nState)]), reachWords(nGroup)));
            m_g.m_vecChild.push_back(findState(nSrc, m_vecSeen.data()));
        } else {
            m_g.m_vecChild.push_back(enterFrom(nSrc));
        }
    }
    m_g.m_vecState[std::size_t(nState)].nChildBegin = nBegin;
    m_g.m_vecState[std::size_t(nState)].nChildEnd = int(m_g.m_vecChild.size());
    if (!bStateful)
        m_nFreeChildren += m_g.m_vecChild.size() - std::size_t(nBegin);
}

bool CWalkGraphBuilder::discover(const SDiagramArrays& plan)
{
    m_g.m_vecEntry.assign(std::size_t(plan.nNodes), kUnset);
    m_vecLargeSeen.assign(std::size_t(m_g.groupCount()), 0);
    for (const int nRoot : plan.vecRoot)
        if (m_g.kind(nRoot) != EKind::Plain)
            m_vecRootEntry.push_back(enterFrom(nRoot));
    std::size_t nExpanded = 0;
    std::size_t nStatesCharged = 0;
    std::size_t nChildrenCharged = 0;
    std::size_t nWordsCharged = 0;
    // A state costs itself, its reach set's words, its inputs and the reach
    // set of each (expand()); it is stored, and moved when the index doubles.
    // Only the stateful nodes' states count: a free node has one.
    const auto chargeNew = [&] {
        const std::size_t nStates = m_g.m_vecState.size() - m_nFreeStates;
        const std::size_t nChildren = m_g.m_vecChild.size() - m_nFreeChildren;
        const std::int64_t nNewStates = std::int64_t(nStates - nStatesCharged);
        const std::int64_t nNewChildren = std::int64_t(nChildren - nChildrenCharged);
        const std::int64_t nNewWords = std::int64_t(m_g.m_vecWord.size() - nWordsCharged);
        nStatesCharged = nStates;
        nChildrenCharged = nChildren;
        nWordsCharged = m_g.m_vecWord.size();
        const bool bMisses = m_vecSlot.size() * sizeof(SSlot) > CWorkBudget::kCachedBytes;
        const std::int64_t nLookUp = CWorkBudget::kInputWork + (bMisses ? CWorkBudget::kMissWork : 0);
        const std::int64_t nStore = CWorkBudget::kStateWork + (bMisses ? 2 * CWorkBudget::kMissWork : 0);
        return charge(EStage::States, nStore * nNewStates + nLookUp * nNewChildren + nNewWords,
            CWorkBudget::kStateBytes * nNewStates + 4 * nNewChildren + 8 * nNewWords);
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
        const int* pNode = m_g.groupNodes(nGroup);
        for (int i = 0; i < m_g.groupSize(nGroup); ++i) {
            const int nNode = pNode[i];
            for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
                const int nSrc = plan.vecSrc[std::size_t(e)];
                if (m_g.kind(nSrc) == EKind::Plain || m_g.m_vecGroup[std::size_t(nSrc)] == nGroup)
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
    resolveLarge(plan);
    return charge(
        EStage::States, 4 * std::int64_t(m_g.m_vecLargeRef.size()), 4 * std::int64_t(m_g.m_vecLargeRef.size()));
}

void CWalkGraphBuilder::resolveLarge(const SDiagramArrays& plan)
{
    // The inputs of the large groups' nodes, resolved once.
    m_g.m_vecLargeStart.assign(std::size_t(plan.nNodes) + 1, 0);
    for (int nNode = 0; nNode < plan.nNodes; ++nNode) {
        const int nGroup = m_g.m_vecGroup[std::size_t(nNode)];
        m_g.m_vecLargeStart[std::size_t(nNode)] = int(m_g.m_vecLargeRef.size());
        if (nGroup < 0 || !m_vecLargeSeen[std::size_t(nGroup)])
            continue;
        for (int e = plan.vecInStart[std::size_t(nNode)]; e < plan.vecInStart[std::size_t(nNode) + 1]; ++e) {
            const int nSrc = plan.vecSrc[std::size_t(e)];
            if (!m_g.takes(nNode, nSrc))
                continue;
            m_g.m_vecLargeRef.push_back(
                m_g.m_vecGroup[std::size_t(nSrc)] == nGroup ? largeRef(nSrc) : m_g.m_vecEntry[std::size_t(nSrc)]);
        }
    }
    m_g.m_vecLargeStart[std::size_t(plan.nNodes)] = int(m_g.m_vecLargeRef.size());
}

} // namespace blockorder
