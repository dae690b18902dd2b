// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_BENCH_PLAINWALK_H
#define BLOCKORDER_BENCH_PLAINWALK_H

#include "Diagram.h"

#include <vector>

/**
 * @short The upstream level walk with nothing folded: one visit per
 * chain of inputs, cycles cut by marks on the nodes of the current path
 * instead of copied path lists, an explicit stack, 64-bit levels. The
 * yardstick that the library must never be slower than.
 */
class CPlainWalk
{
public:
    explicit CPlainWalk(const SDiagram& diagram);

    /**
     * @return false when the walk went over @p nBudget visits (0: no limit)
     * or found no root; levels() then holds what it got to.
     */
    bool run(long long nBudget = 0);
    const std::vector<long long>& levels() const { return m_vecLevel; }
    long long visits() const { return m_nVisits; }

private:
    struct SFrame
    {
        int nNode;
        int nEdge;
        long long nLevel;
    };

    std::vector<int> m_vecBlockOf; // node -> block
    std::vector<std::vector<int>> m_vecSrc; // node -> source nodes, ports ascending
    std::vector<int> m_vecRoot;
    std::vector<long long> m_vecLevel; // block -> level
    std::vector<char> m_vecOnPath;
    std::vector<SFrame> m_vecStack;
    long long m_nVisits = 0;
};

#endif // BLOCKORDER_BENCH_PLAINWALK_H
