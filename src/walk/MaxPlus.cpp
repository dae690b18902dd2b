// SPDX-License-Identifier: BSD-3-Clause
// A summary's max-plus map: its composition with the map of an input, row
// by row, and its application to the walk's levels.
#include "walk/MaxPlus.h"

#include <QtGlobal>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blockorder {

namespace {

constexpr double kNoneCell = double(CMaxPlusMap::kNone);
constexpr double kLimitCell = double(CMaxPlusMap::kLimit);

// Folds c + row into the accumulating row over [nLow, nHigh), two cells at
// a time where the machine has the instruction; c is a finite cell, and a
// sum with kNone stays negative, to be cleaned up once per row. Every value
// is an integer far below 2^53, so the sums are exact.
inline void maxPlusRow(double* pInto, double nCell, const double* pFrom, int nLow, int nHigh)
{
    int k = nLow;
#if defined(__SSE2__)
    const __m128d vCell = _mm_set1_pd(nCell);
    for (; k + 2 <= nHigh; k += 2)
        _mm_storeu_pd(pInto + k, _mm_max_pd(_mm_loadu_pd(pInto + k), _mm_add_pd(vCell, _mm_loadu_pd(pFrom + k))));
#endif
    for (; k < nHigh; ++k)
        pInto[k] = std::max(pInto[k], nCell + pFrom[k]);
}

} // namespace

CMaxPlusMap::CMaxPlusMap(int nDim)
    : m_nDim(nDim)
    , m_vecCell(std::size_t(nDim) * std::size_t(nDim + 1), kNoneCell)
    , m_vecLow(std::size_t(nDim), nDim)
    , m_vecWidth(std::size_t(nDim), 0)
{
    for (int i = 0; i < nDim; ++i)
        setCell(i, i, 0);
}

void CMaxPlusMap::setCell(int i, int j, std::int64_t n)
{
    Q_ASSERT(n == kNone || (n >= 0 && n < kLimit));
    m_vecCell[index(i, j)] = double(n);
    if (j < m_nDim) {
        m_vecLow[std::size_t(i)] = std::min(m_vecLow[std::size_t(i)], j);
        m_vecWidth[std::size_t(i)] = std::max(m_vecWidth[std::size_t(i)], j + 1);
    }
}

