// SPDX-License-Identifier: BSD-3-Clause
// Feedback loops as the tree reports them: written-out diagrams with their
// expected groups, entries, cycles and cut wires, and generated diagrams
// against the step-by-step reference walk.
#include "DiagramHost.h"
#include "Generators.h"
#include "ReferenceTree.h"
#include "TreeFixture.h"

#include <algorithm>
#include <climits>
#include <set>
#include <tuple>

namespace {

// "A>B:0" wires, as in the level tests; a loop as "blocks|entry|cycle|cuts",
// its cycle marked "longer" when it is not known to be the group's shortest.
struct SLoopRow
{
    const char* pName;
    const char* pNodes;
    const char* pWires;
    const char* pLoops; // one per loop, ';' between: "A B|A|A>B:0 B>A:0|B>A:0"
};

void PrintTo(const SLoopRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CLoopTest : public CTreeFixture, public ::testing::WithParamInterface<SLoopRow>
{
protected:
    QString describe(const QVector<SFeedbackLoop>& vecLoop) const
    {
        QStringList listLoop;
        for (const SFeedbackLoop& loop : vecLoop) {
            QStringList listBlock;
            for (const CBlock* pBlock : loop.vecBlock)
                listBlock << name(pBlock);
            listLoop << QStringLiteral("%1|%2%3|%4|%5")
                            .arg(listBlock.join(QLatin1Char(' ')), name(loop.pEntryBlock),
                                loop.bEntered ? QString() : QStringLiteral(" unentered"),
                                wires(loop.vecCycle) + (loop.bCycleShortest ? QString() : QStringLiteral(" longer")),
                                wires(loop.vecCutWire));
        }
        return listLoop.join(QLatin1Char(';'));
    }
};

TEST_P(CLoopTest, ReportsGroupsEntriesCyclesAndCutWires)
{
    const SLoopRow& row = GetParam();
    addNodes(QString::fromLatin1(row.pNodes));
    for (const QString& strWire : QString::fromLatin1(row.pWires).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString strSrc = strWire.section(QLatin1Char('>'), 0, 0);
        const QString strDst = strWire.section(QLatin1Char('>'), 1).section(QLatin1Char(':'), 0, 0);
        ASSERT_TRUE(wire(strSrc, strDst, strWire.section(QLatin1Char(':'), 1).toInt())) << strWire.toStdString();
    }
    // The same before any check and after one, whatever the check says.
    const QString strBefore = describe(m_pTree->getFeedbackLoops());
    check();
    EXPECT_EQ(describe(m_pTree->getFeedbackLoops()), strBefore);
    EXPECT_EQ(strBefore, QString::fromLatin1(row.pLoops));
    for (const SFeedbackLoop& loop : m_pTree->getFeedbackLoops())
        EXPECT_TRUE(loop.bExact);
}

INSTANTIATE_TEST_SUITE_P(Written, CLoopTest,
    ::testing::Values(SLoopRow{"NoLoop", "A B C", "A>B:0 B>C:0", ""},
        SLoopRow{"SelfWire", "X R", "X>X:0 X>R:0", "X|X|X>X:0|X>X:0"},
        SLoopRow{"BelowARoot", "T A B", "A>T:0 B>A:0 A>B:0", "A B|A|A>B:0 B>A:0|A>B:0"},
        // Entered at A through T's input 0, and at B through input 1: both
        // wires inside the group are cut on some path.
        SLoopRow{"EnteredTwice", "T A B", "A>T:0 B>T:1 B>A:0 A>B:0", "A B|A|A>B:0 B>A:0|B>A:0 A>B:0"},
        SLoopRow{"Unreached", "R A B", "A>B:0 B>A:0", "A B|A unentered|A>B:0 B>A:0|"},
        // The shortest of two cycles through the entry: A>B>A, not A>C>D>A.
        SLoopRow{
            "ShortestCycle", "T A B C D", "A>T:0 D>A:0 B>A:1 A>B:0 A>C:0 C>D:0", "A B C D|A|A>B:0 B>A:1|A>B:0 A>C:0"},
        // The shortest cycle through the entry A is A>B>C>A, and one
        // elsewhere in the group is shorter: B>C>B.
        SLoopRow{"ShorterCycleElsewhere", "T A B C", "A>T:0 C>A:0 A>B:0 B>C:0 C>B:1",
            "A B C|A|A>B:0 B>C:0 C>A:0 longer|A>B:0 C>B:1"},
        // Two separate loops, ordered by their first block; the second
        // entered through the first.
        SLoopRow{"TwoLoops", "T P Q R S", "P>T:0 Q>P:0 P>Q:0 R>Q:1 S>R:0 R>S:0",
            "P Q|P|P>Q:0 Q>P:0|P>Q:0;R S|R|R>S:0 S>R:0|R>S:0"},
        // A block added twice is one block of its group.
        SLoopRow{"AddedTwice", "T A B A", "A>T:0 B>A:0 A>B:0", "A B|A|A>B:0 B>A:0|A>B:0"}),
    [](const ::testing::TestParamInfo<SLoopRow>& info) { return info.param.pName; });

// ---------------------------------------------------------------------------
//  Generated diagrams against the reference walk
// ---------------------------------------------------------------------------

// The shortest cycle through every block, over the blocks of one loop only:
// Floyd-Warshall on the wires, nothing shared with the library's search.
std::vector<int> shortestCycles(const SDiagram& diagram, const std::vector<bool>& vecWired, const std::set<int>& setIn)
{
    const int n = int(diagram.vecBlock.size());
    const int kFar = INT_MAX / 4;
    std::vector<std::vector<int>> dist(
        static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), kFar));
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
        const SWirePlan& wire = diagram.vecWire[w];
        if (vecWired[w] && setIn.count(wire.nSrc) && setIn.count(wire.nDst))
            dist[std::size_t(wire.nSrc)][std::size_t(wire.nDst)] = 1;
    }
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                dist[std::size_t(i)][std::size_t(j)] = std::min(dist[std::size_t(i)][std::size_t(j)],
                    dist[std::size_t(i)][std::size_t(k)] + dist[std::size_t(k)][std::size_t(j)]);
    std::vector<int> vecCycle(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vecCycle[std::size_t(i)] = dist[std::size_t(i)][std::size_t(i)];
    return vecCycle;
}

