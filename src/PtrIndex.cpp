#include "PtrIndex.h"

CPtrIndex::CPtrIndex(std::size_t nCount)
{
    // At most two thirds full: short probe runs, and a table that stays in cache.
    unsigned nBits = 4;
    while ((std::size_t(1) << nBits) < nCount + nCount / 2 + 1)
        ++nBits;
    m_vecKey.assign(std::size_t(1) << nBits, nullptr);
    m_vecValue.assign(m_vecKey.size(), -1);
    m_nMask = m_vecKey.size() - 1;
    m_nShift = 64 - nBits;
}

std::size_t CPtrIndex::slot(const void* p) const
{
    // Fibonacci hashing: the high bits of the product mix every address bit.
    const std::uint64_t nKey = reinterpret_cast<std::uintptr_t>(p);
    return std::size_t((nKey * 0x9E3779B97F4A7C15ull) >> m_nShift);
}

int CPtrIndex::value(const void* p) const
{
    for (std::size_t i = slot(p);; i = (i + 1) & m_nMask) {
        if (m_vecKey[i] == p)
            return m_vecValue[i];
        if (m_vecKey[i] == nullptr)
            return -1;
    }
}

int CPtrIndex::insert(const void* p, int nValue)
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
