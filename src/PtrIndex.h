#ifndef BLOCKORDER_PTRINDEX_H
#define BLOCKORDER_PTRINDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

/**
 * @short A fixed-size open-addressing map from pointers to small integers.
 *
 * The level pass maps node and block addresses to dense indices once per
 * check; a flat table keeps that to a few nanoseconds per lookup, where a
 * node-based hash map would allocate per entry. The table either owns its
 * slots or works in storage that the caller provides (zeroed).
 */
class CPtrIndex
{
public:
    /** @return the number of slots a table for @p nCount keys uses. */
    static std::size_t slotsFor(std::size_t nCount);

    /** @param nCount the most keys that will be inserted. */
    explicit CPtrIndex(std::size_t nCount);

    /**
     * @param nCount the most keys that will be inserted.
     * @param pKeys slotsFor(nCount) null pointers; @param pValues as many ints.
     */
    CPtrIndex(std::size_t nCount, const void** pKeys, int* pValues);

    CPtrIndex(const CPtrIndex&) = delete;
    CPtrIndex& operator=(const CPtrIndex&) = delete;

    /** @return the value stored for @p p, or -1. */
    int value(const void* p) const;

    /**
     * @short Stores @p nValue for @p p unless @p p is present already.
     * @return the value stored for @p p afterwards.
     */
    int insert(const void* p, int nValue);

private:
    std::size_t slot(const void* p) const
    {
        // Fibonacci hashing: the high bits of the product mix every address bit.
        const std::uint64_t nKey = reinterpret_cast<std::uintptr_t>(p);
        return std::size_t((nKey * 0x9E3779B97F4A7C15ull) >> m_nShift);
    }

    std::vector<const void*> m_vecKey;
    std::vector<int> m_vecValue;
    const void** m_pKey = nullptr;
    int* m_pValue = nullptr;
    std::size_t m_nMask = 0;
    unsigned m_nShift = 0;
};

// Inline: the level pass looks up every wire's source.
inline int CPtrIndex::value(const void* p) const
{
    for (std::size_t i = slot(p);; i = (i + 1) & m_nMask) {
        if (m_pKey[i] == p)
            return m_pValue[i];
        if (m_pKey[i] == nullptr)
            return -1;
    }
}

inline int CPtrIndex::insert(const void* p, int nValue)
{
    for (std::size_t i = slot(p);; i = (i + 1) & m_nMask) {
        if (m_pKey[i] == p)
            return m_pValue[i];
        if (m_pKey[i] == nullptr) {
            m_pKey[i] = p;
            m_pValue[i] = nValue;
            return nValue;
        }
    }
}

#endif // BLOCKORDER_PTRINDEX_H
