// SPDX-License-Identifier: BSD-3-Clause
// The walk graph and its summaries, run directly on a diagram's plan with
// each choice of summaries (every state that can have one, none, the
// library's own choice), against the step-by-step reference walk.
#include "DiagramHost.h"
#include "Generators.h"
#include "PlainWalk.h"
#include "RecordBuilder.h"
#include "ReferenceTree.h"

#include "CBlock.h"
#include "record/TreeRecord.h"
#include "walk/LevelPass.h"
#include "walk/LevelPlan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <list>

using namespace blockorder;

namespace {

using ESummaries = CWalkGraph::ESummaries;

struct SLevels
{
    enum class EResult { Ok, NoRoot, OutOfRange, TooLarge, OutOfMemory, OverBudget } eResult = EResult::Ok;
    int nMaxLevel = 0;
    std::vector<int> vecLevel; // per block
};

const char* resultName(SLevels::EResult eResult)
{
    switch (eResult) {
    case SLevels::EResult::Ok: return "levelled";
    case SLevels::EResult::NoRoot: return "no root";
    case SLevels::EResult::OutOfRange: return "out of range";
    case SLevels::EResult::TooLarge: return "too large";
    case SLevels::EResult::OutOfMemory: return "out of memory";
    case SLevels::EResult::OverBudget: return "over budget";
    }
    return "?";
}

CTreeRecord recordOf(const SDiagram& diagram, const CDiagramHost& host)
{
    CTreeRecord record;
    std::list<STreeNode> listNode;
    buildRecord(
        diagram, [&](int nBlock) { return host.block(nBlock); }, listNode, record);
    return record;
}

SLevels runPass(
    const SDiagram& diagram, ESummaries eSummaries, int* pSummaries = nullptr, SWalkLimits limits = SWalkLimits())
{
    const CDiagramHost host(diagram);
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b)
        host.block(int(b))->setLevelInTree(7);
    const CTreeRecord record = recordOf(diagram, host);
    const SLevelPlan plan(record, eSummaries, limits);
    if (pSummaries != nullptr)
        *pSummaries = plan.pWalk ? plan.pWalk->summaryCount() : 0;
    CLevelPass pass(plan);
    SLevels levels;
    switch (pass.run(levels.nMaxLevel)) {
    case ERefusal::None: break;
    case ERefusal::NoRoot: levels.eResult = SLevels::EResult::NoRoot; break;
    case ERefusal::OutOfRange: levels.eResult = SLevels::EResult::OutOfRange; break;
    case ERefusal::TooLarge: levels.eResult = SLevels::EResult::TooLarge; break;
    case ERefusal::OutOfMemory: levels.eResult = SLevels::EResult::OutOfMemory; break;
    }
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b)
        levels.vecLevel.push_back(host.block(int(b))->getLevelInTree());
    return levels;
}

SLevels runReferencePass(const SDiagram& diagram, long long nBudget)
{
    CReferenceTree reference(diagram.vecBlock.size());
    reference.build(diagram);
    reference.setVisitBudget(nBudget);
    SLevels levels;
    if (!reference.levelsOnly())
        levels.eResult = reference.budgetExceeded() ? SLevels::EResult::OverBudget : SLevels::EResult::NoRoot;
    levels.nMaxLevel = reference.maxLevel();
    levels.vecLevel = reference.levels();
    return levels;
}

::testing::AssertionResult sameLevels(const SLevels& library, const SLevels& reference)
{
    if (library.eResult != reference.eResult)
        return ::testing::AssertionFailure()
            << resultName(library.eResult) << " instead of " << resultName(reference.eResult);
    if (library.nMaxLevel != reference.nMaxLevel)
        return ::testing::AssertionFailure()
            << "highest level " << library.nMaxLevel << " instead of " << reference.nMaxLevel;
    for (std::size_t b = 0; b < library.vecLevel.size(); ++b)
        if (library.vecLevel[b] != reference.vecLevel[b])
            return ::testing::AssertionFailure()
                << "block " << b << " at " << library.vecLevel[b] << " instead of " << reference.vecLevel[b];
    return ::testing::AssertionSuccess();
}

