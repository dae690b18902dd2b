// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PTRINDEX_H
#define BLOCKORDER_PTRINDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blockorder {

/**
 * @short An open-addressing map from pointers to small integers.
 *
 * Nodes and blocks are numbered by address; a flat table keeps that to a few
 * nanoseconds per lookup, where a node-based hash map would allocate per
 * entry. It grows only in reserve(), so that an insert never allocates.
 */
class CPtrIndex
{
public:
    /** @param nCount the keys to make room for. */
    explicit CPtrIndex(std::size_t nCount = 0);

    /** @return the value stored for @p p, or -1. */
    int value(const void* p) const;

    /**
     * @short Stores @p nValue for @p p unless @p p is present already; there
     * must be room (reserve()) for one more key.
     * @return the value stored for @p p afterwards.
     */
    int insert(const void* p, int nValue);

    /** @short Removes @p p if present; never allocates. */
    void erase(const void* p);

    /** @short Gives each key the value @p vecNew[its value]; every value must be an index of @p vecNew. */
    void renumber(const std::vector<int>& vecNew)
    {
        for (std::size_t i = 0; i < m_vecKey.size(); ++i)
            if (m_vecKey[i] != nullptr)
                m_vecValue[i] = vecNew[std::size_t(m_vecValue[i])];
    }

    /** @short Makes room for @p nCount keys in all; may throw, then nothing changed. */
    void reserve(std::size_t nCount);

    /** @short Removes every key; the room stays. */
    void clear();

private:
    std::size_t slot(const void* p) const
    {
        // Fibonacci hashing: the high bits of the product mix every address bit.
        const std::uint64_t nKey = reinterpret_cast<std::uintptr_t>(p);
        return std::size_t((nKey * 0x9E3779B97F4A7C15ull) >> m_nShift);
    }

    std::vector<const void*> m_vecKey;
    std::vector<int> m_vecValue;
    std::size_t m_nMask = 0;
    std::size_t m_nRoom = 0; // keys that fit before the table must grow
    unsigned m_nShift = 0;
};

// Inline: plans and copies look up every node or block.
inline int CPtrIndex::value(const void* p) const
{
    for (std::size_t i = slot(p);; i = (i + 1) & m_nMask) {
        if (m_vecKey[i] == p)
            return m_vecValue[i];
        if (m_vecKey[i] == nullptr)
            return -1;
    }
}

inline int CPtrIndex::insert(const void* p, int nValue)
{
    for (std::size_t i = slot(p);; i = (i + 1) & m_nMask) {
        if (m_vecKey[i] == p)
            return m_vecValue[i];
        if (m_vecKey[i] == nullptr) {
            m_vecKey[i] = p;
            m_vecValue[i] = nValue;
            return nValue;
        }
    }
}

// Linear probing without tombstones: each key after the freed slot in its
// run moves back into it unless its own slot lies between the two, so every
// key stays reachable from its slot and lookups never grow longer.
inline void CPtrIndex::erase(const void* p)
{
    std::size_t i = slot(p);
    while (m_vecKey[i] != p) {
        if (m_vecKey[i] == nullptr)
            return;
        i = (i + 1) & m_nMask;
    }
    for (std::size_t j = (i + 1) & m_nMask; m_vecKey[j] != nullptr; j = (j + 1) & m_nMask) {
        const std::size_t nHome = slot(m_vecKey[j]);
        // Whether nHome lies cyclically in (i, j]: then the key stays.
        if (((j - nHome) & m_nMask) < ((j - i) & m_nMask))
            continue;
        m_vecKey[i] = m_vecKey[j];
        m_vecValue[i] = m_vecValue[j];
        i = j;
    }
    m_vecKey[i] = nullptr;
    m_vecValue[i] = -1;
}

} // namespace blockorder

#endif // BLOCKORDER_PTRINDEX_H