template <typename FParam>
bool CMaxPlusMap::then(const CMaxPlusMap& child, const std::vector<int>& vecAt, std::int64_t nChildShift,
    std::vector<double>* pScratch, FParam param)
{
    Q_ASSERT(nChildShift >= 0 && nChildShift < kLimit);
    // Every new row reads the old rows, so all of them are made first.
    const int nChild = child.dim();
    const int nCols = m_nDim + 1;
    std::vector<double> vecOwn;
    std::vector<double>& vecNew = pScratch != nullptr ? *pScratch : vecOwn;
    vecNew.assign(std::size_t(nChild) * std::size_t(nCols), kNoneCell);
    std::vector<std::pair<int, int>> vecNewRange(static_cast<std::size_t>(nChild));
    m_nWork += std::int64_t(nChild) * 2 * nCols; // the new rows made and copied back
    const double* pCells = m_vecCell.data();
    for (int i = 0; i < nChild; ++i) {
        double* pRow = vecNew.data() + std::size_t(i) * std::size_t(nCols);
        int nLow = m_nDim;
        int nHigh = 0;
        const auto fold = [&](double nCell, int nFrom) {
            const int nFromLow = m_vecLow[std::size_t(nFrom)];
            const int nFromHigh = m_vecWidth[std::size_t(nFrom)];
            const double* pFrom = pCells + index(nFrom, 0);
            nLow = std::min(nLow, nFromLow);
            nHigh = std::max(nHigh, nFromHigh);
            m_nWork += std::max(0, nFromHigh - nFromLow) + 1;
            maxPlusRow(pRow, nCell, pFrom, nFromLow, nFromHigh);
            pRow[m_nDim] = std::max(pRow[m_nDim], nCell + pFrom[m_nDim]);
        };
        const double* pChildRow = child.m_vecCell.data() + child.index(i, 0);
        for (int j = child.m_vecLow[std::size_t(i)]; j < child.m_vecWidth[std::size_t(i)]; ++j) {
            const double nCell = pChildRow[j];
            if (nCell >= 0)
                fold(nCell, vecAt[std::size_t(j)]);
        }
        // The child's parameter comes nChildShift higher than it reads it.
        const double nParam = pChildRow[child.paramColumn()];
        param(nParam >= 0 ? nParam + double(nChildShift) : nParam, pRow, fold);
        double nHighest = pRow[m_nDim];
        pRow[m_nDim] = pRow[m_nDim] < 0 ? kNoneCell : pRow[m_nDim];
        for (int k = nLow; k < nHigh; ++k) {
            nHighest = std::max(nHighest, pRow[k]);
            pRow[k] = pRow[k] < 0 ? kNoneCell : pRow[k];
        }
        if (nHighest >= kLimitCell)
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

bool CMaxPlusMap::thenWithSnapshot(const CMaxPlusMap& child, const std::vector<int>& vecAt, int nSnap,
    std::int64_t nChildShift, std::vector<double>* pScratch)
{
    return then(child, vecAt, nChildShift, pScratch, [&](double nParam, double*, const auto& fold) {
        if (nParam >= 0)
            fold(nParam, nSnap);
    });
}

bool CMaxPlusMap::thenShifted(
    const CMaxPlusMap& child, const std::vector<int>& vecAt, std::int64_t nChildShift, std::vector<double>* pScratch)
{
    const int nParamCol = paramColumn();
    return then(child, vecAt, nChildShift, pScratch, [&](double nParam, double* pRow, const auto&) {
        if (nParam >= 0)
            pRow[nParamCol] = std::max(pRow[nParamCol], nParam + 1);
    });
}

std::int64_t CMaxPlusMap::productWork(const CMaxPlusMap& child, const std::vector<int>& vecAt, int nSnap) const
{
    // As then() counts: its rows made and copied back, and each fold of a row.
    const auto foldWork = [&](int nFrom) {
        return std::int64_t(std::max(0, m_vecWidth[std::size_t(nFrom)] - m_vecLow[std::size_t(nFrom)]) + 1);
    };
    std::int64_t nWork = std::int64_t(child.dim()) * 2 * (m_nDim + 1);
    for (int i = 0; i < child.dim(); ++i) {
        const double* pChildRow = child.m_vecCell.data() + child.index(i, 0);
        for (int j = child.m_vecLow[std::size_t(i)]; j < child.m_vecWidth[std::size_t(i)]; ++j)
            if (pChildRow[j] >= 0)
                nWork += foldWork(vecAt[std::size_t(j)]);
        if (nSnap >= 0 && pChildRow[child.paramColumn()] >= 0)
            nWork += foldWork(nSnap);
    }
    return nWork;
}

bool CMaxPlusMap::apply(std::int64_t* pLevel, const std::vector<int>& vecCoord, std::int64_t nT,
    std::vector<std::int64_t>& vecScratch) const
{
    vecScratch.resize(std::size_t(m_nDim));
    for (int i = 0; i < m_nDim; ++i) {
        const double* pRow = m_vecCell.data() + index(i, 0);
        // Levels are >= 0 and below kLimit, so a sum with kNone stays negative.
        std::int64_t nBest = std::int64_t(pRow[m_nDim]) + nT;
        for (int j = m_vecLow[std::size_t(i)]; j < m_vecWidth[std::size_t(i)]; ++j)
            nBest = std::max(nBest, std::int64_t(pRow[j]) + pLevel[vecCoord[std::size_t(j)]]);
        if (nBest >= kLimit)
            return false;
        vecScratch[std::size_t(i)] = nBest;
    }
    for (int i = 0; i < m_nDim; ++i)
        pLevel[vecCoord[std::size_t(i)]] = vecScratch[std::size_t(i)];
    return true;
}

} // namespace blockorder
