// SPDX-License-Identifier: BSD-3-Clause
#include "record/PtrIndex.h"

#include <algorithm>
#include <utility>

namespace blockorder {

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

CPtrIndex::CPtrIndex(std::size_t nCount)
{
    const unsigned nBits = bitsFor(nCount);
    m_vecKey.assign(std::size_t(1) << nBits, nullptr);
    m_vecValue.assign(m_vecKey.size(), -1);
    m_nMask = m_vecKey.size() - 1;
    m_nRoom = m_vecKey.size() * 2 / 3;
    m_nShift = 64 - nBits;
}

void CPtrIndex::reserve(std::size_t nCount)
{
    if (nCount <= m_nRoom)
        return;
    // Grown by doubling, so that adding one key at a time stays linear.
    CPtrIndex grown(std::max(nCount, 2 * m_nRoom));
    for (std::size_t i = 0; i < m_vecKey.size(); ++i)
        if (m_vecKey[i] != nullptr)
            grown.insert(m_vecKey[i], m_vecValue[i]);
    *this = std::move(grown);
}

void CPtrIndex::clear()
{
    std::fill(m_vecKey.begin(), m_vecKey.end(), nullptr);
}

} // namespace blockorder
