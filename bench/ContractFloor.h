// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_BENCH_CONTRACTFLOOR_H
#define BLOCKORDER_BENCH_CONTRACTFLOOR_H

#include "Diagram.h"

#include <vector>

class CBlock;
class CDiagramHost;

/**
 * @short What any check must do, done as tightly as it can be: the
 * connection check's calls on every block (type comparisons, the
 * measurement point's property, the port count, in the check's order), the
 * levels on CSR arrays, and one level store per block.
 *
 * The levels come from a Kahn longest-path pass (acyclic diagrams), or from
 * the plain upstream walk with marks on the path (diagrams with loops; one
 * node per block).
 */
class CContractFloor
{
public:
    enum class ELevels { Kahn, PlainWalk };

    /**
     * @param pDelayed for Kahn: per block, whether its inputs do not feed
     *        through, so that wires into it do not constrain the levels
     *        (the dataflow order); null for none.
     */
    CContractFloor(const SDiagram& diagram, const CDiagramHost& host, ELevels eLevels,
        const std::vector<char>* pDelayed = nullptr);

    /** @return whether every block passed the calls' checks. */
    bool run();

private:
    void kahn();
    void walk();

    ELevels m_eLevels;
    std::vector<CBlock*> m_vecBlock;
    std::vector<int> m_vecWired; // block -> wired inputs
    std::vector<int> m_vecOutStart; // block -> its targets in m_vecOut (Kahn)
    std::vector<int> m_vecOut;
    std::vector<int> m_vecInStart; // block -> its sources in m_vecIn, ports ascending (walk)
    std::vector<int> m_vecIn;
    std::vector<int> m_vecRoot;
    std::vector<int> m_vecInDegree;
    std::vector<int> m_vecPending;
    std::vector<int> m_vecQueue;
    std::vector<long long> m_vecLevel;
    std::vector<char> m_vecOnPath;
    struct SFrame
    {
        int nNode;
        int nEdge;
        long long nLevel;
    };
    std::vector<SFrame> m_vecStack;
};

#endif // BLOCKORDER_BENCH_CONTRACTFLOOR_H
