#ifndef BLOCKORDER_PTRINDEX_H
#define BLOCKORDER_PTRINDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

/**
 * @short A fixed-size open-addressing map from pointers to small integers.
 *
 * The level pass maps node and block addresses to dense indices once per
 * check; a flat table keeps that to a few nanoseconds per lookup and one
 * allocation, where a node-based hash map would allocate per entry.
 */
class CPtrIndex
{
public:
    /** @param nCount the most keys that will be inserted. */
    explicit CPtrIndex(std::size_t nCount);

    /** @return the value stored for @p p, or -1. */
    int value(const void* p) const;

    /**
     * @short Stores @p nValue for @p p unless @p p is present already.
     * @return the value stored for @p p afterwards.
     */
    int insert(const void* p, int nValue);

private:
    std::size_t slot(const void* p) const;

    std::vector<const void*> m_vecKey;
    std::vector<int> m_vecValue;
    std::size_t m_nMask = 0;
    unsigned m_nShift = 0;
};

#endif // BLOCKORDER_PTRINDEX_H
