// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_MAXPLUS_H
#define BLOCKORDER_MAXPLUS_H

#include <cstdint>
#include <vector>

namespace blockorder {

/**
 * @short What one visit of the level walk does to the levels it can reach,
 * as a max-plus affine map with one parameter T, the visiting level:
 *
 *     x'[i] = max( max_j (cell(i, j) + x[j]), cell(i, T) + T )
 *
 * over a fixed list of coordinates (block levels and node snapshots); every
 * other coordinate is left as it is. A visit only ever raises levels, so
 * cell(i, i) >= 0 and every finite cell is >= 0; kNone stands for "no
 * effect", a negative far enough below zero that adding a cell or a level
 * to it stays negative, which keeps the inner loops free of branches.
 *
 * Cells stay below the int range: a map that would hold a larger cell is
 * not made (the caller refuses the diagram), so sums of two cells never
 * leave 64 bits and nothing saturates silently. They are held as doubles,
 * which are exact for every integer below 2^53 (every cell, every sum of
 * two cells and kNone): a product's inner loop is then a vector maximum,
 * two or four cells at a time, which 64-bit integers have no instruction for.
 */
class CMaxPlusMap
{
public:
    static constexpr std::int64_t kNone = -(std::int64_t(1) << 40);
    /** Cells at or above this are levels that no block can store. */
    static constexpr std::int64_t kLimit = 2147483647;

    CMaxPlusMap() = default;
    /** @short The identity on @p nDim coordinates: no level changes. */
    explicit CMaxPlusMap(int nDim);

    int dim() const { return m_nDim; }
    std::int64_t cell(int i, int j) const { return std::int64_t(m_vecCell[index(i, j)]); }
    void setCell(int i, int j, std::int64_t n);
    /** @short The column of the parameter T. */
    int paramColumn() const { return m_nDim; }
    /** @short The cells that this map's compositions have read and written so far: their cost. */
    std::int64_t work() const { return m_nWork; }

    /**
     * @short this := child(this(x, T), x'[nSnap] + nChildShift) where the
     * child reads the snapshot coordinate @p nSnap, raised by @p nChildShift
     * (a chain's length above the child's map, >= 0), as its own parameter.
     * @param vecAt the position in this map of each of the child's coordinates.
     * @param pScratch room for the new rows, kept by a caller that composes
     *        many maps, or null for room of the call's own.
     * @return false when a cell would reach kLimit; the map is then unusable.
     */
    bool thenWithSnapshot(const CMaxPlusMap& child, const std::vector<int>& vecAt, int nSnap,
        std::int64_t nChildShift = 0, std::vector<double>* pScratch = nullptr);

    /**
     * @short this := child(this(x, T), T + 1 + nChildShift).
     * @return false when a cell would reach kLimit; the map is then unusable.
     */
    bool thenShifted(const CMaxPlusMap& child, const std::vector<int>& vecAt, std::int64_t nChildShift = 0,
        std::vector<double>* pScratch = nullptr);

    /**
     * @short The work() that thenWithSnapshot() (@p nSnap >= 0) or
     * thenShifted() (@p nSnap < 0) with the same child and positions would
     * add, found from the child's cells alone (about 1/dim of the product's
     * own cost), so that a product is charged before it is made.
     */
    std::int64_t productWork(const CMaxPlusMap& child, const std::vector<int>& vecAt, int nSnap) const;

    /**
     * @short Applies the map to the levels @p pLevel at @p vecCoord (this
     * map's coordinates, as indices into @p pLevel) with parameter @p nT.
     * @return false when a level would reach kLimit; levels are then unchanged.
     */
    bool apply(std::int64_t* pLevel, const std::vector<int>& vecCoord, std::int64_t nT,
        std::vector<std::int64_t>& vecScratch) const;

private:
    std::size_t index(int i, int j) const { return std::size_t(i) * std::size_t(m_nDim + 1) + std::size_t(j); }
    // Rows of the child's coordinates, recomputed from the rows before.
    template <typename FParam>
    bool then(const CMaxPlusMap& child, const std::vector<int>& vecAt, std::int64_t nChildShift,
        std::vector<double>* pScratch, FParam param);

    int m_nDim = 0;
    std::int64_t m_nWork = 0;
    std::vector<double> m_vecCell;
    // Per row, the coordinate columns [low, width) that may hold a cell:
    // levels flow upstream and coordinates are numbered downstream first, so
    // a row mostly reads the coordinates before its own, and a row that is
    // still the identity reads one.
    std::vector<int> m_vecLow;
    std::vector<int> m_vecWidth;
};

} // namespace blockorder

#endif // BLOCKORDER_MAXPLUS_H
