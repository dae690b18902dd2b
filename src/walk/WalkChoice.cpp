// SPDX-License-Identifier: BSD-3-Clause
// The walk graph's last stage, its first half: which states get a summary,
// where that is cheaper than walking them, weighed before either is spent.
#include "walk/WalkGraphBuilder.h"

#include <QtGlobal>

#include <algorithm>

namespace blockorder {

namespace {

constexpr std::uint64_t kCostCap = std::uint64_t(1) << 60;

std::uint64_t addCost(std::uint64_t a, std::uint64_t b)
{
    return std::min(kCostCap, a + b);
}

} // namespace

// ---------------------------------------------------------------------------
//  Which states get a summary
// ---------------------------------------------------------------------------

void CWalkGraphBuilder::choose(ESummaries eSummaries)
{
    m_vecOwnCoords.assign(std::size_t(m_g.groupCount()), 0);
    for (int g = 0; g < m_g.groupCount(); ++g)
        for (int i = 0; i < m_g.groupSize(g); ++i) {
            const int nNode = m_g.groupNodes(g)[i];
            if (m_g.kind(nNode) == EKind::Stateful)
                m_vecOwnCoords[std::size_t(g)] += m_vecNodeSnap[std::size_t(nNode)] != kNoCoord ? 2 : 1;
        }
    orderStates();
    const std::vector<std::uint64_t> vecVisits = countVisits();
    wantWide(eSummaries, vecVisits);
    pickSummaries(eSummaries, vecVisits);
    weigh(eSummaries, vecVisits);
}

void CWalkGraphBuilder::weigh(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits)
{
    // Both ways, before either is taken: the walk over states with no
    // summary makes one visit per entry of a state, known exactly unless a
    // large group's exits are among them; making the summaries costs at
    // most, per input, a product of its map's rows with the child's (dim
    // rows of dim + 1 cells, for up to dim + 1 cells each), and about half
    // that as measured. A visit over states costs about two of the pass's
    // kStepWork.
    const std::uint64_t nStep = std::uint64_t(CWorkBudget::kStepWork);
    std::uint64_t nVisits = 0;
    for (const std::uint64_t n : vecVisits)
        nVisits = addCost(nVisits, n);
    m_nStateWalkWork = nVisits >= kCostCap / nStep ? -1 : std::int64_t(nVisits * nStep);
    if (eSummaries != ESummaries::WhereCheaper || m_nStateWalkWork < 0
        || m_nStateWalkWork > m_budget.limits().nMaxWork - m_budget.work())
        return;
    double nBound = 0;
    for (const SState& state : m_g.m_vecState) {
        if (!state.bSummary)
            continue;
        const int nGroup = m_g.m_vecGroup[std::size_t(state.nNode)];
        const double nOwn = m_vecOwnCoords[std::size_t(nGroup)];
        const double nInR = state.nReach < 0 ? 0 : reach::count(reachOf(state), reachWords(nGroup));
        const double nDim = double(upCoords(nGroup).size()) - nOwn + nOwn * nInR / m_g.groupSize(nGroup) + 1;
        const double nInputs = state.nChildEnd - state.nChildBegin;
        nBound += nInputs * (nDim + 3) * nDim * (nDim + 1) + 8 * nDim * (nDim + 1) + double(CWorkBudget::kSummaryWork)
            + double(CWorkBudget::kPlaceWork) * nDim * (1 + nInputs);
    }
    if (nBound / 2 > 2 * double(m_nStateWalkWork))
        dropSummaries();
}

void CWalkGraphBuilder::dropSummaries()
{
    for (SState& state : m_g.m_vecState)
        state.bSummary = false;
    m_g.m_vecSummary.clear();
    m_g.m_nSummaries = 0;
    m_g.m_bSummariesDropped = true;
}

void CWalkGraphBuilder::orderStates()
{
    // Children before parents: across groups upstream first, within a group
    // by the size of R, which shrinks along every wire inside the group.
    const int nStates = int(m_g.m_vecState.size());
    std::vector<std::pair<std::uint64_t, int>> vecKeyed(static_cast<std::size_t>(nStates));
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_g.m_vecState[std::size_t(s)];
        const int nGroup = m_g.m_vecGroup[std::size_t(state.nNode)];
        const int nCount = state.nReach < 0 ? 0 : reach::count(reachOf(state), reachWords(nGroup));
        vecKeyed[std::size_t(s)] = {(std::uint64_t(nGroup) << 32) | std::uint64_t(nCount), s};
    }
    std::sort(vecKeyed.begin(), vecKeyed.end());
    std::vector<int> vecOrder(static_cast<std::size_t>(nStates));
    for (int s = 0; s < nStates; ++s)
        vecOrder[std::size_t(s)] = vecKeyed[std::size_t(s)].second;
    m_vecOrder = std::move(vecOrder);
}

