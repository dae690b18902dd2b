// SPDX-License-Identifier: BSD-3-Clause
// Longest-path levels of an acyclic graph kept up through edits, so that an
// edit costs the levels it changes rather than a pass over the graph.
#ifndef BLOCKORDER_LEVELMEND_H
#define BLOCKORDER_LEVELMEND_H

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace blockorder {

/**
 * @short Levels of an acyclic graph, each node one above the highest of its
 * determiners (1 with none), mended where an edit changes them.
 *
 * The caller tells the graph by two visits: determiners(x, f) calls f with
 * each node whose level x's level is made from, dependents(x, f) with each
 * node whose level is made from x's (a node more than once is harmless).
 *
 * The nodes an edit may change are taken in ascending old level: a
 * determiner's old level is below its dependent's, so every determiner that
 * changes is final before the dependent is computed again, and each node
 * is computed once. A removal only lowers levels, an added edge only raises
 * them; a changed node that determines the added edge's other end means
 * the edge closed a cycle. Then, or when a mend would visit more than its
 * budget, the levels are given up (the caller makes them afresh, as it
 * would without them): a mend is exact or none.
 *
 * Room is made ahead (reserve()), so that a mend never allocates; a count
 * of the nodes per level keeps the highest level at hand, and the nodes
 * that may fall wait in a bucket per level. Level 0 marks a
 * node that has none (removed).
 */
class CLevelMend
{
public:
    /** @short Whether the levels are those of the graph at revision @p nRevision of its owner. */
    bool current(std::uint64_t nRevision) const { return m_bCurrent && m_nRevision == nRevision; }
    /** @short The levels are those of the graph at @p nRevision, after a mend. */
    void at(std::uint64_t nRevision) { m_nRevision = nRevision; }
    /** @short Gives the levels up; the room stays. */
    void drop() { m_bCurrent = false; }

    /**
     * @short Takes the levels of @p nNodes nodes, as @p level(n) gives them
     * (0 for a node without), at @p nRevision. May throw; then none are held.
     */
    template <typename FLevel> void adopt(std::size_t nNodes, FLevel level, std::uint64_t nRevision)
    {
        m_bCurrent = false;
        m_vecLevel.clear();
        m_vecCount.clear();
        reserve(nNodes);
        m_nMax = 0;
        for (std::size_t n = 0; n < nNodes; ++n) {
            const int nLevel = level(n);
            Q_ASSERT(nLevel >= 0 && std::size_t(nLevel) <= nNodes);
            m_vecLevel.push_back(nLevel);
            ++m_vecCount[std::size_t(nLevel)];
            m_nMax = std::max(m_nMax, nLevel);
        }
        m_vecQueued.assign(nNodes, 0);
        m_bCurrent = true;
        m_nRevision = nRevision;
    }

    /** @short Room for @p nNodes nodes in all; may throw, then nothing changed. */
    void reserve(std::size_t nNodes)
    {
        // No level exceeds the number of nodes.
        if (m_vecCount.size() < nNodes + 2) {
            const std::size_t nRoom = std::max(nNodes + 2, 2 * m_vecCount.size());
            std::vector<int> vecCount(m_vecCount);
            vecCount.resize(nRoom, 0);
            std::vector<int> vecBucket(nRoom, -1);
            m_vecLevel.reserve(nRoom);
            m_vecQueued.reserve(nRoom);
            m_vecNextQueued.resize(nRoom, -1);
            Q_ASSERT(m_nQueued == 0);
            m_vecCount.swap(vecCount);
            m_vecBucket.swap(vecBucket);
        }
    }

    /** @short Appends a node with nothing to determine it: level 1. Needs reserve() first. */
    void addNode()
    {
        Q_ASSERT(m_vecLevel.size() + 2 <= m_vecCount.size() && m_vecLevel.size() < m_vecLevel.capacity());
        m_vecLevel.push_back(1);
        m_vecQueued.push_back(0);
        ++m_vecCount[1];
        m_nMax = std::max(m_nMax, 1);
    }
    /** @short Node @p nNode has no level any more. */
    void removeNode(int nNode) { setLevel(nNode, 0); }

    std::size_t size() const { return m_vecLevel.size(); }
    int level(int nNode) const { return m_vecLevel[std::size_t(nNode)]; }
    int maxLevel() const { return m_nMax; }

    /** @short Node @p nNode may change: its determiners did. Taken by relevelled(). */
    void mayChange(int nNode)
    {
        char& bQueued = m_vecQueued[std::size_t(nNode)];
        const int nLevel = m_vecLevel[std::size_t(nNode)];
        if (bQueued || nLevel == 0)
            return;
        bQueued = 1;
        // A bucket per old level, taken in ascending order.
        m_vecNextQueued[std::size_t(nNode)] = m_vecBucket[std::size_t(nLevel)];
        m_vecBucket[std::size_t(nLevel)] = nNode;
        m_nLowBucket = std::min(m_nLowBucket, nLevel);
        ++m_nQueued;
    }

    /**
     * @short Computes again the nodes given to mayChange() and those that
     * change with them, visiting at most about @p nBudget edges, which it
     * counts down by those it visited. After an
     * added edge, @p nOtherEnd is the end that is not the node given: if a
     * changed node determines it, the edge closed a cycle.
     * @return false when the edge closed a cycle or the budget ran out: the
     *         levels are given up.
     */
    template <typename FDeterminers, typename FDependents>
    bool relevelled(FDeterminers determiners, FDependents dependents, std::int64_t& nBudget, int nOtherEnd = -1)
    {
        bool bCycle = false;
        while (m_nQueued > 0 && !bCycle && nBudget >= 0) {
            while (m_vecBucket[std::size_t(m_nLowBucket)] < 0)
                ++m_nLowBucket;
            const int nNode = m_vecBucket[std::size_t(m_nLowBucket)];
            m_vecBucket[std::size_t(m_nLowBucket)] = m_vecNextQueued[std::size_t(nNode)];
            --m_nQueued;
            m_vecQueued[std::size_t(nNode)] = 0;
            const int nOld = m_vecLevel[std::size_t(nNode)];
            if (nOld == 0)
                continue; // removed since it was queued
            Q_ASSERT(nOld == m_nLowBucket); // unchanged while queued
            int nLevel = 1;
            determiners(nNode, [&](int nFrom) {
                --nBudget;
                nLevel = std::max(nLevel, m_vecLevel[std::size_t(nFrom)] + 1);
            });
            // A level beyond the number of nodes can only come from a cycle.
            if (nLevel == nOld || std::size_t(nLevel) + 2 > m_vecCount.size()) {
                bCycle = nLevel != nOld;
                continue;
            }
            setLevel(nNode, nLevel);
            dependents(nNode, [&](int nTo) {
                --nBudget;
                // Without a cycle a dependent lies above every level taken
                // so far, so the low bucket only rises.
                bCycle = bCycle || nTo == nOtherEnd || m_vecLevel[std::size_t(nTo)] <= nOld;
                if (!bCycle)
                    mayChange(nTo);
            });
        }
        if (bCycle || nBudget < 0) {
            giveUp();
            return false;
        }
        m_nLowBucket = std::numeric_limits<int>::max();
        return true;
    }

    /** @short Node numbers closed up: node n is now @p vecNew[n], or gone at -1 (with level 0). */
    void renumber(const std::vector<int>& vecNew)
    {
        Q_ASSERT(vecNew.size() == m_vecLevel.size() && m_nQueued == 0);
        std::size_t nKept = 0;
        for (std::size_t n = 0; n < vecNew.size(); ++n) {
            if (vecNew[n] < 0) {
                Q_ASSERT(m_vecLevel[n] == 0);
                continue;
            }
            Q_ASSERT(std::size_t(vecNew[n]) == nKept);
            m_vecLevel[nKept++] = m_vecLevel[n];
        }
        m_vecLevel.resize(nKept);
        m_vecQueued.resize(nKept);
    }

private:
    void setLevel(int nNode, int nLevel)
    {
        int& nAt = m_vecLevel[std::size_t(nNode)];
        --m_vecCount[std::size_t(nAt)];
        ++m_vecCount[std::size_t(nLevel)];
        nAt = nLevel;
        if (nLevel > m_nMax)
            m_nMax = nLevel;
        while (m_nMax > 0 && m_vecCount[std::size_t(m_nMax)] == 0)
            --m_nMax;
    }

    void giveUp()
    {
        for (; m_nQueued > 0; ++m_nLowBucket)
            for (int n = m_vecBucket[std::size_t(m_nLowBucket)]; n >= 0; n = m_vecNextQueued[std::size_t(n)]) {
                m_vecQueued[std::size_t(n)] = 0;
                --m_nQueued;
            }
        std::fill(m_vecBucket.begin(), m_vecBucket.end(), -1);
        m_nLowBucket = std::numeric_limits<int>::max();
        m_bCurrent = false;
    }

    bool m_bCurrent = false;
    std::uint64_t m_nRevision = 0;
    std::vector<int> m_vecLevel; // node -> level, 0 without
    std::vector<int> m_vecCount; // level -> nodes at it; index 0 counts those without
    int m_nMax = 0;
    std::vector<char> m_vecQueued; // node -> in a bucket
    std::vector<int> m_vecBucket; // old level -> the first node queued at it by mayChange(), or -1
    std::vector<int> m_vecNextQueued; // node -> the next node in its bucket
    int m_nLowBucket = std::numeric_limits<int>::max(); // no bucket below it holds a node
    std::size_t m_nQueued = 0;
};

} // namespace blockorder

#endif // BLOCKORDER_LEVELMEND_H
