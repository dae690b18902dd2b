// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_BLOCKWEIGHTS_H
#define BLOCKORDER_BLOCKWEIGHTS_H

// What a host says about each block beyond its wiring, by the record's
// block numbers: its priority (where the data flow leaves a choice, the
// smaller runs first; 0 when never set) and its cost (the time it takes;
// 1 when never set). Its revisions tell when a sequence (which depends on
// the priorities only) or a schedule made with them is out of date.

#include <cstdint>
#include <vector>

namespace blockorder {

class CBlockWeights
{
public:
    /** @short Sets block @p nBlock's priority; may throw, then nothing changed. */
    void setPriority(int nBlock, int nPriority)
    {
        grow(m_vecSet, nBlock, 0); // first: grown alone, it says nothing
        grow(m_vecPriority, nBlock, 0);
        m_vecPriority[std::size_t(nBlock)] = nPriority;
        m_vecSet[std::size_t(nBlock)] |= kPriority;
        ++m_nRevision;
        ++m_nPriorityRevision;
    }
    /** @short Sets block @p nBlock's cost, at least 0; may throw, then nothing changed. */
    void setCost(int nBlock, int nCost)
    {
        grow(m_vecSet, nBlock, 0);
        grow(m_vecCost, nBlock, 1);
        m_vecCost[std::size_t(nBlock)] = nCost;
        m_vecSet[std::size_t(nBlock)] |= kCost;
        ++m_nRevision;
    }

    /** @short Forgets block @p nBlock's priority and cost, as for a removed block; never allocates. */
    void clearBlock(int nBlock)
    {
        if (std::size_t(nBlock) >= m_vecSet.size() || m_vecSet[std::size_t(nBlock)] == 0)
            return;
        if (std::size_t(nBlock) < m_vecPriority.size())
            m_vecPriority[std::size_t(nBlock)] = 0;
        if (std::size_t(nBlock) < m_vecCost.size())
            m_vecCost[std::size_t(nBlock)] = 1;
        m_vecSet[std::size_t(nBlock)] = 0;
        ++m_nRevision;
        ++m_nPriorityRevision;
    }

    /**
     * @short The same weights with each block @p b numbered
     * @p vecNewBlock[b] (blocks at -1 have none), as setting them again
     * makes them, at a revision past every one of these. May throw; these
     * stay as they are.
     */
    CBlockWeights renumbered(const std::vector<int>& vecNewBlock) const
    {
        CBlockWeights fresh;
        for (std::size_t b = 0; b < m_vecSet.size(); ++b) {
            const int nNew = vecNewBlock[b];
            if (nNew >= 0 && (m_vecSet[b] & kPriority) != 0)
                fresh.setPriority(nNew, m_vecPriority[b]);
            if (nNew >= 0 && (m_vecSet[b] & kCost) != 0)
                fresh.setCost(nNew, m_vecCost[b]);
        }
        fresh.m_nRevision = m_nRevision + 1;
        fresh.m_nPriorityRevision = m_nPriorityRevision + 1;
        return fresh;
    }

    int priority(int nBlock) const
    {
        return std::size_t(nBlock) < m_vecPriority.size() ? m_vecPriority[std::size_t(nBlock)] : 0;
    }
    int cost(int nBlock) const { return std::size_t(nBlock) < m_vecCost.size() ? m_vecCost[std::size_t(nBlock)] : 1; }

    /** @short Whether any priority was set: without, the order is the add order's. */
    bool hasPriorities() const { return !m_vecPriority.empty(); }
    /** @short Whether any cost was set: without, every block costs 1. */
    bool hasCosts() const { return !m_vecCost.empty(); }

    void clear()
    {
        m_vecPriority.clear();
        m_vecCost.clear();
        m_vecSet.clear();
        ++m_nRevision;
        ++m_nPriorityRevision;
    }

    /** @short A number that changes with every change. */
    std::uint64_t revision() const { return m_nRevision; }
    /** @short One that changes with every change but of a cost alone: the sequence does not depend on costs. */
    std::uint64_t priorityRevision() const { return m_nPriorityRevision; }

private:
    static constexpr char kPriority = 1;
    static constexpr char kCost = 2;

    template <typename T>
    static void grow(std::vector<T>& vec, int nBlock, typename std::vector<T>::value_type nDefault)
    {
        if (std::size_t(nBlock) >= vec.size())
            vec.resize(std::size_t(nBlock) + 1, nDefault);
    }

    std::vector<int> m_vecPriority; // block -> priority; empty while none was set
    std::vector<int> m_vecCost; // block -> cost; empty while none was set
    std::vector<char> m_vecSet; // block -> which of the two the host set
    std::uint64_t m_nRevision = 0;
    std::uint64_t m_nPriorityRevision = 0;
};

} // namespace blockorder

#endif // BLOCKORDER_BLOCKWEIGHTS_H
