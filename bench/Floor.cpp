// SPDX-License-Identifier: BSD-3-Clause
#include "Floor.h"

#include <algorithm>

// Turns the wires into a target list per source block, from which run() computes longest-path
// levels starting at 1. Repeated wires stay as separate entries, which is harmless to the order
// because run() counts and releases each of them. The level list is empty until run() has been
// called.
CFloorPass::CFloorPass(const SDiagram& diagram)
    : m_vecTargets(diagram.vecBlock.size())
{
    for (const SWirePlan& wire : diagram.vecWire)
        m_vecTargets[std::size_t(wire.nSrc)].push_back(wire.nDst);
}

int CFloorPass::run()
{
    const std::size_t nBlocks = m_vecTargets.size();
    m_vecPending.assign(nBlocks, 0);
    m_vecLevel.assign(nBlocks, 1);
    m_vecQueue.clear();
    for (const std::vector<int>& targets : m_vecTargets)
        for (const int nTarget : targets)
            ++m_vecPending[std::size_t(nTarget)];
    for (std::size_t b = 0; b < nBlocks; ++b)
        if (m_vecPending[b] == 0)
            m_vecQueue.push_back(int(b));
    int nMax = 0;
    // Blocks on a loop, or downstream of one, are never queued, so they do not count towards the
    // returned maximum.
    for (std::size_t nHead = 0; nHead < m_vecQueue.size(); ++nHead) {
        const int nBlock = m_vecQueue[nHead];
        const int nLevel = m_vecLevel[std::size_t(nBlock)];
        nMax = std::max(nMax, nLevel);
        for (const int nTarget : m_vecTargets[std::size_t(nBlock)]) {
            int& nTargetLevel = m_vecLevel[std::size_t(nTarget)];
            nTargetLevel = std::max(nTargetLevel, nLevel + 1);
            if (--m_vecPending[std::size_t(nTarget)] == 0)
                m_vecQueue.push_back(nTarget);
        }
    }
    return nMax;
}
