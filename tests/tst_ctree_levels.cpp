// SPDX-License-Identifier: BSD-3-Clause
#include "DiagramHost.h"
#include "Generators.h"
#include "Messages.h"
#include "TreeFixture.h"

#include "CBlock.h"

#include <algorithm>
#include <climits>

#include <pthread.h>

namespace {

// A diagram written as "X>Y:n" wires (X feeds input n of Y), nodes added in
// the order given; every block gets exactly as many ports as it has wires.
struct SLevelRow
{
    const char* pName;
    const char* pNodes;
    const char* pWires;
    bool bOk;
    const char* pLevels;
};

inline void PrintTo(const SLevelRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

} // namespace

// Diagrams written out by hand: "X>Y:n" wires, names with "X=level".
class CWrittenDiagramTest : public CTreeFixture
{
protected:
    /** @short Wires each "X>Y:n"; every block then has as many ports as wires. */
    void addWires(const QString& strWires)
    {
        for (const QString& strWire : strWires.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString strSrc = strWire.section(QLatin1Char('>'), 0, 0);
            const QString strDst = strWire.section(QLatin1Char('>'), 1).section(QLatin1Char(':'), 0, 0);
            const int nPort = strWire.section(QLatin1Char(':'), 1).toInt();
            ASSERT_TRUE(wire(strSrc, strDst, nPort)) << strWire.toStdString();
            ++m_mapPorts[strDst];
        }
        for (const auto& ports : m_mapPorts)
            block(ports.first)->setInPortSize(ports.second);
    }

    /** @short The levels of the blocks named in @p strExpected, in its form. */
    QString levelsAsIn(const QString& strExpected)
    {
        QStringList listNames;
        for (const QString& strLevel : strExpected.split(QLatin1Char(' ')))
            listNames << strLevel.section(QLatin1Char('='), 0, 0);
        return levels(listNames.join(QLatin1Char(' ')));
    }

    void restart()
    {
        m_pTree->Init();
        m_mapPorts.clear();
        for (auto& named : m_mapBlock)
            named.second->setInPortSize(0);
    }

