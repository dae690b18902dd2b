// SPDX-License-Identifier: BSD-3-Clause
// The walk graph's last stage, its second half: the summaries themselves,
// each state's map composed from its inputs', upstream first.
#include "walk/WalkGraphBuilder.h"

#include <QtGlobal>

#include <algorithm>

namespace blockorder {

void CWalkGraphBuilder::stateCoords(int nState, std::vector<int>& vecOut)
{
    // The group's coordinates of nodes outside R are dropped, unless a node
    // in R shares them (a block with several nodes in the group).
    const SState& state = m_g.m_vecState[std::size_t(nState)];
    const int nGroup = m_g.m_vecGroup[std::size_t(state.nNode)];
    const std::vector<int>& vecUp = upCoords(nGroup);
    vecOut.clear();
    if (m_g.kind(state.nNode) != EKind::Stateful) {
        vecOut = vecUp;
        return;
    }
    if (m_vecCoordDrop.size() != std::size_t(m_g.m_nCoords))
        m_vecCoordDrop.assign(std::size_t(m_g.m_nCoords), 0);
    const int* pNode = m_g.groupNodes(nGroup);
    const auto mark = [&](int nNode, char nValue) {
        m_vecCoordDrop[std::size_t(m_g.m_vecBlockCoord[std::size_t(nNode)])] = nValue;
        if (m_vecNodeSnap[std::size_t(nNode)] != kNoCoord)
            m_vecCoordDrop[std::size_t(m_vecNodeSnap[std::size_t(nNode)])] = nValue;
    };
    for (int i = 0; i < m_g.groupSize(nGroup); ++i)
        if (m_g.kind(pNode[i]) == EKind::Stateful && !reach::has(reachOf(state), i))
            mark(pNode[i], 1);
    // A block coordinate that nodes of other groups raise too stays.
    for (int i = 0; i < m_g.groupSize(nGroup); ++i) {
        const int nBlockCoord = m_g.m_vecBlockCoord[std::size_t(pNode[i])];
        if (m_g.kind(pNode[i]) == EKind::Stateful && m_vecCoordShared[std::size_t(nBlockCoord)])
            m_vecCoordDrop[std::size_t(nBlockCoord)] = 0;
    }
    for (int i = 0; i < m_g.groupSize(nGroup); ++i)
        if (m_g.kind(pNode[i]) == EKind::Stateful && reach::has(reachOf(state), i))
            mark(pNode[i], 0);
    for (const int nCoord : vecUp)
        if (!m_vecCoordDrop[std::size_t(nCoord)])
            vecOut.push_back(nCoord);
    for (int i = 0; i < m_g.groupSize(nGroup); ++i)
        if (m_g.kind(pNode[i]) == EKind::Stateful)
            mark(pNode[i], 0);
}

namespace {

// The cells, the row ranges and the coordinates of a summary.
std::int64_t bytesOf(std::int64_t nDim)
{
    return 8 * nDim * (nDim + 1) + 12 * nDim + 96;
}

// Where each of vecFrom's coordinates lies in vecInto, both sorted.
void positions(std::vector<int>& vecAt, const std::vector<int>& vecFrom, const std::vector<int>& vecInto)
{
    vecAt.clear();
    for (const int nCoord : vecFrom)
        vecAt.push_back(int(std::lower_bound(vecInto.begin(), vecInto.end(), nCoord) - vecInto.begin()));
}

} // namespace

bool CWalkGraphBuilder::summarise()
{
    const int nStates = int(m_g.m_vecState.size());
    // The choice's passes over the states and their inputs (choose()), and
    // the handles here; the free nodes' (discover()) are linear, not charged.
    if (!charge(EStage::Summaries,
            CWorkBudget::kStateWork * std::int64_t(std::size_t(nStates) - m_nFreeStates)
                + CWorkBudget::kInputWork * std::int64_t(m_g.m_vecChild.size() - m_nFreeChildren)))
        return false;
    m_g.m_vecSummary.resize(std::size_t(nStates));
    m_g.m_vecShift.assign(std::size_t(nStates), 0);
    countReaders();
    orderMaking();
    for (const int s : m_vecMake)
        if (!makeSummary(s))
            return false;
    m_vecCoordDrop = std::vector<char>();
    m_vecOrder = std::vector<int>();
    m_vecRootEntry = std::vector<int>();
    m_vecLargeExit = std::vector<int>();
    return true;
}

void CWalkGraphBuilder::countReaders()
{
    const int nStates = int(m_g.m_vecState.size());
    // A summary is dropped once the last summary that reads it is made,
    // unless the walk itself applies it.
    m_vecReaders.assign(std::size_t(nStates), 0);
    m_vecKeep.assign(std::size_t(nStates), 0);
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_g.m_vecState[std::size_t(s)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_g.m_vecChild[std::size_t(c)];
            if (nChild < 0 || !m_g.m_vecState[std::size_t(nChild)].bSummary)
                continue;
            if (state.bSummary)
                ++m_vecReaders[std::size_t(nChild)];
            else
                m_vecKeep[std::size_t(nChild)] = 1;
        }
    }
    // The walk starts at the roots' states and enters the states that wires
    // out of large groups lead to; it applies no other summary.
    for (const std::vector<int>* pEntries : {&m_vecRootEntry, &m_vecLargeExit})
        for (const int nEntry : *pEntries)
            if (m_g.m_vecState[std::size_t(nEntry)].bSummary)
                m_vecKeep[std::size_t(nEntry)] = 1;
}

