// SPDX-License-Identifier: BSD-3-Clause
#include "ReferenceFlow.h"

#include <algorithm>

// Works out reference answers about a block diagram by brute force: shortest path lengths, levels,
// and groups of blocks on common cycles. Each wire gets a flag in m_vecConstrains, parallel to
// m_vecWire, that is false where the delays cover its input port. The flags must be filled before
// paths(true) runs, since it reads them. Levels use just the constraining wires, while groups()
// works on whichever distance matrix it is handed.
CReferenceFlow::CReferenceFlow(std::vector<int> vecRank, std::vector<SWirePlan> vecWire, const SFlowDelays& delays)
    : m_vecRank(std::move(vecRank))
    , m_vecWire(std::move(vecWire))
{
    for (const SWirePlan& wire : m_vecWire)
        m_vecConstrains.push_back(!delays.delays(wire.nDst, wire.nInPort));
    m_dist = paths(true);
    m_reach = paths(false);
}

CReferenceFlow CReferenceFlow::fromDiagram(
    const SDiagram& diagram, const std::vector<bool>& vecWired, const SFlowDelays& delays)
{
    std::vector<int> vecRank(diagram.vecBlock.size(), INT_MAX);
    // Walking backwards lets the first add of a repeated block win: adds 2, 0, 2 give block 2 rank
    // 0 and block 0 rank 1. Blocks not added keep INT_MAX.
    for (int i = int(diagram.vecAdd.size()) - 1; i >= 0; --i)
        vecRank[std::size_t(diagram.vecAdd[std::size_t(i)])] = i;
    std::vector<SWirePlan> vecWire;
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
        if (vecWired[w])
            vecWire.push_back(diagram.vecWire[w]);
    return CReferenceFlow(vecRank, vecWire, delays);
}

std::vector<std::vector<int>> CReferenceFlow::paths(bool bConstraining) const
{
    const std::size_t n = m_vecRank.size();
    // The diagonal starts at kFar rather than 0, so d[b][b] ends below kFar only when b lies on a
    // cycle; groups() relies on this. Twice kFar must fit in an int for the sums below.
    std::vector<std::vector<int>> d(n, std::vector<int>(n, kFar));
    for (std::size_t w = 0; w < m_vecWire.size(); ++w)
        if (!bConstraining || m_vecConstrains[w])
            d[std::size_t(m_vecWire[w].nSrc)][std::size_t(m_vecWire[w].nDst)] = 1;
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
    return d;
}

std::vector<int> CReferenceFlow::levels() const
{
    const int nBlocks = blocks();
    std::vector<int> vecLevel(std::size_t(nBlocks), 0);
    for (int nLevel = 1;; ++nLevel) {
        std::vector<int> vecTake;
        for (int b = 0; b < nBlocks; ++b) {
            if (vecLevel[std::size_t(b)] != 0 || !added(b))
                continue;
            bool bReady = true;
            for (std::size_t w = 0; w < m_vecWire.size(); ++w)
                if (m_vecConstrains[w] && m_vecWire[w].nDst == b && vecLevel[std::size_t(m_vecWire[w].nSrc)] == 0)
                    bReady = false;
            if (bReady)
                vecTake.push_back(b);
        }
        // A round without takers ends the loop; blocks on or behind a constraining cycle keep
        // level 0.
        if (vecTake.empty())
            return vecLevel;
        // Levels are set after the scan, so blocks of one round cannot release each other: wires 0
        // to 1 to 2 give 1, 2, 3.
        for (const int b : vecTake)
            vecLevel[std::size_t(b)] = nLevel;
    }
}

std::vector<std::vector<int>> CReferenceFlow::groups(const std::vector<std::vector<int>>& d) const
{
    std::vector<int> vecByRank;
    for (int b = 0; b < blocks(); ++b)
        if (added(b))
            vecByRank.push_back(b);
    std::sort(vecByRank.begin(), vecByRank.end(),
        [&](int a, int b) { return m_vecRank[std::size_t(a)] < m_vecRank[std::size_t(b)]; });
    std::vector<std::vector<int>> vecGroup;
    std::set<int> setDone;
    for (const int b : vecByRank) {
        if (setDone.count(b) || d[std::size_t(b)][std::size_t(b)] >= kFar)
            continue;
        std::vector<int> vecMembers;
        // Mutual reachability defines a group, listed in rank order.
        for (const int c : vecByRank)
            if (d[std::size_t(b)][std::size_t(c)] < kFar && d[std::size_t(c)][std::size_t(b)] < kFar) {
                vecMembers.push_back(c);
                setDone.insert(c);
            }
        vecGroup.push_back(vecMembers);
    }
    return vecGroup;
}

bool CReferenceFlow::isWire(const SWirePlan& wire, bool bConstraining) const
{
    for (std::size_t w = 0; w < m_vecWire.size(); ++w)
        if (m_vecWire[w].nSrc == wire.nSrc && m_vecWire[w].nDst == wire.nDst && m_vecWire[w].nInPort == wire.nInPort
            && m_vecWire[w].nOutPort == wire.nOutPort)
            return !bConstraining || m_vecConstrains[w];
    return false;
}
