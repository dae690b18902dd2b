#include "MaxPlus.h"

#include <algorithm>

namespace {

// Folds c + row into the accumulating row; c is a finite cell, and a sum
// with kNone stays negative, to be cleaned up once per row.
inline void maxPlusRow(std::int64_t* pInto, std::int64_t nCell, const std::int64_t* pFrom, int nCols)
{
    for (int k = 0; k < nCols; ++k)
        pInto[k] = std::max(pInto[k], nCell + pFrom[k]);
}

} // namespace

CMaxPlusMap::CMaxPlusMap(int nDim)
    : m_nDim(nDim)
    , m_vecCell(std::size_t(nDim) * std::size_t(nDim + 1), kNone)
{
    for (int i = 0; i < nDim; ++i)
        setCell(i, i, 0);
}

template <typename FParam>
bool CMaxPlusMap::then(const CMaxPlusMap& child, const std::vector<int>& vecAt, FParam param)
{
    // Every new row reads the old rows, so all of them are made first.
    const int nChild = child.dim();
    const int nCols = m_nDim + 1;
    std::vector<std::int64_t> vecNew(std::size_t(nChild) * std::size_t(nCols), kNone);
    for (int i = 0; i < nChild; ++i) {
        std::int64_t* pRow = vecNew.data() + std::size_t(i) * std::size_t(nCols);
        for (int j = 0; j < nChild; ++j) {
            const std::int64_t nCell = child.cell(i, j);
            if (nCell < 0)
                continue;
            maxPlusRow(pRow, nCell, m_vecCell.data() + index(vecAt[std::size_t(j)], 0), nCols);
        }
        param(child.cell(i, child.paramColumn()), pRow);
        std::int64_t nHighest = 0;
        for (int k = 0; k < nCols; ++k) {
            nHighest = std::max(nHighest, pRow[k]);
            pRow[k] = pRow[k] < 0 ? kNone : pRow[k];
        }
        if (nHighest >= kLimit)
            return false;
    }
    for (int i = 0; i < nChild; ++i)
        std::copy_n(vecNew.data() + std::size_t(i) * std::size_t(nCols), nCols,
                    m_vecCell.data() + index(vecAt[std::size_t(i)], 0));
    return true;
}

bool CMaxPlusMap::thenWithSnapshot(const CMaxPlusMap& child, const std::vector<int>& vecAt, int nSnap)
{
    const int nCols = m_nDim + 1;
    return then(child, vecAt, [&](std::int64_t nParam, std::int64_t* pRow) {
        if (nParam >= 0)
            maxPlusRow(pRow, nParam, m_vecCell.data() + index(nSnap, 0), nCols);
    });
}

bool CMaxPlusMap::thenShifted(const CMaxPlusMap& child, const std::vector<int>& vecAt)
{
    const int nParamCol = paramColumn();
    return then(child, vecAt, [&](std::int64_t nParam, std::int64_t* pRow) {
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
        for (int j = 0; j < m_nDim; ++j)
            nBest = std::max(nBest, pRow[j] + pLevel[vecCoord[std::size_t(j)]]);
        if (nBest >= kLimit)
            return false;
        vecScratch[std::size_t(i)] = nBest;
    }
    for (int i = 0; i < m_nDim; ++i)
        pLevel[vecCoord[std::size_t(i)]] = vecScratch[std::size_t(i)];
    return true;
}