std::vector<std::uint64_t> CWalkGraphBuilder::countVisits() const
{
    const int nStates = int(m_g.m_vecState.size());
    const std::vector<int>& vecOrder = m_vecOrder;
#ifndef QT_NO_DEBUG
    // Children before parents, which the passes below rely on.
    std::vector<int> vecAt(std::size_t(nStates), 0);
    for (int i = 0; i < nStates; ++i)
        vecAt[std::size_t(vecOrder[std::size_t(i)])] = i;
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_g.m_vecState[std::size_t(s)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_g.m_vecChild[std::size_t(c)];
            Q_ASSERT(nChild < 0 || vecAt[std::size_t(nChild)] < vecAt[std::size_t(s)]);
        }
    }
#endif
    // How often the walk would visit each state, parents first. Wires out
    // of a large group are taken once per visit of their node there, which
    // is not known here: counted as often.
    std::vector<std::uint64_t> vecVisits(std::size_t(nStates), 0);
    for (const int nRoot : m_vecRootEntry)
        vecVisits[std::size_t(nRoot)] = 1;
    for (const int nExit : m_vecLargeExit)
        vecVisits[std::size_t(nExit)] = kCostCap;
    for (auto it = vecOrder.rbegin(); it != vecOrder.rend(); ++it) {
        const SState& state = m_g.m_vecState[std::size_t(*it)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_g.m_vecChild[std::size_t(c)];
            if (nChild >= 0)
                vecVisits[std::size_t(nChild)] = addCost(vecVisits[std::size_t(nChild)], vecVisits[std::size_t(*it)]);
        }
    }
    return vecVisits;
}

void CWalkGraphBuilder::wantWide(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits)
{
    const int nStates = int(m_g.m_vecState.size());
    // A group walked with path marks that one state enters often is better
    // walked over states, where its entries can be summarised; with a
    // summary wherever one can be, every group is.
    const std::uint64_t nOften = eSummaries == ESummaries::Everywhere ? 1 : kWideEntries;
    std::vector<std::uint64_t> vecEnters;
    for (int s = 0; s < nStates; ++s) {
        const SState& state = m_g.m_vecState[std::size_t(s)];
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_g.m_vecChild[std::size_t(c)];
            if (nChild >= 0 || vecVisits[std::size_t(s)] < nOften)
                continue;
            if (vecEnters.empty())
                vecEnters.assign(std::size_t(m_g.groupCount()), 0);
            vecEnters[std::size_t(m_g.m_vecGroup[std::size_t(largeNode(nChild))])] = vecVisits[std::size_t(s)];
        }
    }
    if (!vecEnters.empty()) {
        m_vecWideWanted.assign(std::size_t(m_g.groupCount()), 0);
        for (int g = 0; g < m_g.groupCount(); ++g)
            m_vecWideWanted[std::size_t(g)] =
                char(!m_g.isLargeGroup(g) ? m_g.groupSize(g) > kMaxSmallGroup : vecEnters[std::size_t(g)] > 0);
    }
}

void CWalkGraphBuilder::pickSummaries(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits)
{
    const int nStates = int(m_g.m_vecState.size());
    const std::vector<int>& vecOrder = m_vecOrder;
    // One visit walked costs its visits below; one applied through a
    // summary costs dim^2, and making the summary (inputs + 1) * dim^3.
    // Cells are counted a quarter, as their loops run four at a time.
    const auto mul = [](std::uint64_t a, std::uint64_t b) { return (b != 0 && a > kCostCap / b) ? kCostCap : a * b; };
    std::vector<std::uint64_t> vecCost(std::size_t(nStates), 0); // one visit, given the choices below it
    for (const int s : vecOrder) {
        SState& state = m_g.m_vecState[std::size_t(s)];
        const int nGroup = m_g.m_vecGroup[std::size_t(state.nNode)];
        std::uint64_t nWalk = 1;
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c) {
            const int nChild = m_g.m_vecChild[std::size_t(c)];
            nWalk = addCost(nWalk, nChild < 0 ? kCostCap : vecCost[std::size_t(nChild)]);
        }
        std::uint64_t nCost = nWalk;
        if (!upLarge(nGroup)) {
            // Its own group's coordinates only for the nodes in R (stateCoords()).
            const std::uint64_t nOwn = std::uint64_t(m_vecOwnCoords[std::size_t(nGroup)]);
            const std::uint64_t nDim = upCoords(nGroup).size() - nOwn
                + nOwn * std::uint64_t(state.nReach < 0 ? 0 : reach::count(reachOf(state), reachWords(nGroup)))
                    / std::uint64_t(m_g.groupSize(nGroup))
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
        const SState& state = m_g.m_vecState[std::size_t(*it)];
        if (!state.bSummary)
            continue;
        for (int c = state.nChildBegin; c < state.nChildEnd; ++c)
            m_g.m_vecState[std::size_t(m_g.m_vecChild[std::size_t(c)])].bSummary = true;
    }
}

} // namespace blockorder
