// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_REFERENCEFLOW_H
#define BLOCKORDER_TESTS_REFERENCEFLOW_H

// The dataflow order as plainly as it goes, for tests and the fuzz target
// to compare the library with: the block graph of the wires the tree kept,
// levels taken round by round (Kahn's generations, nothing tuned), loops
// and shortest cycles by Floyd-Warshall. Blocks are indices.

#include "Diagram.h"

#include <climits>
#include <set>
#include <utility>
#include <vector>

/** @short Which inputs do not feed through: whole blocks, or single ports. */
struct SFlowDelays
{
    std::set<int> setBlock;
    std::set<std::pair<int, int>> setPort;
    bool delays(int nBlock, int nPort) const { return setBlock.count(nBlock) || setPort.count({nBlock, nPort}); }
};

class CReferenceFlow
{
public:
    static constexpr int kFar = INT_MAX / 4;

    /**
     * @param vecRank block -> position of its first AddNode, INT_MAX for a block never added.
     * @param vecWire the wires the tree kept (AddConnnection returned true).
     */
    CReferenceFlow(std::vector<int> vecRank, std::vector<SWirePlan> vecWire, const SFlowDelays& delays);

    /** @short From a diagram's calls and what each AddConnnection returned. */
    static CReferenceFlow fromDiagram(
        const SDiagram& diagram, const std::vector<bool>& vecWired, const SFlowDelays& delays);

    int blocks() const { return int(m_vecRank.size()); }
    bool added(int b) const { return m_vecRank[std::size_t(b)] != INT_MAX; }
    const std::vector<int>& ranks() const { return m_vecRank; }
    const std::vector<SWirePlan>& wires() const { return m_vecWire; }
    bool constrains(std::size_t nWire) const { return m_vecConstrains[nWire]; }

    /** @short Levels by rounds: a round takes every block whose constraining sources are all levelled. */
    std::vector<int> levels() const;
    /** @short Blocks that reach each other along constraining wires, with a cycle: by first add, each by first add. */
    std::vector<std::vector<int>> algebraicGroups() const { return groups(m_dist); }
    /** @short The same along any wires: the feedback loops as the dataflow order sees them. */
    std::vector<std::vector<int>> loopGroups() const { return groups(m_reach); }
    /** @short The length of a shortest cycle through @p b along constraining wires (or any), kFar for none. */
    int cycleThrough(int b, bool bConstraining) const
    {
        return (bConstraining ? m_dist : m_reach)[std::size_t(b)][std::size_t(b)];
    }
    /** @short Whether @p wire is a kept wire (a constraining one when asked). */
    bool isWire(const SWirePlan& wire, bool bConstraining) const;

private:
    std::vector<std::vector<int>> paths(bool bConstraining) const;
    std::vector<std::vector<int>> groups(const std::vector<std::vector<int>>& d) const;

    std::vector<int> m_vecRank;
    std::vector<SWirePlan> m_vecWire;
    std::vector<bool> m_vecConstrains;
    std::vector<std::vector<int>> m_dist; // constraining wires: shortest path lengths
    std::vector<std::vector<int>> m_reach; // any wire
};

#endif // BLOCKORDER_TESTS_REFERENCEFLOW_H
