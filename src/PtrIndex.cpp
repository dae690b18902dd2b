#include "PtrIndex.h"

namespace {

unsigned bitsFor(std::size_t nCount)
{
    // At most two thirds full: short probe runs, and a table that stays in cache.
    unsigned nBits = 4;
    while ((std::size_t(1) << nBits) < nCount + nCount / 2 + 1)
        ++nBits;
    return nBits;
}

} // namespace

std::size_t CPtrIndex::slotsFor(std::size_t nCount)
{
    return std::size_t(1) << bitsFor(nCount);
}

CPtrIndex::CPtrIndex(std::size_t nCount)
    : m_vecKey(slotsFor(nCount), nullptr)
    , m_vecValue(m_vecKey.size(), -1)
{
    m_pKey = m_vecKey.data();
    m_pValue = m_vecValue.data();
    m_nMask = m_vecKey.size() - 1;
    m_nShift = 64 - bitsFor(nCount);
}

CPtrIndex::CPtrIndex(std::size_t nCount, const void** pKeys, int* pValues)
    : m_pKey(pKeys)
    , m_pValue(pValues)
    , m_nMask(slotsFor(nCount) - 1)
    , m_nShift(64 - bitsFor(nCount))
{
}