void CWalkGraphBuilder::orderMaking()
{
    const int nStates = int(m_g.m_vecState.size());
    // Made depth first from the summaries that the walk applies, each right
    // after its inputs, so that what a summary reads is freed soon after.
    {
        std::vector<char> vecDone(std::size_t(nStates), 0);
        std::vector<std::pair<int, int>> vecStack; // a state, its next input
        for (const int nStart : m_vecOrder) {
            if (!m_vecKeep[std::size_t(nStart)] || !m_g.m_vecState[std::size_t(nStart)].bSummary
                || vecDone[std::size_t(nStart)])
                continue;
            vecDone[std::size_t(nStart)] = 1;
            vecStack.emplace_back(nStart, m_g.m_vecState[std::size_t(nStart)].nChildBegin);
            while (!vecStack.empty()) {
                std::pair<int, int>& top = vecStack.back();
                if (top.second == m_g.m_vecState[std::size_t(top.first)].nChildEnd) {
                    m_vecMake.push_back(top.first);
                    vecStack.pop_back();
                    continue;
                }
                const int nChild = m_g.m_vecChild[std::size_t(top.second++)];
                Q_ASSERT(nChild >= 0 && m_g.m_vecState[std::size_t(nChild)].bSummary);
                if (vecDone[std::size_t(nChild)])
                    continue;
                vecDone[std::size_t(nChild)] = 1;
                vecStack.emplace_back(nChild, m_g.m_vecState[std::size_t(nChild)].nChildBegin);
            }
        }
    }
}

// A map shared along a chain is freed with its last holder.
void CWalkGraphBuilder::release(int nChild)
{
    if (--m_vecReaders[std::size_t(nChild)] > 0 || m_vecKeep[std::size_t(nChild)])
        return;
    std::shared_ptr<SSummary>& pHeld = m_g.m_vecSummary[std::size_t(nChild)];
    if (pHeld.use_count() == 1)
        m_budget.release(bytesOf(pHeld->map.dim()));
    pHeld.reset();
}

bool CWalkGraphBuilder::refuse(ERefusal eRefusal)
{
    m_g.m_eRefusal = eRefusal;
    m_g.m_vecSummary.clear();
    return false;
}

