// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_FLATINDEX_H
#define BLOCKORDER_TOOL_FLATINDEX_H

// The diagram reader's indexes: open addressing over 64-bit slots (linear
// probing, a power-of-two table), so that an index costs 11 to 22 bytes per
// entry and no allocation per entry; what a slot stands for (a block, a
// wire) is the caller's, who hashes it and compares it. The hash is seeded
// per process, so that no file can be made to collide on purpose.

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace blockorder {

/** @short A per-process seed, taken from the address space's layout and the clock. */
inline std::uint64_t hashSeed()
{
    static const std::uint64_t s_nSeed = [] {
        const int nLocal = 0;
        const auto nClock = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return (reinterpret_cast<std::uintptr_t>(&nLocal) * 0x9E3779B97F4A7C15ULL) ^ nClock;
    }();
    return s_nSeed;
}

inline std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    // The 128-bit product's halves, folded (GCC's and Clang's wide type).
    __extension__ using UWide = unsigned __int128;
    const UWide n = static_cast<UWide>(a) * b;
    return std::uint64_t(n) ^ std::uint64_t(n >> 64);
}

/** @short A 64-bit hash of bytes, seeded. */
inline std::uint64_t hashBytes(std::string_view bytes, std::uint64_t nSeed)
{
    constexpr std::uint64_t k1 = 0xa0761d6478bd642fULL, k2 = 0xe7037ed1a0b428dbULL, k3 = 0x8ebc6af09c88c6e3ULL;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint64_t h = nSeed ^ mix(std::uint64_t(n) ^ k1, k2);
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h ^ w, k3 ^ k1);
        p += 8;
        n -= 8;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return mix(h ^ w ^ (std::uint64_t(n) << 56), k2 ^ k3);
}

inline std::uint64_t hashWord(std::uint64_t n, std::uint64_t nSeed)
{
    return mix(n ^ nSeed, 0x9E3779B97F4A7C15ULL);
}

/**
 * @short A set of numbers 0..2^32-2 (a block, a wire) found by the caller's
 * hash and equality: @c find(h, equal) gives the number or -1,
 * @c insert(h, number) adds one. Each slot keeps the hash's high half
 * beside the number, and a number's place follows from that half alone, so
 * that the table grows without asking for any hash again, and @c equal,
 * which may have to fetch what a number stands for from far away, is asked
 * only about numbers whose half matches.
 */
class CFlatIndex
{
public:
    template <typename FEqual> long long find(std::uint64_t nHash, FEqual equal) const
    {
        if (m_vecSlot.empty())
            return -1;
        const std::size_t nMask = m_vecSlot.size() - 1;
        const std::uint64_t nPrint = nHash >> 32;
        for (std::size_t i = home(nPrint);; i = (i + 1) & nMask) {
            const std::uint64_t nSlot = m_vecSlot[i];
            if (nSlot == 0)
                return -1;
            const auto nValue = std::uint32_t(nSlot) - 1;
            if ((nSlot >> 32) == nPrint && equal(nValue))
                return nValue;
        }
    }

    void insert(std::uint64_t nHash, std::uint32_t nValue)
    {
        Q_ASSERT(nValue < 0xFFFFFFFFu);
        if ((m_nSize + 1) * 4 > m_vecSlot.size() * 3) {
            std::vector<std::uint64_t> vecOld;
            vecOld.swap(m_vecSlot);
            m_vecSlot.assign(vecOld.empty() ? 16 : vecOld.size() * 2, 0);
            m_nBits = vecOld.empty() ? 4 : m_nBits + 1;
            Q_ASSERT(m_nBits <= 32);
            for (const std::uint64_t nSlot : vecOld)
                if (nSlot != 0)
                    place(nSlot);
        }
        place((nHash >> 32 << 32) | (std::uint64_t(nValue) + 1));
        ++m_nSize;
    }

    /** @short Asks the processor for the slot where a lookup of @p nHash starts, ahead of it. */
    void prefetch(std::uint64_t nHash) const
    {
        if (!m_vecSlot.empty())
            __builtin_prefetch(&m_vecSlot[home(nHash >> 32)]);
    }

    std::size_t size() const { return m_nSize; }
    void clear()
    {
        m_vecSlot = std::vector<std::uint64_t>();
        m_nSize = 0;
        m_nBits = 0;
    }

private:
    // The half's top bits: a table twice the size splits each place in two.
    std::size_t home(std::uint64_t nPrint) const { return std::size_t(nPrint >> (32 - m_nBits)); }
    void place(std::uint64_t nSlot)
    {
        const std::size_t nMask = m_vecSlot.size() - 1;
        std::size_t i = home(nSlot >> 32);
        while (m_vecSlot[i] != 0)
            i = (i + 1) & nMask;
        m_vecSlot[i] = nSlot;
    }

    std::vector<std::uint64_t> m_vecSlot; // 0: empty, else the hash's high half and the number + 1
    std::size_t m_nSize = 0;
    unsigned m_nBits = 0; // the table has 2^m_nBits slots
};

/**
 * @short A set of 64-bit keys below 2^64-1, held in the slots themselves:
 * a lookup reads the table and nothing else.
 */
class CFlatKeySet
{
public:
    /** @short Adds @p nKey: false when it was there already. */
    bool insert(std::uint64_t nKey, std::uint64_t nSeed)
    {
        Q_ASSERT(nKey != ~std::uint64_t(0));
        if ((m_nSize + 1) * 4 > m_vecSlot.size() * 3) {
            std::vector<std::uint64_t> vecOld;
            vecOld.swap(m_vecSlot);
            m_vecSlot.assign(vecOld.empty() ? 16 : vecOld.size() * 2, 0);
            for (const std::uint64_t nSlot : vecOld)
                if (nSlot != 0)
                    *find(nSlot - 1, nSeed) = nSlot;
        }
        std::uint64_t* pSlot = find(nKey, nSeed);
        if (*pSlot != 0)
            return false;
        *pSlot = nKey + 1;
        ++m_nSize;
        return true;
    }

private:
    std::uint64_t* find(std::uint64_t nKey, std::uint64_t nSeed)
    {
        const std::size_t nMask = m_vecSlot.size() - 1;
        for (std::size_t i = std::size_t(hashWord(nKey, nSeed)) & nMask;; i = (i + 1) & nMask)
            if (m_vecSlot[i] == 0 || m_vecSlot[i] == nKey + 1)
                return &m_vecSlot[i];
    }

    std::vector<std::uint64_t> m_vecSlot; // 0: empty, else the key + 1
    std::size_t m_nSize = 0;
};

} // namespace blockorder

#endif // BLOCKORDER_TOOL_FLATINDEX_H
