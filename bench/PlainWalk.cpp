// SPDX-License-Identifier: BSD-3-Clause
#include "PlainWalk.h"

#include <algorithm>
#include <map>

// Builds a graph of nodes, one per entry in vecAdd, and walks it upstream to find block levels. A
// block added twice has two nodes with separate inputs but one shared level. The constructor
// settles which nodes each wire joins and which are roots; run() then follows every chain of
// inputs from those roots, until done or over budget.
CPlainWalk::CPlainWalk(const SDiagram& diagram)
    : m_vecBlockOf(diagram.vecAdd)
    , m_vecLevel(diagram.vecBlock.size(), 0)
{
    const std::size_t nNodes = m_vecBlockOf.size();
    std::vector<std::map<int, int>> vecInput(nNodes);
    for (const SWirePlan& wire : diagram.vecWire) {
        // The tie-break of the list walk: the last node of each block up to
        // the first point where both have been seen.
        int nDst = -1;
        int nSrc = -1;
        // With blocks added as A, A, B, a wire from A to B takes the second A; with A, B, A the
        // scan stops at B and takes the first. A wire to a block that was not added is dropped.
        for (std::size_t n = 0; n < nNodes; ++n) {
            if (m_vecBlockOf[n] == wire.nDst)
                nDst = int(n);
            if (m_vecBlockOf[n] == wire.nSrc)
                nSrc = int(n);
            if (nDst >= 0 && nSrc >= 0)
                break;
        }
        if (nDst >= 0 && nSrc >= 0)
            vecInput[std::size_t(nDst)].emplace(wire.nInPort, nSrc);
    }
    m_vecSrc.resize(nNodes);
    std::vector<char> vecFeeds(diagram.vecBlock.size(), 0);
    for (std::size_t n = 0; n < nNodes; ++n)
        for (const auto& entry : vecInput[n]) {
            m_vecSrc[n].push_back(entry.second);
            vecFeeds[std::size_t(m_vecBlockOf[std::size_t(entry.second)])] = 1;
        }
    // Feeding is judged per block, so a node is no root if any node of its block is a source.
    for (std::size_t n = 0; n < nNodes; ++n)
        if (!vecFeeds[std::size_t(m_vecBlockOf[n])])
            m_vecRoot.push_back(int(n));
    m_vecOnPath.assign(nNodes, 0);
}

bool CPlainWalk::run(long long nBudget)
{
    std::fill(m_vecLevel.begin(), m_vecLevel.end(), 0);
    for (const int nRoot : m_vecRoot)
        m_vecLevel[std::size_t(m_vecBlockOf[std::size_t(nRoot)])] = 1;
    m_nVisits = 0;
    long long nMax = 0;
    const auto visit = [&](int nNode, long long nFrom) {
        // Counted before the path check, so visits cut at a loop use up budget too.
        ++m_nVisits;
        if (m_vecOnPath[std::size_t(nNode)])
            return;
        long long& nLevel = m_vecLevel[std::size_t(m_vecBlockOf[std::size_t(nNode)])];
        nLevel = std::max(nLevel, nFrom + 1);
        nMax = std::max(nMax, nLevel);
        m_vecOnPath[std::size_t(nNode)] = 1;
        // The frame carries the block's highest level so far, which may exceed the length of the
        // current path.
        m_vecStack.push_back({nNode, 0, nLevel});
    };
    for (const int nRoot : m_vecRoot) {
        visit(nRoot, 0);
        while (!m_vecStack.empty()) {
            if (nBudget > 0 && m_nVisits > nBudget) {
                // Marks and stack are cleared so that a later run() does not take leftover nodes
                // for loops.
                for (const SFrame& frame : m_vecStack)
                    m_vecOnPath[std::size_t(frame.nNode)] = 0;
                m_vecStack.clear();
                return false;
            }
            SFrame& frame = m_vecStack.back();
            const std::vector<int>& vecSrc = m_vecSrc[std::size_t(frame.nNode)];
            if (frame.nEdge == int(vecSrc.size())) {
                m_vecOnPath[std::size_t(frame.nNode)] = 0;
                m_vecStack.pop_back();
                continue;
            }
            const int nSrc = vecSrc[std::size_t(frame.nEdge++)];
            visit(nSrc, frame.nLevel);
        }
    }
    for (std::size_t n = 0; n < m_vecBlockOf.size(); ++n) {
        long long& nLevel = m_vecLevel[std::size_t(m_vecBlockOf[n])];
        nLevel = nMax + 1 - nLevel;
    }
    return !m_vecRoot.empty();
}
