// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_REACHSET_H
#define BLOCKORDER_REACHSET_H

#include <bitset>
#include <cstdint>

namespace blockorder {

/**
 * @short Sets of the local numbers of one feedback group's nodes (the R of
 * a walk state, WalkGraph.h) as runs of 64-bit words, as many as the group
 * needs: a group of n nodes takes words(n) words, whatever n is.
 */
namespace reach {

using Word = std::uint64_t;

inline int words(int nBits)
{
    return (nBits + 63) / 64;
}
inline bool has(const Word* p, int n)
{
    return (p[n >> 6] >> unsigned(n & 63)) & 1;
}
inline void add(Word* p, int n)
{
    p[n >> 6] |= Word(1) << unsigned(n & 63);
}
inline void drop(Word* p, int n)
{
    p[n >> 6] &= ~(Word(1) << unsigned(n & 63));
}

inline int count(const Word* p, int nWords)
{
    int nCount = 0;
    for (int i = 0; i < nWords; ++i)
        nCount += int(std::bitset<64>(p[i]).count());
    return nCount;
}

/** @short { 0, …, nBits − 1 } into @p p, words(nBits) words. */
inline void first(Word* p, int nBits)
{
    for (int i = 0; i < words(nBits); ++i) {
        const int nHere = nBits - 64 * i;
        p[i] = nHere >= 64 ? ~Word(0) : (Word(1) << unsigned(nHere)) - 1;
    }
}

/** @short The smallest member of a word that is not 0. */
inline int lowest(Word n)
{
#if defined(__GNUC__)
    return __builtin_ctzll(n);
#else
    int i = 0;
    for (; (n & 1) == 0; n >>= 1)
        ++i;
    return i;
#endif
}

} // namespace reach

} // namespace blockorder

#endif // BLOCKORDER_REACHSET_H