const char* summariesName(ESummaries eSummaries)
{
    switch (eSummaries) {
    case ESummaries::WhereCheaper: return "WhereCheaper";
    case ESummaries::Everywhere: return "Everywhere";
    case ESummaries::Nowhere: return "Nowhere";
    }
    return "?";
}

// Every block wired as its ports say: the pass runs on all of them.
SRandomShape shape(int nBlocks, int nWires, int nMaxPort, int nBack, int nSelf, int nTwice)
{
    return randomShape(nBlocks, nWires, nMaxPort, nBack, nSelf, nTwice, 0);
}

// A coupled plant of n blocks fed by a two-block loop at two places, where
// the seed says; some seeds add one of its blocks a second time.
SDiagram coupledGroupBelowLoop(int nBlocks, std::uint32_t n)
{
    SDiagram diagram = makeCoupledPlant(nBlocks);
    const int nA = diagram.addBlock(QStringLiteral("A"));
    const int nB = diagram.addBlock(QStringLiteral("B"));
    const int nLoopIn = diagram.addBlock(QStringLiteral("u"));
    diagram.wire(nLoopIn, nA, diagram.vecBlock[std::size_t(nA)].nInPorts++);
    diagram.wire(nB, nA, diagram.vecBlock[std::size_t(nA)].nInPorts++);
    diagram.wire(nA, nB, diagram.vecBlock[std::size_t(nB)].nInPorts++);
    const int nInto = int(n % 7u);
    diagram.wire(nA, nInto, diagram.vecBlock[std::size_t(nInto)].nInPorts++);
    diagram.wire(nB, nInto + 9, diagram.vecBlock[std::size_t(nInto + 9)].nInPorts++);
    if (n % 3u == 0)
        diagram.vecAdd.insert(diagram.vecAdd.begin() + int(n % 50u), int(n % 60u));
    return diagram;
}

// k split-and-merge pairs below the diagram's last block, so that the walk
// reaches everything above it once per path through the pairs.
void addPairsBelowLast(SDiagram& diagram, int nPairs)
{
    appendPairsBelow(diagram, int(diagram.vecBlock.size()) - 1, nPairs);
}

// Two-block loops above a chain, read through pairs below it.
SDiagram chainBelowLoopsAbovePairs(std::uint32_t n)
{
    SDiagram diagram = makeLoopsAboveChain(1 + int(n % 4u), 3 + int(n % 30u));
    addPairsBelowLast(diagram, 2 + int(n % 5u));
    return diagram;
}

// A coupled plant of more than 128 blocks read at some of them, below pairs.
SDiagram widePlantAbovePairs(std::uint32_t n)
{
    SDiagram diagram = makeCoupledPlantReadEvery(129 + int(n % 60u), 10 + int(n % 50u));
    addPairsBelowLast(diagram, 1 + int(n % 3u));
    return diagram;
}

// A ring of more than 128 blocks with a few chords where the seed says,
// read at two blocks through a pair or two.
SDiagram ringWithChords(std::uint32_t n)
{
    const int nRing = 129 + int(n % 30u);
    SDiagram diagram = makeRingBelowPairs(nRing, 0);
    for (std::uint32_t k = 0; k < 2 + n % 3u; ++k) {
        const int nFrom = int((n * 2654435761u + k * 40503u) % std::uint32_t(nRing));
        const int nTo = (nFrom + 5 + int((n + k) % 40u)) % nRing;
        diagram.wire(nFrom, nTo, diagram.vecBlock[std::size_t(nTo)].nInPorts++);
    }
    const int nOut = int(diagram.vecBlock.size()) - 1;
    diagram.wire(nRing / 2, nOut, diagram.vecBlock[std::size_t(nOut)].nInPorts++);
    addPairsBelowLast(diagram, 1 + int(n % 2u));
    return diagram;
}

// Every generated diagram of a row, by seed.
struct SFamilyRow
{
    const char* pName;
    SDiagram (*make)(std::uint32_t);
    int nSeeds;
    long long nBudget; // reference visits; a diagram past it is not compared
};

void PrintTo(const SFamilyRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

} // namespace

void PrintTo(CWalkGraph::ESummaries eSummaries, std::ostream* pOut)
{
    *pOut << summariesName(eSummaries);
}

