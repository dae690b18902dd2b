// SPDX-License-Identifier: BSD-3-Clause
// The level pass's budget against the diagram's size: what is linear in the
// blocks and wires never refuses (a diagram twenty times larger levelled
// within what a small one takes), and a refusal names what ran out, work
// or memory, in its text, again on an unchanged tree.
#include "DiagramHost.h"
#include "Generators.h"
#include "RecordBuilder.h"

#include "CBlock.h"
#include "CTree.h"
#include "TreeFindings.h"
#include "record/TreeRecord.h"
#include "walk/LevelPass.h"
#include "walk/LevelPlan.h"

#include <gtest/gtest.h>

#include <list>

using namespace blockorder;

namespace {

struct SPlanRun
{
    ERefusal eRefusal = ERefusal::None;
    std::int64_t nWork = 0; // the graph's and the walk's
    std::int64_t nPeakBytes = 0; // the graph's highest, over its stages
    CWalkGraph::EStage eStage = CWalkGraph::EStage::None; // where making the graph refused
};

SPlanRun runPlan(const SDiagram& diagram, SWalkLimits limits = SWalkLimits())
{
    const CDiagramHost host(diagram);
    CTreeRecord record;
    std::list<STreeNode> listNode;
    buildRecord(
        diagram, [&](int nBlock) { return host.block(nBlock); }, listNode, record);
    const SLevelPlan plan(record, CWalkGraph::ESummaries::WhereCheaper, limits);
    SPlanRun run;
    if (!plan.pWalk) {
        ADD_FAILURE() << "no walk graph: the plant has no loop";
        return run;
    }
    for (const auto eStage :
        {CWalkGraph::EStage::Coordinates, CWalkGraph::EStage::States, CWalkGraph::EStage::Summaries})
        run.nPeakBytes = std::max(run.nPeakBytes, plan.pWalk->peakBytesIn(eStage));
    run.eStage = plan.pWalk->refusedIn();
    CLevelPass pass(plan);
    int nMax = 0;
    run.eRefusal = pass.run(nMax);
    run.nWork = plan.nWalkWork;
    return run;
}

// Diagrams whose part beyond their own arrays stays the same as they grow:
// a plant with its loops among its last blocks (the walk below the loops),
// a chain below a loop (every block walked, one state each). The larger is
// levelled within twice the work and memory the smaller takes, far less
// than its per-node arrays alone (some 80 bytes a node), and a few KB.
struct SScaleRow
{
    const char* pName;
    SDiagram (*make)(int);
};

void PrintTo(const SScaleRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CWalkScaleTest : public ::testing::TestWithParam<SScaleRow>
{ };

TEST_P(CWalkScaleTest, LargerLevelledWithinWhatTheSmallerTakes)
{
    const int nLarge = 10000;
    const SPlanRun small = runPlan(GetParam().make(500));
    ASSERT_EQ(small.eRefusal, ERefusal::None);
    SWalkLimits limits;
    limits.nMaxWork = 2 * small.nWork + 4096;
    limits.nMaxBytes = 2 * small.nPeakBytes + 4096;
    ASSERT_LT(limits.nMaxBytes, 16 * nLarge);
    const SPlanRun large = runPlan(GetParam().make(nLarge), limits);
    EXPECT_EQ(large.eRefusal, ERefusal::None)
        << "refused in stage " << int(large.eStage) << ", small work " << small.nWork << " bytes " << small.nPeakBytes
        << ", large work " << large.nWork << " bytes " << large.nPeakBytes;
    EXPECT_LE(large.nPeakBytes, limits.nMaxBytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, CWalkScaleTest,
    ::testing::Values(SScaleRow{"LoopedPlant", [](int nBlocks) { return makeLoopedPlant(nBlocks, 3, 7u); }},
        SScaleRow{"ChainBelowALoop",
            [](int nBlocks) {
                SDiagram diagram = makeLoopsAboveChain(1, nBlocks);
                bindPoints(diagram);
                return diagram;
            }}),
    [](const ::testing::TestParamInfo<SScaleRow>& info) { return info.param.pName; });

// Each refusal at the tree: its finding's kind and a text naming its
// cause, the same on a second check of the unchanged tree, every block at 0.
struct SRefusalRow
{
    const char* pName;
    SDiagram (*make)();
    const char* pText;
};

void PrintTo(const SRefusalRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CWalkRefusalTest : public ::testing::TestWithParam<SRefusalRow>
{ };

TEST_P(CWalkRefusalTest, NamesWhatRanOut)
{
    const SDiagram diagram = GetParam().make();
    const CDiagramHost host(diagram);
    CTree::destoryInstance();
    CTree& tree = *CTree::instance();
    host.build(tree);
    const QString strText = QString::fromLatin1(GetParam().pText);
    for (int nCheck = 0; nCheck < 2; ++nCheck) {
        const SOutcome outcome = host.check(tree);
        EXPECT_FALSE(outcome.bOk) << "check " << nCheck;
        EXPECT_EQ(outcome.strErrMsg.toStdString(), strText.toStdString()) << "check " << nCheck;
        const QVector<SCheckFinding> vecFinding = tree.getFindings();
        ASSERT_EQ(vecFinding.size(), 1);
        EXPECT_EQ(vecFinding[0].eKind, SCheckFinding::LevelsNotComputable);
        for (std::size_t b = 0; b < outcome.vecLevel.size(); ++b)
            ASSERT_EQ(outcome.vecLevel[b], 0) << "block " << b;
    }
    CTree::destoryInstance();
}

INSTANTIATE_TEST_SUITE_P(Rows, CWalkRefusalTest,
    ::testing::Values(
        // Each body block's list of levels upstream holds up to 254 entries.
        SRefusalRow{"LoopsFannedIntoABody",
            [] {
                SDiagram diagram = makeLoopsFeedingBody(127, 2, 300000, 7u);
                bindPoints(diagram);
                return diagram;
            },
            "Levels can not be computed: the walk through feedback loops needs too much memory"},
        // A ring through a complete group: paths past the work budget.
        SRefusalRow{"RingThroughACompleteCore",
            [] {
                SDiagram diagram = makeRingThroughCore(128, 16);
                bindPoints(diagram);
                return diagram;
            },
            "Levels can not be computed: too many paths through feedback loops"}),
    [](const ::testing::TestParamInfo<SRefusalRow>& info) { return info.param.pName; });

} // namespace
