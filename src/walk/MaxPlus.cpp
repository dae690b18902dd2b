// SPDX-License-Identifier: BSD-3-Clause
#include "walk/MaxPlus.h"

#include <QtGlobal>

#include <algorithm>

namespace blockorder {

namespace {

// Folds c + row into the accumulating row; c is a finite cell, and a sum
// with kNone stays negative, to be cleaned up once per row.
inline void maxPlusRow(
    std::int64_t* pInto, std::int64_t nCell, const std::int64_t* pFrom, int nLow, int nHigh, int nParam)
{
    for (int k = nLow; k < nHigh; ++k)
        pInto[k] = std::max(pInto[k], nCell + pFrom[k]);
    pInto[nParam] = std::max(pInto[nParam], nCell + pFrom[nParam]);
}

} // namespace

CMaxPlusMap::CMaxPlusMap(int nDim)
    : m_nDim(nDim)
    , m_vecCell(std::size_t(nDim) * std::size_t(nDim + 1), kNone)
    , m_vecLow(std::size_t(nDim), nDim)
    , m_vecWidth(std::size_t(nDim), 0)
{
    for (int i = 0; i < nDim; ++i)
        setCell(i, i, 0);
}

void CMaxPlusMap::setCell(int i, int j, std::int64_t n)
{
    m_vecCell[index(i, j)] = n;
    if (j < m_nDim) {
        m_vecLow[std::size_t(i)] = std::min(m_vecLow[std::size_t(i)], j);
        m_vecWidth[std::size_t(i)] = std::max(m_vecWidth[std::size_t(i)], j + 1);
    }
}

template <typename FParam>
bool CMaxPlusMap::then(const CMaxPlusMap& child, const std::vector<int>& vecAt, std::int64_t nChildShift, FParam param)
{
    Q_ASSERT(nChildShift >= 0 && nChildShift < kLimit);
    // Every new row reads the old rows, so all of them are made first.
    const int nChild = child.dim();
    const int nCols = m_nDim + 1;
    std::vector<std::int64_t> vecNew(std::size_t(nChild) * std::size_t(nCols), kNone);
    std::vector<std::pair<int, int>> vecNewRange(static_cast<std::size_t>(nChild));
    m_nWork += std::int64_t(nChild) * 2 * nCols; // the new rows made and copied back
    for (int i = 0; i < nChild; ++i) {
        std::int64_t* pRow = vecNew.data() + std::size_t(i) * std::size_t(nCols);
        int nLow = m_nDim;
        int nHigh = 0;
        const auto fold = [&](std::int64_t nCell, int nFrom) {
            const int nFromLow = m_vecLow[std::size_t(nFrom)];
            const int nFromHigh = m_vecWidth[std::size_t(nFrom)];
            nLow = std::min(nLow, nFromLow);
            nHigh = std::max(nHigh, nFromHigh);
            m_nWork += std::max(0, nFromHigh - nFromLow) + 1;
            maxPlusRow(pRow, nCell, m_vecCell.data() + index(nFrom, 0), nFromLow, nFromHigh, m_nDim);
        };
        for (int j = child.m_vecLow[std::size_t(i)]; j < child.m_vecWidth[std::size_t(i)]; ++j) {
            const std::int64_t nCell = child.cell(i, j);
            if (nCell >= 0)
                fold(nCell, vecAt[std::size_t(j)]);
        }
        // The child's parameter comes nChildShift higher than it reads it.
        const std::int64_t nParam = child.cell(i, child.paramColumn());
        param(nParam >= 0 ? nParam + nChildShift : nParam, pRow, fold);
        std::int64_t nHighest = pRow[m_nDim];
        pRow[m_nDim] = pRow[m_nDim] < 0 ? kNone : pRow[m_nDim];
        for (int k = nLow; k < nHigh; ++k) {
            nHighest = std::max(nHighest, pRow[k]);
            pRow[k] = pRow[k] < 0 ? kNone : pRow[k];
        }
        if (nHighest >= kLimit)
            return false;
        vecNewRange[std::size_t(i)] = {nLow, nHigh};
    }
    for (int i = 0; i < nChild; ++i) {
        const int nInto = vecAt[std::size_t(i)];
        std::copy_n(vecNew.data() + std::size_t(i) * std::size_t(nCols), nCols, m_vecCell.data() + index(nInto, 0));
        m_vecLow[std::size_t(nInto)] = vecNewRange[std::size_t(i)].first;
        m_vecWidth[std::size_t(nInto)] = vecNewRange[std::size_t(i)].second;
    }
    return true;
}

bool CMaxPlusMap::thenWithSnapshot(
    const CMaxPlusMap& child, const std::vector<int>& vecAt, int nSnap, std::int64_t nChildShift)
{
    return then(child, vecAt, nChildShift, [&](std::int64_t nParam, std::int64_t*, const auto& fold) {
        if (nParam >= 0)
            fold(nParam, nSnap);
    });
}

bool CMaxPlusMap::thenShifted(const CMaxPlusMap& child, const std::vector<int>& vecAt, std::int64_t nChildShift)
{
    const int nParamCol = paramColumn();
    return then(child, vecAt, nChildShift, [&](std::int64_t nParam, std::int64_t* pRow, const auto&) {
        if (nParam >= 0)
            pRow[nParamCol] = std::max(pRow[nParamCol], nParam + 1);
    });
}

bool CMaxPlusMap::apply(std::int64_t* pLevel, const std::vector<int>& vecCoord, std::int64_t nT,
    std::vector<std::int64_t>& vecScratch) const
{
    vecScratch.resize(std::size_t(m_nDim));
    for (int i = 0; i < m_nDim; ++i) {
        const std::int64_t* pRow = m_vecCell.data() + index(i, 0);
        // Levels are >= 0 and below kLimit, so a sum with kNone stays negative.
        std::int64_t nBest = pRow[m_nDim] + nT;
        for (int j = m_vecLow[std::size_t(i)]; j < m_vecWidth[std::size_t(i)]; ++j)
            nBest = std::max(nBest, pRow[j] + pLevel[vecCoord[std::size_t(j)]]);
        if (nBest >= kLimit)
            return false;
        vecScratch[std::size_t(i)] = nBest;
    }
    for (int i = 0; i < m_nDim; ++i)
        pLevel[vecCoord[std::size_t(i)]] = vecScratch[std::size_t(i)];
    return true;
}

} // namespace blockorder