struct SGeneratedRow
{
    const char* pName;
    SRandomShape shape;
    int nDiagrams;
};

void PrintTo(const SGeneratedRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CLoopReferenceTest : public ::testing::TestWithParam<SGeneratedRow>
{ };

TEST_P(CLoopReferenceTest, CutWiresEntriesAndCyclesMatchTheWalk)
{
    const SGeneratedRow& row = GetParam();
    int nLoops = 0;
    for (int nSeed = 0; nSeed < row.nDiagrams; ++nSeed) {
        const SDiagram diagram = makeRandom(row.shape, std::uint32_t(nSeed) * 104729u + 3u);
        CReferenceTree reference(diagram.vecBlock.size());
        reference.build(diagram);
        reference.setVisitBudget(200000);
        reference.levelsOnly();
        if (reference.budgetExceeded())
            continue;

        const CDiagramHost host(diagram);
        CTree& tree = *CTree::instance();
        const std::vector<bool> vecWired = host.build(tree);
        const QVector<SFeedbackLoop> vecLoop = tree.getFeedbackLoops();

        // Node numbers of the reference to blocks, and its cut wires as
        // (source block, destination block, input port).
        std::vector<int> vecBlockOf;
        for (const CReferenceTree::SNode& node : reference.nodes())
            vecBlockOf.push_back(node.nBlock);
        std::set<std::tuple<int, int, int>> setRefCut;
        auto itNode = reference.nodes().begin();
        std::map<std::pair<int, int>, int> mapSrc; // (node, port) -> source block
        for (int nNode = 0; itNode != reference.nodes().end(); ++itNode, ++nNode)
            for (const auto& entry : itNode->mapInput)
                mapSrc[{nNode, entry.first}] = entry.second.second->nBlock;
        for (const auto& cut : reference.cutWires())
            setRefCut.emplace(mapSrc.at(cut), vecBlockOf[std::size_t(cut.first)], cut.second);

        std::set<std::tuple<int, int, int>> setCut;
        std::set<int> setInLoops;
        for (const SFeedbackLoop& loop : vecLoop) {
            ++nLoops;
            ASSERT_TRUE(loop.bExact) << "seed " << nSeed;
            std::set<int> setIn;
            for (const CBlock* pBlock : loop.vecBlock)
                setIn.insert(host.indexOf(pBlock));
            setInLoops.insert(setIn.begin(), setIn.end());
            const int nEntry = host.indexOf(loop.pEntryBlock);
            ASSERT_TRUE(setIn.count(nEntry)) << "seed " << nSeed;
            for (const SLoopWire& wire : loop.vecCutWire)
                setCut.emplace(host.indexOf(wire.pSrcBlock), host.indexOf(wire.pDstBlock), wire.nInPort);

            // Entered where the reference walk first visits one of its blocks.
            int nFirst = -1;
            for (const int nNode : reference.firstVisits())
                if (setIn.count(vecBlockOf[std::size_t(nNode)])) {
                    nFirst = vecBlockOf[std::size_t(nNode)];
                    break;
                }
            ASSERT_EQ(loop.bEntered, nFirst >= 0) << "seed " << nSeed;
            if (nFirst >= 0) {
                ASSERT_EQ(nEntry, nFirst) << "seed " << nSeed;
            }

            // The cycle: real wires inside the group, closed through the entry, and none shorter.
            ASSERT_FALSE(loop.vecCycle.isEmpty()) << "seed " << nSeed;
            ASSERT_EQ(loop.vecCycle.first().pSrcBlock, loop.pEntryBlock) << "seed " << nSeed;
            ASSERT_EQ(loop.vecCycle.last().pDstBlock, loop.pEntryBlock) << "seed " << nSeed;
            for (int i = 0; i < loop.vecCycle.size(); ++i) {
                const SLoopWire& w = loop.vecCycle[i];
                if (i > 0) {
                    ASSERT_EQ(w.pSrcBlock, loop.vecCycle[i - 1].pDstBlock) << "seed " << nSeed;
                }
                ASSERT_TRUE(setIn.count(host.indexOf(w.pSrcBlock)) && setIn.count(host.indexOf(w.pDstBlock)));
                bool bReal = false;
                for (std::size_t k = 0; k < diagram.vecWire.size() && !bReal; ++k) {
                    const SWirePlan& p = diagram.vecWire[k];
                    bReal = vecWired[k] && p.nSrc == host.indexOf(w.pSrcBlock) && p.nDst == host.indexOf(w.pDstBlock)
                        && p.nInPort == w.nInPort && p.nOutPort == w.nOutPort;
                }
                ASSERT_TRUE(bReal) << "seed " << nSeed << ": the cycle's wire " << i << " is not in the diagram";
            }
            const std::vector<int> vecShortest = shortestCycles(diagram, vecWired, setIn);
            ASSERT_EQ(loop.vecCycle.size(), vecShortest[std::size_t(nEntry)]) << "seed " << nSeed;
            int nShortest = INT_MAX;
            for (const int b : setIn)
                nShortest = std::min(nShortest, vecShortest[std::size_t(b)]);
            ASSERT_EQ(loop.bCycleShortest, loop.vecCycle.size() == nShortest) << "seed " << nSeed;
        }
        // Every cut wire lies inside a loop, so the two sets must agree.
        ASSERT_EQ(setCut, setRefCut) << "seed " << nSeed;
        tree.Init();
    }
    EXPECT_GT(nLoops, row.nDiagrams / 2);
}

SRandomShape loopShape(int nBlocks, int nWires, int nBack, int nSelf)
{
    return randomShape(nBlocks, nWires, 3, nBack, nSelf, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CLoopReferenceTest,
    ::testing::Values(SGeneratedRow{"Small", loopShape(6, 10, 30, 5), 1500},
        SGeneratedRow{"Cyclic", loopShape(10, 20, 40, 5), 1000},
        SGeneratedRow{"SelfWires", loopShape(8, 12, 10, 30), 1000},
        SGeneratedRow{"Dense", loopShape(12, 36, 25, 2), 400}),
    [](const ::testing::TestParamInfo<SGeneratedRow>& info) { return info.param.pName; });

} // namespace

// Past 128 blocks a group is walked with path marks: still reported, its
// cycle still a shortest one, but flagged as not taken from the walk.
TEST(CLoopLargeGroupTest, IsReportedAndFlaggedInexact)
{
    const SDiagram diagram = makeCoupledPlant(200);
    const CDiagramHost host(diagram);
    CTree& tree = *CTree::instance();
    host.build(tree);
    const QVector<SFeedbackLoop> vecLoop = tree.getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 1);
    EXPECT_EQ(vecLoop[0].vecBlock.size(), 200);
    EXPECT_FALSE(vecLoop[0].bExact);
    EXPECT_TRUE(vecLoop[0].vecCutWire.isEmpty());
    EXPECT_EQ(vecLoop[0].vecCycle.size(), 2);
    tree.Init();
}

// A walk too large to follow leaves the states unknown: the groups are still
// reported, entered where a search from the roots meets them, flagged inexact.
TEST(CLoopLargeGroupTest, WalkPastTheBudgetStillReportsTheGroups)
{
    const SDiagram diagram = makeCompleteGroup(20);
    const CDiagramHost host(diagram);
    CTree& tree = *CTree::instance();
    host.build(tree);
    const SOutcome outcome = host.check(tree);
    ASSERT_FALSE(outcome.bOk);
    const QVector<SFeedbackLoop> vecLoop = tree.getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 1);
    EXPECT_EQ(vecLoop[0].vecBlock.size(), 20);
    EXPECT_FALSE(vecLoop[0].bExact);
    EXPECT_TRUE(vecLoop[0].bEntered);
    EXPECT_EQ(vecLoop[0].pEntryBlock, host.block(0));
    EXPECT_TRUE(vecLoop[0].vecCutWire.isEmpty());
    EXPECT_EQ(vecLoop[0].vecCycle.size(), 2);
    tree.Init();
}
