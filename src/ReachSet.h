// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_REACHSET_H
#define BLOCKORDER_REACHSET_H

#include <bitset>
#include <cstdint>

namespace blockorder {

/**
 * @short A set of the local numbers 0 … kBits − 1 of one feedback group's
 * nodes: the R of a walk state (WalkGraph.h), in two machine words.
 */
struct SReachSet
{
    static constexpr int kBits = 128;

    std::uint64_t nLow = 0;  // numbers 0 … 63
    std::uint64_t nHigh = 0; // numbers 64 … 127

    /** @short { n }. */
    static SReachSet of(int n)
    {
        SReachSet set;
        (n < 64 ? set.nLow : set.nHigh) = std::uint64_t(1) << unsigned(n & 63);
        return set;
    }
    /** @short { 0, …, nSize − 1 }. */
    static SReachSet first(int nSize)
    {
        const auto ones = [](int n) { return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << unsigned(n)) - 1; };
        SReachSet set;
        set.nLow = ones(nSize < 64 ? nSize : 64);
        set.nHigh = nSize > 64 ? ones(nSize - 64) : 0;
        return set;
    }

    bool has(int n) const { return ((n < 64 ? nLow : nHigh) >> unsigned(n & 63)) & 1; }
    bool empty() const { return (nLow | nHigh) == 0; }
    int count() const { return int(std::bitset<64>(nLow).count() + std::bitset<64>(nHigh).count()); }
    /** @short The smallest member; the set must not be empty. */
    int lowest() const { return nLow != 0 ? lowestOf(nLow) : 64 + lowestOf(nHigh); }
    /** @short Removes the smallest member. */
    void dropLowest()
    {
        if (nLow != 0)
            nLow &= nLow - 1;
        else
            nHigh &= nHigh - 1;
    }

    SReachSet operator&(const SReachSet& other) const { return {nLow & other.nLow, nHigh & other.nHigh}; }
    SReachSet operator|(const SReachSet& other) const { return {nLow | other.nLow, nHigh | other.nHigh}; }
    SReachSet without(const SReachSet& other) const { return {nLow & ~other.nLow, nHigh & ~other.nHigh}; }
    SReachSet& operator|=(const SReachSet& other) { return *this = *this | other; }
    bool operator==(const SReachSet& other) const { return nLow == other.nLow && nHigh == other.nHigh; }

private:
    static int lowestOf(std::uint64_t n)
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
};

} // namespace blockorder

#endif // BLOCKORDER_REACHSET_H
