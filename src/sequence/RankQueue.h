// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_RANKQUEUE_H
#define BLOCKORDER_RANKQUEUE_H

// A set of ranks 0..n-1 that gives its smallest: a tree of 64-bit words,
// each bit of a word above saying whether the word below it holds any.
// Insert and take the smallest in a few word operations each (four levels
// hold 16 million ranks), so Kahn's algorithm keyed by rank stays close to
// linear where a binary heap pays a cache miss per level.

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace blockorder {

class CRankQueue
{
public:
    explicit CRankQueue(std::size_t nRanks)
    {
        std::size_t nWords = nRanks;
        do {
            nWords = (nWords + 63) / 64;
            m_vecLevel.emplace_back(nWords, 0);
        } while (nWords > 1);
    }

    bool empty() const { return m_vecLevel.back()[0] == 0; }

    void insert(std::size_t nRank)
    {
        for (std::vector<std::uint64_t>& vecWord : m_vecLevel) {
            std::uint64_t& nWord = vecWord[nRank >> 6];
            const bool bHeld = nWord != 0;
            nWord |= std::uint64_t(1) << (nRank & 63);
            if (bHeld)
                return; // the levels above know of this word already
            nRank >>= 6;
        }
    }

    /** @short Removes and returns the smallest rank; the set must not be empty. */
    std::size_t take()
    {
        Q_ASSERT(!empty());
        std::size_t nRank = 0;
        for (std::size_t k = m_vecLevel.size(); k-- > 0;)
            nRank = nRank * 64 + std::size_t(__builtin_ctzll(m_vecLevel[k][nRank]));
        for (std::size_t k = 0, r = nRank; k < m_vecLevel.size(); ++k, r >>= 6) {
            std::uint64_t& nWord = m_vecLevel[k][r >> 6];
            nWord &= ~(std::uint64_t(1) << (r & 63));
            if (nWord != 0)
                break;
        }
        return nRank;
    }

private:
    std::vector<std::vector<std::uint64_t>> m_vecLevel; // [0]: one bit per rank
};

} // namespace blockorder

#endif // BLOCKORDER_RANKQUEUE_H