bool CWalkGraphBuilder::makeSummary(int s)
{
    const SState& state = m_g.m_vecState[std::size_t(s)];
    ++m_g.m_nSummaries;
    const bool bStateful = m_g.kind(state.nNode) == EKind::Stateful;
    // A free node with one input passes on one more than it was reached
    // with and raises nothing itself: the map below it, one higher.
    if (!bStateful && state.nChildEnd - state.nChildBegin == 1) {
        const int nChild = m_g.m_vecChild[std::size_t(state.nChildBegin)];
        Q_ASSERT(nChild >= 0 && m_g.m_vecSummary[std::size_t(nChild)]);
        Q_ASSERT(upCoords(m_g.m_vecGroup[std::size_t(state.nNode)]) == m_g.m_vecSummary[std::size_t(nChild)]->vecCoord);
        m_g.m_vecSummary[std::size_t(s)] = m_g.m_vecSummary[std::size_t(nChild)];
        m_g.m_vecShift[std::size_t(s)] = m_g.m_vecShift[std::size_t(nChild)] + 1;
        release(nChild); // one a free node: linear, not charged
        return true;
    }
    stateCoords(s, m_vecCoord);
    // Finding the coordinates and making the map count too, not only its cells.
    m_budget.spend(CWorkBudget::kSummaryWork + CWorkBudget::kPlaceWork * std::int64_t(m_vecCoord.size())
        + 4 * std::int64_t(m_g.groupSize(m_g.m_vecGroup[std::size_t(state.nNode)])));
    // The map is held from here on, and must fit before it is made.
    const std::int64_t nDim = std::int64_t(m_vecCoord.size());
    if (!charge(EStage::Summaries, 8 * nDim * (nDim + 1), bytesOf(nDim)))
        return refuse(m_g.m_eRefusal);
    auto pSummary = std::make_shared<SSummary>();
    pSummary->map = CMaxPlusMap(int(m_vecCoord.size()));
    CMaxPlusMap& map = pSummary->map;
    int nSnap = -1;
    if (bStateful) {
        // The visit raises its block to T + 1, then notes the level it passes on.
        positions(m_vecAt, {m_g.m_vecBlockCoord[std::size_t(state.nNode)], m_g.snapCoord(state.nNode)}, m_vecCoord);
        const int nBlockAt = m_vecAt[0];
        nSnap = m_vecAt[1];
        map.setCell(nBlockAt, map.paramColumn(), 1);
        if (nSnap != nBlockAt) {
            map.setCell(nSnap, nBlockAt, 0);
            map.setCell(nSnap, map.paramColumn(), 1);
        }
    }
    for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
        const int nChild = m_g.m_vecChild[std::size_t(c)];
        const SSummary& child = *m_g.m_vecSummary[std::size_t(nChild)];
        positions(m_vecAt, child.vecCoord, m_vecCoord);
        // A binary search per coordinate, and the product, charged before it is made.
        const std::int64_t nProduct = map.productWork(child.map, m_vecAt, bStateful ? nSnap : -1);
        if (!charge(EStage::Summaries, CWorkBudget::kPlaceWork * std::int64_t(m_vecAt.size()) + nProduct))
            return refuse(m_g.m_eRefusal);
        const std::int64_t nShift = m_g.m_vecShift[std::size_t(nChild)];
        const std::int64_t nWorkBefore = map.work();
        const bool bFits = bStateful ? map.thenWithSnapshot(child.map, m_vecAt, nSnap, nShift, &m_vecRows)
                                     : map.thenShifted(child.map, m_vecAt, nShift, &m_vecRows);
        if (!bFits)
            return refuse(ERefusal::OutOfRange);
        Q_ASSERT(map.work() - nWorkBefore == nProduct);
        Q_UNUSED(nWorkBefore);
        release(nChild);
    }
    pSummary->vecCoord = m_vecCoord;
    m_g.m_vecSummary[std::size_t(s)] = std::move(pSummary);
    return true;
}

void CWalkGraphBuilder::makeVisits()
{
    m_g.m_vecVisit.reserve(m_g.m_vecState.size());
    for (const SState& state : m_g.m_vecState) {
        const bool bStateful = m_g.kind(state.nNode) == EKind::Stateful;
        m_g.m_vecVisit.push_back({state.nChildBegin, state.nChildEnd,
            state.bSummary  ? kSummaryVisit
                : bStateful ? m_g.blockCoord(state.nNode)
                            : kNoCoord,
            bStateful ? m_g.snapCoord(state.nNode) : kNoCoord});
    }
}

} // namespace blockorder