    std::map<QString, int> m_mapPorts;
};

class CLevelTableTest : public CWrittenDiagramTest, public ::testing::WithParamInterface<SLevelRow>
{ };

TEST_P(CLevelTableTest, FinalLevels)
{
    const SLevelRow& row = GetParam();
    addNodes(row.pNodes);
    ASSERT_NO_FATAL_FAILURE(addWires(row.pWires));
    // Stale levels must not leak into the pass.
    for (auto& named : m_mapBlock)
        named.second->setLevelInTree(99);

    EXPECT_EQ(check(), row.bOk);
    EXPECT_EQ(m_pTree->getErrMsg(), row.bOk ? QString() : msgNoRoot());
    EXPECT_EQ(levelsAsIn(row.pLevels), row.pLevels);
}

INSTANTIATE_TEST_SUITE_P(Rows, CLevelTableTest,
    ::testing::Values(SLevelRow{"LoneBlock", "A", "", true, "A=1"},
        SLevelRow{"Chain", "A B C", "A>B:0 B>C:0", true, "A=1 B=2 C=3"},
        SLevelRow{"ChainAddedBackwards", "C B A", "A>B:0 B>C:0", true, "A=1 B=2 C=3"},
        SLevelRow{"Diamond", "S P Q T", "S>P:0 S>Q:0 P>T:0 Q>T:1", true, "S=1 P=2 Q=2 T=3"},
        SLevelRow{"UnequalPaths", "S P T", "S>T:0 S>P:0 P>T:1", true, "S=1 P=2 T=3"},
        SLevelRow{"TwoRootsShareSource", "S P T1 T2", "S>T1:0 S>P:0 P>T2:0", true, "S=1 P=2 T1=3 T2=3"},
        SLevelRow{"CycleBelowRoot", "T A B", "A>T:0 B>A:0 A>B:0", true, "T=3 A=2 B=1"},
        SLevelRow{"RootFedByBothOfCycle", "T A B", "A>T:0 B>T:1 B>A:0 A>B:0", true, "A=1 B=2 T=4"},
        SLevelRow{"RootFedByBothOfCycleSwapped", "T A B", "B>T:0 A>T:1 B>A:0 A>B:0", true, "A=2 B=1 T=4"},
        // Input ports decide the order, not the order of the AddConnnection calls.
        SLevelRow{"RootFedByBothOfCycleWiredInReverse", "T A B", "A>B:0 B>A:0 B>T:1 A>T:0", true, "A=1 B=2 T=4"},
        SLevelRow{"RootBesideUnreachedCycle", "R A B", "A>B:0 B>A:0", true, "R=1 A=2 B=2"},
        SLevelRow{"SelfWire", "X R", "X>X:0 X>R:0", true, "R=2 X=1"},
        SLevelRow{"BlockInTwoNodes", "X X T", "X>T:0", true, "X=2 T=2"},
        SLevelRow{"NoRootTwoBlocksFeedEachOther", "A B", "A>B:0 B>A:0", false, "A=0 B=0"},
        SLevelRow{"NoRootSelfWire", "X", "X>X:0", false, "X=0"},
        // The cycle sits upstream of a plain part: plain nodes take entry levels.
        SLevelRow{
            "CycleFeedsPlainChain", "R A B P Q", "A>R:0 B>A:0 A>B:0 P>B:1 Q>P:0 Q>A:1", true, "R=5 A=4 B=3 P=2 Q=1"}),
    [](const ::testing::TestParamInfo<SLevelRow>& info) { return info.param.pName; });

// A check, a change to the diagram, and a check again: the second check
// must see the diagram as it then stands.
struct SChangeRow
{
    const char* pName;
    const char* pNodes;
    const char* pWires;
    const char* pLevels;
    bool bInit; // Init() before the change
    const char* pAddedNodes;
    const char* pAddedWires;
    const char* pLevelsAfter;
};

inline void PrintTo(const SChangeRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CLevelChangeTest : public CWrittenDiagramTest, public ::testing::WithParamInterface<SChangeRow>
{ };

TEST_P(CLevelChangeTest, SecondCheckSeesTheChange)
{
    const SChangeRow& row = GetParam();
    addNodes(row.pNodes);
    ASSERT_NO_FATAL_FAILURE(addWires(row.pWires));
    ASSERT_TRUE(check());
    ASSERT_EQ(levelsAsIn(row.pLevels), row.pLevels);
    // The same diagram again gives the same levels.
    ASSERT_TRUE(check());
    ASSERT_EQ(levelsAsIn(row.pLevels), row.pLevels);

    if (row.bInit)
        restart();
    addNodes(row.pAddedNodes);
    ASSERT_NO_FATAL_FAILURE(addWires(row.pAddedWires));
    EXPECT_TRUE(check());
    EXPECT_EQ(levelsAsIn(row.pLevelsAfter), row.pLevelsAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, CLevelChangeTest,
    ::testing::Values(SChangeRow{"NodeAdded", "A B", "A>B:0", "A=1 B=2", false, "C", "", "A=1 B=2 C=2"},
        SChangeRow{"NodeAddedAndWired", "A B", "A>B:0", "A=1 B=2", false, "C", "B>C:0", "A=1 B=2 C=3"},
        SChangeRow{"WireAdded", "A B C", "A>B:0", "A=1 B=2 C=2", false, "", "C>A:0", "C=1 A=2 B=3"},
        SChangeRow{"InitAndSmaller", "A B C", "A>B:0 B>C:0", "A=1 B=2 C=3", true, "B A", "B>A:0", "B=1 A=2"},
        SChangeRow{"InitAndLarger", "A B", "A>B:0", "A=1 B=2", true, "C B A", "C>B:0 B>A:0", "C=1 B=2 A=3"},
        // Both nodes of S; the wire stays on the first, the second is unreached.
        SChangeRow{"BlockAddedAgain", "S T", "S>T:0", "S=1 T=2", false, "S", "", "S=2 T=2"},
        SChangeRow{"LoopClosed", "T A B", "A>T:0 B>T:1 B>A:0", "B=1 A=2 T=3", false, "", "A>B:0", "A=1 B=2 T=4"},
        // New blocks wired to themselves or from blocks added after them:
        // not the plain append the plan takes in without being made again.
        SChangeRow{"NodeAddedWiredToItself", "A", "", "A=1", false, "X", "X>X:0", "A=1 X=2"},
        SChangeRow{"NodeAddedWiredToItselfAndARoot", "A", "", "A=1", false, "X R", "X>X:0 X>R:0", "A=2 X=1 R=2"},
        SChangeRow{"NodeAddedFedByALaterOne", "A", "", "A=1", false, "X Y", "Y>X:0", "A=2 X=2 Y=1"},
        SChangeRow{"LoopAmongAddedNodes", "A B", "A>B:0", "A=1 B=2", false, "X Y R", "X>Y:0 Y>X:0 Y>R:0 A>X:1",
            "A=1 B=4 X=2 Y=3 R=4"}),
    [](const ::testing::TestParamInfo<SChangeRow>& info) { return info.param.pName; });

using CLevelTest = CTreeFixture;

// A check again on an unchanged tree stores the last pass's levels, over
// whatever the host wrote into the blocks meanwhile; an edit walks again.
TEST_F(CWrittenDiagramTest, RepeatedCheckStoresTheLevelsAgain)
{
    addNodes("R A B P");
    ASSERT_NO_FATAL_FAILURE(addWires("A>R:0 B>A:0 A>B:0 P>B:1"));
    ASSERT_TRUE(check());
    const QString strLevels = QStringLiteral("R=4 A=3 B=2 P=1");
    ASSERT_EQ(levelsAsIn(strLevels), strLevels);
    for (const char* pName : {"R", "A", "B", "P"})
        block(QLatin1String(pName))->setLevelInTree(99);
    ASSERT_TRUE(check());
    EXPECT_EQ(levelsAsIn(strLevels), strLevels);
    // Under the dataflow order the blocks hold its levels; the walk's come back.
    QSet<CBlock*> setErr;
    EXPECT_FALSE(m_pTree->CheckDataflow(setErr));
    ASSERT_TRUE(check());
    EXPECT_EQ(levelsAsIn(strLevels), strLevels);

    addNodes("Q");
    ASSERT_NO_FATAL_FAILURE(addWires("Q>P:0"));
    ASSERT_TRUE(check());
    EXPECT_EQ(levelsAsIn(QStringLiteral("R=5 A=4 B=3 P=2 Q=1")), QStringLiteral("R=5 A=4 B=3 P=2 Q=1"));
}

TEST_F(CLevelTest, EmptyTreeFails)
{
    EXPECT_FALSE(check());
    EXPECT_EQ(m_pTree->getErrMsg(), msgNoRoot());
}

TEST_F(CLevelTest, SplitAndMergeSeriesIsExactAndQuick)
{
    // The plain walk would need 2^(k+2) - 3 visits here.
    const int nPairs = 1000;
    const SDiagram diagram = makeDiamonds(nPairs);
    const SOutcome outcome = runLibrary(diagram);
    ASSERT_TRUE(outcome.bOk);
    EXPECT_EQ(outcome.vecLevel[0], 1);
    for (int k = 0; k < nPairs; ++k) {
        ASSERT_EQ(outcome.vecLevel[std::size_t(3 * k + 1)], 2 * k + 2);
        ASSERT_EQ(outcome.vecLevel[std::size_t(3 * k + 2)], 2 * k + 2);
        ASSERT_EQ(outcome.vecLevel[std::size_t(3 * k + 3)], 2 * k + 3);
    }
}

// ---------------------------------------------------------------------------
//  Levels near and past the int range
// ---------------------------------------------------------------------------

namespace {

int highest(const SOutcome& outcome)
{
    return *std::max_element(outcome.vecLevel.begin(), outcome.vecLevel.end());
}

// The walk's highest level on these families grows as 2^k; the closed forms
// are checked against the reference walk on small k below.
long long pairsBelowCycleHighest(int k)
{
    return k > 40 ? LLONG_MAX : 3ll * (1ll << k) + 2ll * k + 3;
}
long long cascadedHighest(int k)
{
    return k > 40 ? LLONG_MAX : (1ll << (k + 1)) + 5ll * k + 2;
}

struct SRangeRow
{
    const char* pName;
    SDiagram (*make)(int);
    long long (*highest)(int);
    int k;
};

inline void PrintTo(const SRangeRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

SDiagram cascadedSplitMerge(int k)
{
    return makeCascadedLoops(k, true);
}

} // namespace

TEST(CLevelRangeFormulaTest, ClosedFormsMatchTheReferenceWalk)
{
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(highest(runReference(makePairsBelowCycle(k))), pairsBelowCycleHighest(k)) << k;
        EXPECT_EQ(highest(runReference(cascadedSplitMerge(k))), cascadedHighest(k)) << k;
    }
}

class CLevelRangeTest : public ::testing::TestWithParam<SRangeRow>
{ };

// Levels that an int holds are exact; past it the check refuses, with every
// block at 0, however many levels an earlier check wrote.
TEST_P(CLevelRangeTest, ExactBelowTheLimitRefusedPastIt)
{
    const SRangeRow& row = GetParam();
    const SDiagram diagram = row.make(row.k);
    const CDiagramHost host(diagram);
    CTree& tree = *CTree::instance();
    host.build(tree);
    for (std::size_t b = 0; b < host.size(); ++b)
        host.block(int(b))->setLevelInTree(7);
    const SOutcome outcome = host.check(tree);
    // Checked again on the same diagram, levels written in between: the
    // same outcome, a refusal included, whatever the tree kept.
    for (std::size_t b = 0; b < host.size(); ++b)
        host.block(int(b))->setLevelInTree(5);
    EXPECT_TRUE(host.check(tree) == outcome);
    tree.Init();
    const long long nExpected = row.highest(row.k);
    if (nExpected < 2147483647ll) {
        ASSERT_TRUE(outcome.bOk) << outcome.strErrMsg.toStdString();
        EXPECT_EQ(highest(outcome), nExpected);
        EXPECT_TRUE(outcome.strErrMsg.isEmpty());
        return;
    }
    EXPECT_FALSE(outcome.bOk);
    EXPECT_EQ(outcome.strErrMsg, msgOutOfRange());
    EXPECT_TRUE(outcome.setErr.empty());
    for (std::size_t b = 0; b < outcome.vecLevel.size(); ++b)
        ASSERT_EQ(outcome.vecLevel[b], 0) << "block " << b;
}

INSTANTIATE_TEST_SUITE_P(Rows, CLevelRangeTest,
    ::testing::Values(SRangeRow{"PairsBelowCycle29", makePairsBelowCycle, pairsBelowCycleHighest, 29},
        SRangeRow{"PairsBelowCycle30", makePairsBelowCycle, pairsBelowCycleHighest, 30},
        SRangeRow{"PairsBelowCycle1000", makePairsBelowCycle, pairsBelowCycleHighest, 1000},
        SRangeRow{"CascadedLoops29", cascadedSplitMerge, cascadedHighest, 29},
        SRangeRow{"CascadedLoops30", cascadedSplitMerge, cascadedHighest, 30}),
    [](const ::testing::TestParamInfo<SRangeRow>& info) { return info.param.pName; });

namespace {

struct SDeepRun
{
    CTree* pTree;
    bool bOk = false;
};

void* checkOnThread(void* pArg)
{
    auto* pRun = static_cast<SDeepRun*>(pArg);
    QSet<CBlock*> setErr;
    pRun->bOk = pRun->pTree->CheckConnection(setErr);
    return nullptr;
}

// Runs one check on a thread with a small stack.
bool checkWithStack(CTree& tree, std::size_t nStack)
{
    SDeepRun run{&tree};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, nStack);
    pthread_t thread;
    const int nError = pthread_create(&thread, &attr, &checkOnThread, &run);
    pthread_attr_destroy(&attr);
    if (nError != 0)
        return false;
    pthread_join(thread, nullptr);
    return run.bOk;
}

} // namespace

struct SDeepRow
{
    const char* pName;
    SDiagram (*make)();
};

inline void PrintTo(const SDeepRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CDeepDiagramTest : public ::testing::TestWithParam<SDeepRow>
{ };

// Deep diagrams level on a 256 KiB stack: the walk keeps its own stack.
TEST_P(CDeepDiagramTest, LevelsOnSmallStack)
{
    const SDiagram diagram = GetParam().make();
    const CDiagramHost host(diagram);
    CTree& tree = *CTree::instance();
    host.build(tree);
    ASSERT_TRUE(checkWithStack(tree, 256 * 1024));
    const SOutcome outcome = host.check(tree);
    tree.Init();
    // Along the chain every block sits one above the block that feeds it.
    for (std::size_t i = 1; i < 20000; ++i)
        ASSERT_GT(outcome.vecLevel[i], outcome.vecLevel[i - 1]) << "block " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, CDeepDiagramTest,
    ::testing::Values(SDeepRow{"Chain", [] { return makeChain(20000); }},
        // A loop at the far end makes the whole chain non-plain.
        SDeepRow{"ChainBelowLoop",
            [] {
                SDiagram diagram = makeChain(20000);
                const int nLoop = diagram.addBlock(QStringLiteral("loop"), 1);
                diagram.wire(0, nLoop, 0);
                diagram.wire(nLoop, 0, 0);
                diagram.vecBlock[0].nInPorts = 1;
                return diagram;
            }}),
    [](const ::testing::TestParamInfo<SDeepRow>& info) { return info.param.pName; });
