// SPDX-License-Identifier: BSD-3-Clause
// Summaries (CMaxPlusMap) on their own: a composed map must do what its two
// parts do one after the other, and no level or cell past the int range may
// come out of either.
#include "walk/MaxPlus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace blockorder;

namespace {

// ---------------------------------------------------------------------------
//  Generators
// ---------------------------------------------------------------------------

using Levels = std::vector<std::int64_t>;
const std::int64_t kNone = CMaxPlusMap::kNone;

// A visit's map: the identity, plus a few finite cells from the random source.
CMaxPlusMap randomMap(int nDim, std::mt19937& random, int nPercentCells, std::int64_t nMaxCell)
{
    CMaxPlusMap map(nDim);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<std::int64_t> cell(0, nMaxCell);
    for (int i = 0; i < nDim; ++i)
        for (int j = 0; j <= nDim; ++j)
            if (percent(random) < nPercentCells)
                map.setCell(i, j, cell(random));
    return map;
}

// Distinct positions of the child's coordinates in the parent's.
std::vector<int> randomPositions(int nChild, int nParent, std::mt19937& random)
{
    std::vector<int> vecAll(static_cast<std::size_t>(nParent));
    for (int i = 0; i < nParent; ++i)
        vecAll[std::size_t(i)] = i;
    std::shuffle(vecAll.begin(), vecAll.end(), random);
    vecAll.resize(std::size_t(nChild));
    return vecAll;
}

// The map's formula evaluated cell by cell, with nothing skipped.
Levels plainApply(const CMaxPlusMap& map, const Levels& vecLevel, const std::vector<int>& vecCoord, std::int64_t nT)
{
    Levels vecOut = vecLevel;
    for (int i = 0; i < map.dim(); ++i) {
        std::int64_t nBest = kNone;
        if (map.cell(i, map.paramColumn()) != kNone)
            nBest = map.cell(i, map.paramColumn()) + nT;
        for (int j = 0; j < map.dim(); ++j)
            if (map.cell(i, j) != kNone)
                nBest = std::max(nBest, map.cell(i, j) + vecLevel[std::size_t(vecCoord[std::size_t(j)])]);
        vecOut[std::size_t(vecCoord[std::size_t(i)])] = nBest;
    }
    return vecOut;
}

std::vector<int> identity(int nDim)
{
    std::vector<int> vec(static_cast<std::size_t>(nDim));
    for (int i = 0; i < nDim; ++i)
        vec[std::size_t(i)] = i;
    return vec;
}

// ---------------------------------------------------------------------------
//  Composition against the two maps applied in turn
// ---------------------------------------------------------------------------

struct SComposeRow
{
    const char* pName;
    int nParent;
    int nChild;
    int nPercentCells;
    bool bSnapshot; // the child reads a coordinate as its parameter, else T + 1
};

void PrintTo(const SComposeRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CMaxPlusComposeTest : public ::testing::TestWithParam<SComposeRow>
{ };

TEST_P(CMaxPlusComposeTest, ComposedMapEqualsThePartsInTurn)
{
    const SComposeRow& row = GetParam();
    for (std::uint32_t nSeed = 1; nSeed <= 300; ++nSeed) {
        std::mt19937 random(nSeed);
        CMaxPlusMap parent = randomMap(row.nParent, random, row.nPercentCells, 20);
        const CMaxPlusMap child = randomMap(row.nChild, random, row.nPercentCells, 20);
        const std::vector<int> vecAt = randomPositions(row.nChild, row.nParent, random);
        const int nSnap = std::uniform_int_distribution<int>(0, row.nParent - 1)(random);
        Levels vecLevel(std::size_t(row.nParent));
        for (std::int64_t& n : vecLevel)
            n = std::uniform_int_distribution<std::int64_t>(0, 50)(random);
        const std::int64_t nT = std::uniform_int_distribution<std::int64_t>(0, 50)(random);
        // The child's map shared along a chain: its parameter comes higher.
        const std::int64_t nShift = nSeed % 2 == 0 ? 0 : std::uniform_int_distribution<std::int64_t>(1, 30)(random);

        // What the two visits do one after the other.
        const std::vector<int> vecAll = identity(row.nParent);
        const Levels vecMid = plainApply(parent, vecLevel, vecAll, nT);
        const std::int64_t nChildT = (row.bSnapshot ? vecMid[std::size_t(nSnap)] : nT + 1) + nShift;
        const Levels vecExpected = plainApply(child, vecMid, vecAt, nChildT);

        // The work foretold is the work the product then does.
        const std::int64_t nForetold = parent.productWork(child, vecAt, row.bSnapshot ? nSnap : -1);
        const std::int64_t nWorkBefore = parent.work();
        ASSERT_TRUE(row.bSnapshot ? parent.thenWithSnapshot(child, vecAt, nSnap, nShift)
                                  : parent.thenShifted(child, vecAt, nShift))
            << "seed " << nSeed;
        ASSERT_EQ(parent.work() - nWorkBefore, nForetold) << "seed " << nSeed;
        Levels vecGot = vecLevel;
        std::vector<std::int64_t> vecScratch;
        ASSERT_TRUE(parent.apply(vecGot.data(), vecAll, nT, vecScratch)) << "seed " << nSeed;
        ASSERT_EQ(vecGot, vecExpected) << "seed " << nSeed;
        // The fast apply agrees with the formula on the composed map as well.
        ASSERT_EQ(vecGot, plainApply(parent, vecLevel, vecAll, nT)) << "seed " << nSeed;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CMaxPlusComposeTest,
    ::testing::Values(SComposeRow{"SparseShifted", 8, 5, 10, false}, SComposeRow{"DenseShifted", 8, 8, 60, false},
        SComposeRow{"SparseSnapshot", 8, 5, 10, true}, SComposeRow{"DenseSnapshot", 12, 7, 60, true},
        SComposeRow{"IdentityChild", 6, 6, 0, true}, SComposeRow{"OneCoordinate", 1, 1, 50, false},
        // Rows of odd widths, past the two cells a vector instruction takes.
        SComposeRow{"WideOddSnapshot", 37, 23, 30, true}, SComposeRow{"WideOddShifted", 41, 41, 45, false}),
    [](const ::testing::TestParamInfo<SComposeRow>& info) { return info.param.pName; });

// ---------------------------------------------------------------------------
//  The int range: neither a cell nor a level past it comes out
// ---------------------------------------------------------------------------

TEST(CMaxPlusLimitTest, CompositionRefusesACellAtTheLimit)
{
    struct SCase
    {
        const char* pName;
        std::int64_t nParentCell; // parent: x'0 = max(x0, x1 + cell)
        std::int64_t nChildCell; // child over coordinate 0: x'0 = max(x0, T + cell)
        bool bFits;
    };
    const SCase cases[] = {
        {"well below", 10, 10, true},
        {"one below the limit", CMaxPlusMap::kLimit / 2, CMaxPlusMap::kLimit - CMaxPlusMap::kLimit / 2 - 1, true},
        {"exactly the limit", CMaxPlusMap::kLimit / 2, CMaxPlusMap::kLimit - CMaxPlusMap::kLimit / 2, false},
        {"past the limit", CMaxPlusMap::kLimit - 1, CMaxPlusMap::kLimit - 1, false},
    };
    for (const SCase& c : cases) {
        // The child reads coordinate 1 as T; the parent puts T + cell there.
        CMaxPlusMap parent(2);
        parent.setCell(1, parent.paramColumn(), c.nParentCell);
        CMaxPlusMap child(1);
        child.setCell(0, child.paramColumn(), c.nChildCell);
        EXPECT_EQ(parent.thenWithSnapshot(child, {0}, 1), c.bFits) << c.pName;
    }
}

TEST(CMaxPlusLimitTest, ApplyRefusesALevelAtTheLimitAndChangesNothing)
{
    struct SCase
    {
        const char* pName;
        std::int64_t nLevel;
        std::int64_t nT;
        bool bFits;
    };
    const SCase cases[] = {
        {"small", 5, 3, true},
        {"level one below the limit", CMaxPlusMap::kLimit - 8, 0, true},
        {"level reaches the limit", CMaxPlusMap::kLimit - 7, 0, false},
        {"parameter reaches the limit", 0, CMaxPlusMap::kLimit - 2, false},
    };
    for (const SCase& c : cases) {
        CMaxPlusMap map(2);
        map.setCell(0, 1, 7); // x'0 = max(x0, x1 + 7)
        map.setCell(1, map.paramColumn(), 2); // x'1 = max(x1, T + 2)
        Levels vecLevel = {1, c.nLevel};
        const Levels vecBefore = vecLevel;
        std::vector<std::int64_t> vecScratch;
        const bool bFits = map.apply(vecLevel.data(), {0, 1}, c.nT, vecScratch);
        EXPECT_EQ(bFits, c.bFits) << c.pName;
        if (bFits)
            EXPECT_EQ(vecLevel, plainApply(map, vecBefore, {0, 1}, c.nT)) << c.pName;
        else
            EXPECT_EQ(vecLevel, vecBefore) << c.pName << ": a refused visit leaves the levels";
    }
}

} // namespace
