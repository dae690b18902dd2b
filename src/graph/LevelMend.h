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
 * A removal can only lower levels. The nodes it may lower are taken in
 * ascending old level: a determiner's old level is below its dependent's,
 * so every determiner that falls is final before the dependent is computed,
 * and each node is computed once. An addition can only raise levels: they
 * rise outwards from the node the new edge raises; reaching the edge's
 * other end means the edge closed a cycle. Then, or when a mend would visit
 * more than its budget, the levels are given up (the caller makes them
 * afresh, as it would without them): a mend is exact or none.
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
            m_vecWork.reserve(nRoom);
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

    /** @short Node @p nNode may fall: some of its determiners went. Taken by lowered(). */
    void mayFall(int nNode)
    {
        char& bQueued = m_vecQueued[std::size_t(nNode)];
        const int nLevel = m_vecLevel[std::size_t(nNode)];
        if (bQueued || nLevel == 0)
            return;
        bQueued = 1;
        // A bucket per old level; lowered() takes them in ascending order.
        m_vecNextQueued[std::size_t(nNode)] = m_vecBucket[std::size_t(nLevel)];
        m_vecBucket[std::size_t(nLevel)] = nNode;
        m_nLowBucket = std::min(m_nLowBucket, nLevel);
        ++m_nQueued;
    }

    /**
     * @short Computes again the nodes given to mayFall() and those that fall
     * with them, visiting at most about @p nBudget edges.
     * @return false when the budget ran out: the levels are given up.
     */
    template <typename FDeterminers, typename FDependents>
    bool lowered(FDeterminers determiners, FDependents dependents, std::int64_t nBudget)
    {
        while (m_nQueued > 0) {
            // Those queued later sit at higher old levels: the low bucket only rises.
            while (m_vecBucket[std::size_t(m_nLowBucket)] < 0)
                ++m_nLowBucket;
            const int nNode = m_vecBucket[std::size_t(m_nLowBucket)];
            m_vecBucket[std::size_t(m_nLowBucket)] = m_vecNextQueued[std::size_t(nNode)];
            --m_nQueued;
            m_vecQueued[std::size_t(nNode)] = 0;
            const int nOld = m_vecLevel[std::size_t(nNode)];
            Q_ASSERT(nOld == m_nLowBucket); // unchanged while queued
            int nLevel = 1;
            determiners(nNode, [&](int nFrom) {
                --nBudget;
                nLevel = std::max(nLevel, m_vecLevel[std::size_t(nFrom)] + 1);
            });
            Q_ASSERT(nLevel <= nOld); // a removal never raises a level
            if (nLevel != nOld) {
                setLevel(nNode, nLevel);
                dependents(nNode, [&](int nTo) {
                    --nBudget;
                    mayFall(nTo);
                });
            }
            if (nBudget < 0) {
                giveUp();
                return false;
            }
        }
        m_nLowBucket = std::numeric_limits<int>::max();
        return true;
    }

    /**
     * @short An edge was added that lifts node @p nNode to at least @p nLevel;
     * the levels that rise with it follow, visiting at most about @p nBudget
     * edges. @p nOtherEnd is the edge's other end, whose level made @p nLevel.
     * @return false when the edge closed a cycle or the budget ran out: the
     *         levels are given up.
     */
    template <typename FDependents>
    bool raised(int nNode, int nLevel, int nOtherEnd, FDependents dependents, std::int64_t nBudget)
    {
        Q_ASSERT(m_vecWork.empty());
        if (nNode == nOtherEnd) {
            giveUp();
            return false;
        }
        if (nLevel <= m_vecLevel[std::size_t(nNode)])
            return true;
        setLevel(nNode, nLevel);
        m_vecQueued[std::size_t(nNode)] = 1;
        m_vecWork.push_back(nNode);
        bool bCycle = false;
        while (!m_vecWork.empty() && !bCycle && nBudget >= 0) {
            const int nFrom = m_vecWork.back();
            m_vecWork.pop_back();
            m_vecQueued[std::size_t(nFrom)] = 0;
            const int nNext = m_vecLevel[std::size_t(nFrom)] + 1;
            dependents(nFrom, [&](int nTo) {
                --nBudget;
                if (m_vecLevel[std::size_t(nTo)] >= nNext)
                    return;
                bCycle = bCycle || nTo == nOtherEnd;
                // A level beyond the number of nodes can only come from a cycle.
                if (std::size_t(nNext) + 2 > m_vecCount.size()) {
                    bCycle = true;
                    return;
                }
                setLevel(nTo, nNext);
                char& bQueued = m_vecQueued[std::size_t(nTo)];
                if (!bQueued) {
                    bQueued = 1;
                    m_vecWork.push_back(nTo);
                }
            });
        }
        if (bCycle || nBudget < 0) {
            giveUp();
            return false;
        }
        return true;
    }

    /** @short Node numbers closed up: node n is now @p vecNew[n], or gone at -1 (with level 0). */
    void renumber(const std::vector<int>& vecNew)
    {
        Q_ASSERT(vecNew.size() == m_vecLevel.size() && m_vecWork.empty() && m_nQueued == 0);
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
        for (const int n : m_vecWork)
            m_vecQueued[std::size_t(n)] = 0;
        m_vecWork.clear();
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
    std::vector<char> m_vecQueued; // node -> in m_vecWork
    std::vector<int> m_vecWork; // the stack of raised()
    std::vector<int> m_vecBucket; // old level -> the first node queued at it by mayFall(), or -1
    std::vector<int> m_vecNextQueued; // node -> the next node in its bucket
    int m_nLowBucket = std::numeric_limits<int>::max(); // no bucket below it holds a node
    std::size_t m_nQueued = 0;
};

} // namespace blockorder

#endif // BLOCKORDER_LEVELMEND_H