class CWalkGraphTest : public ::testing::TestWithParam<std::tuple<SFamilyRow, ESummaries>>
{ };

TEST_P(CWalkGraphTest, LevelsEqualTheReferenceWalk)
{
    const SFamilyRow& row = std::get<0>(GetParam());
    const ESummaries eSummaries = std::get<1>(GetParam());
    int nCompared = 0;
    int nCyclic = 0;
    long long nSummaries = 0;
    for (int nSeed = 0; nSeed < row.nSeeds; ++nSeed) {
        const SDiagram diagram = row.make(std::uint32_t(nSeed) * 7919u + 11u);
        const SLevels reference = runReferencePass(diagram, row.nBudget);
        if (reference.eResult == SLevels::EResult::OverBudget)
            continue;
        int nMade = 0;
        ASSERT_TRUE(sameLevels(runPass(diagram, eSummaries, &nMade), reference)) << row.pName << " seed " << nSeed;
        ++nCompared;
        nSummaries += nMade;
        nCyclic += (reference.eResult == SLevels::EResult::Ok && nMade > 0) ? 1 : 0;
    }
    std::printf("[ stats    ] %s/%s: %d compared, %lld summaries, %d levelled through summaries\n", row.pName,
        summariesName(eSummaries), nCompared, nSummaries, nCyclic);
    EXPECT_GE(nCompared, row.nSeeds / 2);
    if (eSummaries == ESummaries::Everywhere) {
        EXPECT_GT(nCyclic, 0) << "no diagram of the row was levelled through a summary";
    }
    if (eSummaries == ESummaries::Nowhere) {
        EXPECT_EQ(nSummaries, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CWalkGraphTest,
    ::testing::Combine(
        ::testing::Values(
            SFamilyRow{"Tiny", [](std::uint32_t n) { return makeRandom(shape(3, 4, 2, 20, 10, 15), n); }, 1500, 0},
            SFamilyRow{"Small", [](std::uint32_t n) { return makeRandom(shape(6, 9, 3, 15, 5, 10), n); }, 1500, 0},
            SFamilyRow{"Cyclic", [](std::uint32_t n) { return makeRandom(shape(8, 14, 3, 40, 5, 0), n); }, 1500, 0},
            SFamilyRow{"AddedTwice", [](std::uint32_t n) { return makeRandom(shape(8, 10, 2, 10, 0, 40), n); }, 1500, 0},
            SFamilyRow{"ThreeNodesPerBlock", [](std::uint32_t n) {
                SDiagram diagram = makeRandom(shape(7, 12, 3, 15, 5, 40), n);
                for (int b = 0; b < 7; b += 2)
                    diagram.vecAdd.insert(diagram.vecAdd.begin() + int(n % 5u), b);
                return diagram;
            }, 800, 0},
            SFamilyRow{"SelfWires", [](std::uint32_t n) { return makeRandom(shape(8, 12, 3, 5, 30, 5), n); }, 1000, 0},
            SFamilyRow{"Dense", [](std::uint32_t n) { return makeRandom(shape(12, 40, 5, 10, 2, 5), n); }, 400, 2000000},
            SFamilyRow{"CyclicDense", [](std::uint32_t n) { return makeRandom(shape(30, 75, 4, 8, 2, 3), n); }, 200, 2000000},
            SFamilyRow{"Medium", [](std::uint32_t n) { return makeRandom(shape(60, 110, 3, 4, 1, 4), n); }, 200, 2000000},
            SFamilyRow{"LoopsInDag", [](std::uint32_t n) { return makeLoops(150, 300, 25, n); }, 30, 3000000},
            SFamilyRow{"DiamondsBelowLoops", [](std::uint32_t n) {
                SDiagram diagram = makeDiamondsBelowLoop(12);
                addLoops(diagram, n, 2);
                return diagram;
            }, 20, 3000000},
            SFamilyRow{"PairsBelowCycle", [](std::uint32_t n) { return makePairsBelowCycle(4 + int(n % 9u)); }, 9, 0},
            SFamilyRow{"CascadedLoops", [](std::uint32_t n) { return makeCascadedLoops(2 + int(n % 10u), n % 2u == 0); }, 20, 0},
            SFamilyRow{"CoupledPlant", [](std::uint32_t n) { return makeCoupledPlant(5 + int(n % 60u)); }, 10, 0},
            // Groups of 65 to 104 nodes: reach sets of two words.
            SFamilyRow{"WideGroup", [](std::uint32_t n) { return coupledGroupBelowLoop(65 + int(n % 40u), n); }, 12, 5000000},
            // Groups of more than 128 nodes entered once are walked with path
            // marks, and summaries upstream of them are entered from there;
            // with a summary everywhere they are walked over states instead.
            SFamilyRow{"LargeGroup", [](std::uint32_t n) { return coupledGroupBelowLoop(129 + int(n % 25u), n); }, 12, 5000000},
            // Many small control loops near the inputs feeding a larger body.
            SFamilyRow{"LoopsFeedingBody", [](std::uint32_t n) {
                return makeLoopsFeedingBody(2 + int(n % 5u), 2 + int(n % 3u), 10 + int(n % 40u), n);
            }, 150, 5000000},
            // Loops and groups at either end of a chain of blocks with one input each.
            SFamilyRow{"ChainBelowLoops", chainBelowLoopsAbovePairs, 100, 5000000},
            SFamilyRow{"CompleteGroupAndChain", [](std::uint32_t n) {
                return makeCompleteGroupAndChain(3 + int(n % 4u), 2 + int(n % 40u), n % 2u == 0);
            }, 80, 5000000},
            SFamilyRow{"CompleteGroupsSideBySide", [](std::uint32_t n) {
                return makeCompleteGroupsSideBySide(2 + int(n % 3u), 3 + int(n % 3u));
            }, 9, 5000000},
            SFamilyRow{"CoupledPlantReadEvery", [](std::uint32_t n) {
                return makeCoupledPlantReadEvery(10 + int(n % 140u), 2 + int(n % 5u));
            }, 12, 5000000},
            // Groups of more than 128 blocks, walked over states under a summary everywhere.
            SFamilyRow{"WideRingBelowPairs", [](std::uint32_t n) {
                return makeRingBelowPairs(129 + int(n % 60u), 1 + int(n % 4u));
            }, 12, 5000000},
            SFamilyRow{"WidePlantAbovePairs", widePlantAbovePairs, 12, 5000000},
            SFamilyRow{"WideRingWithChords", ringWithChords, 20, 5000000},
            // The shapes that the budget once refused at full size, smaller:
            // a ring entered at many places beside rings of its own, a grid
            // with diagonal wires, a fully coupled MIMO plant.
            SFamilyRow{"RingEnteredBesideRings", [](std::uint32_t n) {
                return makeRingEnteredBesideRings(129 + int(n % 60u), 2 + int(n % 16u), int(n % 3u), 1 + int(n % 3u),
                    3 + int(n % 30u));
            }, 12, 5000000},
            SFamilyRow{"GridWithDiagonals", [](std::uint32_t n) {
                return makeGridWithDiagonals(2 + int(n % 3u), 1 + int(n % 4u));
            }, 12, 5000000},
            SFamilyRow{"MimoPlant", [](std::uint32_t n) { return makeMimoPlant(2 + int(n % 4u)); }, 8, 5000000},
            SFamilyRow{"DenseRegionBelowPairs", [](std::uint32_t n) {
                return makeDenseRegionBelowPairs(5 + int(n % 4u), 2 + int(n % 2u), 3 + int(n % 5u), n);
            }, 16, 10000000}),
        ::testing::Values(ESummaries::WhereCheaper, ESummaries::Everywhere, ESummaries::Nowhere)),
    [](const ::testing::TestParamInfo<std::tuple<SFamilyRow, ESummaries>>& info) {
        return std::string(std::get<0>(info.param).pName) + summariesName(std::get<1>(info.param));
    });

// ---------------------------------------------------------------------------
//  Shapes near full size, too large for the reference: the library's own
//  choice of summaries against another choice (every state that can have
//  one, or none where the walk is short enough), both compared with the
//  reference on the families above
// ---------------------------------------------------------------------------

struct SFullRow
{
    const char* pName;
    SDiagram (*make)();
    ESummaries eModel;
};

void PrintTo(const SFullRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CFullSizeTest : public ::testing::TestWithParam<SFullRow>
{ };

TEST_P(CFullSizeTest, LevelledAsUnderAnotherChoiceOfSummaries)
{
    const SDiagram diagram = GetParam().make();
    const SLevels levels = runPass(diagram, ESummaries::WhereCheaper);
    ASSERT_EQ(levels.eResult, SLevels::EResult::Ok);
    SWalkLimits model;
    model.nMaxWork = std::int64_t(1) << 40;
    model.nMaxBytes = std::int64_t(1) << 40;
    EXPECT_TRUE(sameLevels(levels, runPass(diagram, GetParam().eModel, nullptr, model)));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CFullSizeTest,
    ::testing::Values(SFullRow{"FourBlockLoopsFeedingABody", [] { return makeLoopsFeedingBody(50, 4, 1000, 7u); },
                          ESummaries::Everywhere},
        SFullRow{
            "HundredLoopsFeedingABody", [] { return makeLoopsFeedingBody(100, 3, 1000, 7u); }, ESummaries::Everywhere},
        SFullRow{"LoopsAboveALongChain", [] { return makeLoopsAboveChain(10, 5000); }, ESummaries::Nowhere},
        SFullRow{"CompleteGroupAboveALongChain", [] { return makeCompleteGroupAndChain(12, 5000, true); },
            ESummaries::Everywhere},
        SFullRow{"ChainedLoopsPast256Coordinates", [] { return makeChainedLoopsBelowPairs(129, 20); },
            ESummaries::Everywhere}),
    [](const ::testing::TestParamInfo<SFullRow>& info) { return info.param.pName; });

// ---------------------------------------------------------------------------
//  The shapes with levels of 10^7 to 10^8, each exact within the budget: the
//  plain path-mark walk (bench/PlainWalk) as the model, 0.3-1 s each
// ---------------------------------------------------------------------------

struct SBigRow
{
    const char* pName;
    SDiagram (*make)();
};

void PrintTo(const SBigRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CBigLevelsTest : public ::testing::TestWithParam<SBigRow>
{ };

TEST_P(CBigLevelsTest, LevelledAsThePlainWalk)
{
#ifdef BLOCKORDER_TEST_SANITIZED
    GTEST_SKIP() << "minutes under the sanitizers; the families above run the same code";
#endif
    const SDiagram diagram = GetParam().make();
    const SLevels levels = runPass(diagram, ESummaries::WhereCheaper);
    ASSERT_EQ(levels.eResult, SLevels::EResult::Ok);
    CPlainWalk plain(diagram);
    ASSERT_TRUE(plain.run());
    SLevels model;
    for (const long long nLevel : plain.levels()) {
        model.vecLevel.push_back(int(nLevel));
        model.nMaxLevel = std::max(model.nMaxLevel, int(nLevel));
    }
    EXPECT_GE(model.nMaxLevel, 10000000);
    EXPECT_TRUE(sameLevels(levels, model));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CBigLevelsTest,
    ::testing::Values(
        SBigRow{"RingOf180EnteredAt17BesideRingsOf55", [] { return makeRingEnteredBesideRings(180, 17, 12, 11, 55); }},
        SBigRow{"GridOf6WithADiagonal", [] { return makeGridWithDiagonals(6, 1); }},
        SBigRow{"MimoPlantOf10", [] { return makeMimoPlant(10); }},
        SBigRow{"RingOf2000Below14Pairs", [] { return makeRingBelowPairs(2000, 14); }}),
    [](const ::testing::TestParamInfo<SBigRow>& info) { return info.param.pName; });

// Twenty complete groups of 12: a plain walk takes a minute, one group alone
// 3 s, which gave the highest level below. The groups are alike and apart,
// so each has the levels of the first.
TEST(CBigLevelsGroupsTest, TwentyCompleteGroupsOfTwelveEachAsOne)
{
#ifdef BLOCKORDER_TEST_SANITIZED
    GTEST_SKIP() << "minutes under the sanitizers; the families above run the same code";
#endif
    const int nGroups = 20;
    const int nBlocks = 12;
    const SLevels levels = runPass(makeCompleteGroupsSideBySide(nGroups, nBlocks), ESummaries::WhereCheaper);
    ASSERT_EQ(levels.eResult, SLevels::EResult::Ok);
    EXPECT_EQ(levels.nMaxLevel, 57343027);
    const int nEach = nBlocks + 2; // the group, its input and its output
    for (int g = 1; g < nGroups; ++g)
        for (int b = 0; b < nEach; ++b)
            ASSERT_EQ(levels.vecLevel[std::size_t(g * nEach + b)], levels.vecLevel[std::size_t(b)])
                << "group " << g << " block " << b;
}

// ---------------------------------------------------------------------------
//  Large groups: walked with path marks, or over states where entered often
// ---------------------------------------------------------------------------

struct SWideRow
{
    int nRing;
    int nPairs;
    bool bOverStates; // the ring walked over states, with summaries, not with path marks
};

class CWideGroupTest : public ::testing::TestWithParam<SWideRow>
{ };

TEST_P(CWideGroupTest, WalkedOverStatesWhereEnteredOften)
{
    const SWideRow& row = GetParam();
    const SDiagram diagram = makeRingBelowPairs(row.nRing, row.nPairs);
    const CDiagramHost host(diagram);
    const CTreeRecord record = recordOf(diagram, host);
    const SLevelPlan plan(record);
    ASSERT_TRUE(plan.pWalk);
    const int nGroup = plan.pWalk->group(0); // the ring's first block
    EXPECT_EQ(plan.pWalk->groupSize(nGroup), row.nRing);
    EXPECT_EQ(!plan.pWalk->isLargeGroup(nGroup), row.bOverStates);
    EXPECT_EQ(plan.pWalk->summaryCount() > 0, row.bOverStates);
    // Too many visits for the reference: the walk with path marks and no
    // summaries, compared with it on the families above, is the model.
    SWalkLimits model;
    model.nMaxWork = std::int64_t(1) << 40;
    EXPECT_TRUE(
        sameLevels(runPass(diagram, ESummaries::WhereCheaper), runPass(diagram, ESummaries::Nowhere, nullptr, model)));
}

INSTANTIATE_TEST_SUITE_P(Rings, CWideGroupTest,
    // Walked with path marks where that is cheaper: entered few times, too
    // wide for a summary to pay at that many entries, or where walking its
    // states costs less than their summaries would (129 below 13 pairs), or
    // the summaries take more than the tenth of the budget that an attempt
    // at them may (300 below 16 pairs).
    ::testing::Values(SWideRow{129, 13, false}, SWideRow{129, 15, true}, SWideRow{300, 16, false},
        SWideRow{300, 13, false}, SWideRow{129, 2, false}, SWideRow{1000, 3, false}),
    [](const ::testing::TestParamInfo<SWideRow>& info) {
        return "Ring" + std::to_string(info.param.nRing) + "Pairs" + std::to_string(info.param.nPairs);
    });

// ---------------------------------------------------------------------------
//  Work and memory past the limits: refused where they run out, every block at 0
// ---------------------------------------------------------------------------

using EStage = CWalkGraph::EStage;

const char* stageName(EStage eStage)
{
    switch (eStage) {
    case EStage::None: return "the walk";
    case EStage::Coordinates: return "the coordinate lists";
    case EStage::States: return "the states";
    case EStage::Summaries: return "the summaries";
    }
    return "?";
}

struct SLimitRow
{
    const char* pName;
    SDiagram (*make)();
};

void PrintTo(const SLimitRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CWalkLimitTest : public ::testing::TestWithParam<SLimitRow>
{ };

// Each part of making the graph, and the walk after it, charges the one
// budget: with the work or memory cut to just below what a part needs, the
// diagram is refused in that part, and within it it is levelled; unless the
// other way of walking a group's states (summarised or not) fits.
TEST_P(CWalkLimitTest, RefusedInThePartThatRunsOut)
{
    const SDiagram diagram = GetParam().make();
    const CDiagramHost host(diagram);
    const CTreeRecord record = recordOf(diagram, host);
    const SLevelPlan full(record);
    ASSERT_TRUE(full.pWalk);
    ASSERT_EQ(full.pWalk->refusal(), ERefusal::None);
    const SLevels within = runPass(diagram, ESummaries::WhereCheaper);
    ASSERT_EQ(within.eResult, SLevels::EResult::Ok);

    struct SCut
    {
        EStage eStage;
        bool bBytes;
        std::int64_t nLimit;
    };
    std::vector<SCut> vecCut;
    std::int64_t nWorkBefore = 0;
    std::int64_t nPeakBefore = 0;
    for (const EStage eStage : {EStage::Coordinates, EStage::States, EStage::Summaries}) {
        const std::int64_t nWork = full.pWalk->workThrough(eStage);
        const std::int64_t nPeak = full.pWalk->peakBytesIn(eStage);
        if (nWork > nWorkBefore)
            vecCut.push_back({eStage, false, nWork - 1});
        if (nPeak > nPeakBefore)
            vecCut.push_back({eStage, true, nPeak - 1});
        nWorkBefore = std::max(nWorkBefore, nWork);
        nPeakBefore = std::max(nPeakBefore, nPeak);
    }
    // The walk goes on from the graph's work.
    vecCut.push_back({EStage::None, false, full.nWalkWork + CWorkBudget::kStepWork});
    for (const SCut& cut : vecCut) {
        SWalkLimits limits;
        (cut.bBytes ? limits.nMaxBytes : limits.nMaxWork) = cut.nLimit;
        const SLevelPlan plan(record, ESummaries::WhereCheaper, limits);
        const SLevels past = runPass(diagram, ESummaries::WhereCheaper, nullptr, limits);
        if (past.eResult == SLevels::EResult::Ok) {
            // Only where the other way fits and this one does not (the states
            // walked instead of summarised, or summarised as the walk no
            // longer fits): levelled, exact.
            EXPECT_NE(plan.pWalk->summariesDropped(), full.pWalk->summariesDropped())
                << (cut.bBytes ? "memory" : "work") << " cut for " << stageName(cut.eStage);
            EXPECT_TRUE(sameLevels(past, within));
            continue;
        }
        // A walk chosen over summaries that no longer fits is refused once
        // the summaries tried instead run out too.
        const EStage eWhere =
            cut.eStage == EStage::None && full.pWalk->summariesDropped() ? EStage::Summaries : cut.eStage;
        EXPECT_EQ(plan.pWalk->refusedIn(), eWhere)
            << (cut.bBytes ? "memory" : "work") << " cut for " << stageName(cut.eStage) << " ran out in "
            << stageName(plan.pWalk->refusedIn());
        // The refusal names what ran out.
        EXPECT_EQ(past.eResult, cut.bBytes ? SLevels::EResult::OutOfMemory : SLevels::EResult::TooLarge)
            << (cut.bBytes ? "memory" : "work") << " cut for " << stageName(cut.eStage);
        EXPECT_EQ(past.nMaxLevel, 0);
        for (std::size_t b = 0; b < past.vecLevel.size(); ++b)
            ASSERT_EQ(past.vecLevel[b], 0) << "block " << b;
    }
    EXPECT_GE(vecCut.size(), 4u) << "the diagram does not reach every part";
}

INSTANTIATE_TEST_SUITE_P(Rows, CWalkLimitTest,
    ::testing::Values(
        // A large group walked visit by visit, and loops upstream of it.
        SLimitRow{"LargeGroup", [] { return coupledGroupBelowLoop(140, 3u); }},
        SLimitRow{"DenseGroupBelowPairs", [] { return makeDenseRegionBelowPairs(12, 3, 20, 7u); }},
        SLimitRow{"DenseGroupBelowFourPairs", [] { return makeDenseRegionBelowPairs(12, 3, 4, 7u); }},
        SLimitRow{"CoupledPlant", [] { return makeCoupledPlant(90); }},
        SLimitRow{"LoopsFeedingABody", [] { return makeLoopsFeedingBody(12, 3, 200, 5u); }},
        SLimitRow{"LoopsAboveAChain", [] { return makeLoopsAboveChain(6, 300); }},
        SLimitRow{"CompleteGroupsSideBySide", [] { return makeCompleteGroupsSideBySide(3, 7); }}),
    [](const ::testing::TestParamInfo<SLimitRow>& info) { return info.param.pName; });
