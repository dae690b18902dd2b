// SPDX-License-Identifier: BSD-3-Clause
// The dataflow order: written-out diagrams with their levels or their
// algebraic loops, and generated ones against a plain model (Kahn's
// generations on the block graph without the wires into delayed inputs,
// Floyd-Warshall for the loops and their shortest cycles).
#include "DiagramHost.h"
#include "Generators.h"
#include "ReferenceFlow.h"
#include "ReferenceTree.h"
#include "TreeFixture.h"

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>

namespace {

// ---------------------------------------------------------------------------
//  Written diagrams
// ---------------------------------------------------------------------------

// Wires "A>B:0"; delays "D" (every input) or "R:1" (one port); the outcome
// either levels "A=1 B=2" or the error text.
struct SFlowRow
{
    const char* pName;
    const char* pNodes;
    const char* pWires;
    const char* pDelays;
    const char* pLevels; // null: refused
    const char* pErrMsg; // when refused
    const char* pCycles; // when refused: each finding's cycle, ';' between
};

void PrintTo(const SFlowRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CFlowFixture : public CTreeFixture
{
protected:
    void build(const char* pNodes, const char* pWires, const char* pDelays)
    {
        addNodes(QString::fromLatin1(pNodes));
        std::map<QString, int> mapPorts;
        for (const QString& strWire : QString::fromLatin1(pWires).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString strSrc = strWire.section(QLatin1Char('>'), 0, 0);
            const QString strDst = strWire.section(QLatin1Char('>'), 1).section(QLatin1Char(':'), 0, 0);
            ASSERT_TRUE(wire(strSrc, strDst, strWire.section(QLatin1Char(':'), 1).toInt())) << strWire.toStdString();
            mapPorts[strDst] = std::max(mapPorts[strDst], strWire.section(QLatin1Char(':'), 1).toInt() + 1);
        }
        for (const auto& ports : mapPorts)
            block(ports.first)->setInPortSize(ports.second);
        for (const QString& strDelay : QString::fromLatin1(pDelays).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (strDelay.contains(QLatin1Char(':'))) {
                ASSERT_TRUE(m_pTree->SetDelayedInput(
                    block(strDelay.section(QLatin1Char(':'), 0, 0)), strDelay.section(QLatin1Char(':'), 1).toInt()));
            } else {
                ASSERT_TRUE(m_pTree->SetDelayedInputs(block(strDelay)));
            }
        }
    }

    bool checkFlow()
    {
        m_setErr.clear();
        return m_pTree->CheckDataflow(m_setErr);
    }
};

class CFlowTest : public CFlowFixture, public ::testing::WithParamInterface<SFlowRow>
{ };

TEST_P(CFlowTest, LevelsOrRefusesWithTheLoops)
{
    const SFlowRow& row = GetParam();
    build(row.pNodes, row.pWires, row.pDelays);
    QStringList listNames;
    for (const QString& strNode : QString::fromLatin1(row.pNodes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!listNames.contains(strNode))
            listNames << strNode;
    // Twice, the second from what the first derived.
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (const QString& strName : listNames)
            block(strName)->setLevelInTree(-5);
        const bool bOk = checkFlow();
        if (row.pLevels != nullptr) {
            EXPECT_TRUE(bOk);
            EXPECT_EQ(m_pTree->getErrMsg(), QString());
            EXPECT_TRUE(m_pTree->getFindings().isEmpty());
            EXPECT_TRUE(m_setErr.isEmpty());
            EXPECT_EQ(levels(listNames.join(QLatin1Char(' '))), QString::fromLatin1(row.pLevels));
            continue;
        }
        EXPECT_FALSE(bOk);
        EXPECT_EQ(m_pTree->getErrMsg(), QString::fromUtf8(row.pErrMsg));
        QStringList listCycles;
        QSet<CBlock*> setLooped;
        for (const SCheckFinding& finding : m_pTree->getFindings()) {
            EXPECT_EQ(finding.eKind, SCheckFinding::AlgebraicLoop);
            EXPECT_EQ(finding.pBlock, nullptr);
            listCycles << wires(finding.vecCycle);
            for (CBlock* pBlock : finding.vecBlock)
                setLooped.insert(pBlock);
        }
        EXPECT_EQ(listCycles.join(QLatin1Char(';')), QString::fromLatin1(row.pCycles));
        EXPECT_EQ(m_setErr, setLooped);
        for (const QString& strName : listNames)
            EXPECT_EQ(block(strName)->getLevelInTree(), 0) << strName.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Written, CFlowTest,
    ::testing::Values(SFlowRow{"Chain", "A B C", "A>B:0 B>C:0", "", "A=1 B=2 C=3", nullptr, nullptr},
        // Dense: C sits one above its highest source, not at the sum of paths.
        SFlowRow{"Dense", "A B C D", "A>B:0 A>C:0 B>C:1 C>D:0 A>D:1", "", "A=1 B=2 C=3 D=4", nullptr, nullptr},
        // A ring through a delay with nothing downstream: no root needed.
        SFlowRow{"RingThroughDelay", "A B D", "D>A:0 A>B:0 B>D:0", "D", "A=2 B=3 D=1", nullptr, nullptr},
        // A delay fed by a long chain still runs first.
        SFlowRow{"DelayLate", "U A B D", "U>A:0 D>A:1 A>B:0 B>D:0", "D", "U=1 A=2 B=3 D=1", nullptr, nullptr},
        // R's port 0 acts at once, port 1 is latched: only port 1 breaks the loop.
        SFlowRow{"SinglePort", "U R G", "U>R:0 G>R:1 R>G:0", "R:1", "U=1 R=2 G=3", nullptr, nullptr},
        SFlowRow{"SinglePortNotBreaking", "U R G", "U>R:1 G>R:0 R>G:0", "R:1", nullptr, "R, G 构成代数环，无法排序^",
            "R>G:0 G>R:0"},
        // A block added twice is one block: wires into either node count,
        // so a path from one of its nodes to the other is a loop (B feeds
        // A's first node, X its second, which feeds C).
        SFlowRow{"TwiceIsOne", "A B A C X", "B>A:0 A>C:0 C>B:0 X>A:0", "", nullptr, "A, B, C 构成代数环，无法排序^",
            "A>C:0 C>B:0 B>A:0"},
        SFlowRow{"TwiceLevelledOnce", "A U A V B", "U>A:0 V>A:0 A>B:0", "", "A=2 U=1 V=1 B=3", nullptr, nullptr},
        SFlowRow{"SelfWire", "U S", "U>S:0 S>S:1", "", nullptr, "S 构成代数环，无法排序^", "S>S:1"},
        SFlowRow{"SelfWireDelayed", "U S", "U>S:0 S>S:1", "S:1", "U=1 S=2", nullptr, nullptr},
        // Two loops, ordered by their first block; the delayed one is fine;
        // the shortest cycle of the second group, not the first found.
        SFlowRow{"TwoLoopsAndADelayedOne", "P Q D E X Y Z W", "Q>P:0 P>Q:0 E>D:0 D>E:0 Z>X:0 X>Y:0 Y>Z:0 Y>W:0 W>Y:1",
            "D", nullptr, "P, Q 构成代数环，无法排序^X, Y, Z, W 构成代数环，无法排序^", "P>Q:0 Q>P:0;Y>W:0 W>Y:1"},
        // Blocks downstream of a loop are not part of it.
        SFlowRow{"Downstream", "A B C", "B>A:0 A>B:0 B>C:0", "", nullptr, "A, B 构成代数环，无法排序^", "A>B:0 B>A:0"}),
    [](const ::testing::TestParamInfo<SFlowRow>& info) { return info.param.pName; });

// The connection checks come first and are CheckConnection's own: same
// text, findings and failed set, and no level is touched.
TEST_F(CFlowFixture, ConnectionFailuresAsCheckConnection)
{
    build("A B C", "A>B:0 B>A:0 B>C:0", "");
    block(QStringLiteral("C"))->setInPortSize(2);
    block(QStringLiteral("A"))->setBlockType(QStringLiteral("input"));
    check();
    const QString strWalk = m_pTree->getErrMsg();
    const QSet<CBlock*> setWalk = m_setErr;
    QStringList listWalk;
    for (const SCheckFinding& finding : m_pTree->getFindings())
        listWalk << QString::number(int(finding.eKind)) + name(finding.pBlock) + finding.strText;
    for (const char* pName : {"A", "B", "C"})
        block(QString::fromLatin1(pName))->setLevelInTree(7);
    EXPECT_FALSE(checkFlow());
    EXPECT_EQ(m_pTree->getErrMsg(), strWalk);
    EXPECT_EQ(m_setErr, setWalk);
    QStringList listFlow;
    for (const SCheckFinding& finding : m_pTree->getFindings())
        listFlow << QString::number(int(finding.eKind)) + name(finding.pBlock) + finding.strText;
    EXPECT_EQ(listFlow, listWalk);
    EXPECT_EQ(levels(QStringLiteral("A B C")), QStringLiteral("A=7 B=7 C=7"));
}

TEST_F(CFlowFixture, NamesNeedANodeAndInitForgetsThem)
{
    EXPECT_FALSE(m_pTree->SetDelayedInputs(nullptr));
    EXPECT_FALSE(m_pTree->SetDelayedInputs(block(QStringLiteral("D"))));
    EXPECT_FALSE(m_pTree->SetDelayedInput(block(QStringLiteral("D")), 0));
    build("D A", "D>A:0 A>D:0", "D");
    EXPECT_TRUE(checkFlow());
    EXPECT_EQ(levels(QStringLiteral("D A")), QStringLiteral("D=1 A=2"));
    m_pTree->Init();
    build("D A", "D>A:0 A>D:0", "");
    EXPECT_FALSE(checkFlow());
    EXPECT_EQ(m_pTree->getErrMsg(), QStringLiteral("D, A 构成代数环，无法排序^"));
}

// After CheckDataflow the loops are the block graph's; after the walk its
// own, told algebraic under the same names, with their late wires.
TEST_F(CFlowFixture, LoopsAsEachOrderBreaksThem)
{
    build("U S D G O", "U>S:0 D>S:1 S>G:0 G>D:0 G>O:0", "D");
    ASSERT_TRUE(checkFlow());
    QVector<SFeedbackLoop> vecLoop = m_pTree->getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 1);
    EXPECT_FALSE(vecLoop[0].bAlgebraic);
    EXPECT_TRUE(vecLoop[0].bLateWiresKnown);
    EXPECT_EQ(wires(vecLoop[0].vecLateWire), QStringLiteral("G>D:0"));
    EXPECT_EQ(wires(vecLoop[0].vecCycle), QStringLiteral("S>G:0 G>D:0 D>S:1"));

    ASSERT_TRUE(check());
    vecLoop = m_pTree->getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 1);
    EXPECT_FALSE(vecLoop[0].bAlgebraic);
    EXPECT_TRUE(vecLoop[0].bLateWiresKnown);
    for (const SLoopWire& late : vecLoop[0].vecLateWire)
        EXPECT_GE(late.pSrcBlock->getLevelInTree(), late.pDstBlock->getLevelInTree());
    EXPECT_EQ(vecLoop[0].vecLateWire.size(), 1);

    // A change after the walk: its levels no longer say where it breaks.
    ASSERT_TRUE(m_pTree->AddNode(block(QStringLiteral("Z"))));
    vecLoop = m_pTree->getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 1);
    EXPECT_FALSE(vecLoop[0].bLateWiresKnown);
    EXPECT_TRUE(vecLoop[0].vecLateWire.isEmpty());
}

// A ring of 30,000 blocks without a delay, and a wire back halfway round
// that closes a two-block cycle there: the search for a shorter cycle stops
// at its budget before it gets there and says so, and the cycle it has is
// the ring. The ring alone is its only cycle, and said to be the shortest.
// A small loop after it (A > B > C > A with C > B) has a budget of its own:
// its shortest cycle, B > C > B, not the A > B > C > A that a search
// through A alone finds, in the error entry and in the loop.
TEST_F(CFlowFixture, LongAlgebraicRingStopsAtItsOwnBudget)
{
    const int n = 30000;
    QStringList listNames;
    for (int i = 0; i < n; ++i)
        listNames << QStringLiteral("R%1").arg(i);
    addNodes(listNames.join(QLatin1Char(' ')));
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(wire(listNames[(i + n - 1) % n], listNames[i], 0));
        block(listNames[i])->setInPortSize(1);
    }
    {
        CTree ring(*m_pTree);
        QSet<CBlock*> setRing;
        EXPECT_FALSE(ring.CheckDataflow(setRing));
        const QVector<SFeedbackLoop> vecRing = ring.getFeedbackLoops();
        ASSERT_EQ(vecRing.size(), 1);
        EXPECT_EQ(vecRing[0].vecAlgebraicCycle.size(), n);
        EXPECT_TRUE(vecRing[0].bAlgebraicCycleShortest);
        EXPECT_TRUE(vecRing[0].bCycleShortest);
    }
    ASSERT_TRUE(wire(listNames[n / 2 + 1], listNames[n / 2], 1));
    block(listNames[n / 2])->setInPortSize(2);
    addNodes(QStringLiteral("A B C"));
    ASSERT_TRUE(wire(QStringLiteral("C"), QStringLiteral("A"), 0));
    ASSERT_TRUE(wire(QStringLiteral("A"), QStringLiteral("B"), 0));
    ASSERT_TRUE(wire(QStringLiteral("C"), QStringLiteral("B"), 1));
    ASSERT_TRUE(wire(QStringLiteral("B"), QStringLiteral("C"), 0));
    setPorts(QStringLiteral("A C"), 1);
    setPorts(QStringLiteral("B"), 2);
    EXPECT_FALSE(checkFlow());
    const QVector<SCheckFinding> vecFinding = m_pTree->getFindings();
    ASSERT_EQ(vecFinding.size(), 2);
    EXPECT_EQ(vecFinding[0].vecCycle.size(), n);
    EXPECT_EQ(wires(vecFinding[1].vecCycle), QStringLiteral("B>C:0 C>B:1"));
    EXPECT_EQ(m_setErr.size(), n + 3);
    const QVector<SFeedbackLoop> vecLoop = m_pTree->getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 2);
    EXPECT_TRUE(vecLoop[0].bAlgebraic);
    EXPECT_EQ(vecLoop[0].vecAlgebraicCycle.size(), n);
    EXPECT_FALSE(vecLoop[0].bAlgebraicCycleShortest);
    EXPECT_EQ(vecLoop[0].vecCycle.size(), n);
    EXPECT_FALSE(vecLoop[0].bCycleShortest);
    EXPECT_EQ(wires(vecLoop[1].vecAlgebraicCycle), QStringLiteral("B>C:0 C>B:1"));
    EXPECT_TRUE(vecLoop[1].bAlgebraicCycleShortest);
    // Its cycle through A is the longer one, and it says so.
    EXPECT_EQ(vecLoop[1].vecCycle.size(), 3);
    EXPECT_FALSE(vecLoop[1].bCycleShortest);
}

TEST_F(CFlowFixture, AlgebraicUnderTheWalk)
{
    build("T A B C", "A>T:0 B>A:0 A>B:0 C>B:1 B>C:0", "");
    const QVector<SFeedbackLoop> vecLoop = m_pTree->getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), 1);
    EXPECT_TRUE(vecLoop[0].bAlgebraic);
    EXPECT_EQ(vecLoop[0].vecAlgebraicCycle.size(), 2);
    EXPECT_FALSE(vecLoop[0].bLateWiresKnown);
    ASSERT_TRUE(m_pTree->SetDelayedInputs(block(QStringLiteral("A"))));
    ASSERT_TRUE(m_pTree->SetDelayedInput(block(QStringLiteral("C")), 0));
    const QVector<SFeedbackLoop> vecDelayed = m_pTree->getFeedbackLoops();
    ASSERT_EQ(vecDelayed.size(), 1);
    EXPECT_FALSE(vecDelayed[0].bAlgebraic);
    EXPECT_TRUE(vecDelayed[0].vecAlgebraicCycle.isEmpty());
}

// ---------------------------------------------------------------------------
//  Generated diagrams against the plain model
// ---------------------------------------------------------------------------

SFlowDelays drawDelays(const SDiagram& diagram, std::mt19937& random, int nPercentBlock, int nPercentPort)
{
    SFlowDelays delays;
    for (int b = 0; b < int(diagram.vecBlock.size()); ++b) {
        if (int(random() % 100) < nPercentBlock)
            delays.setBlock.insert(b);
        else if (int(random() % 100) < nPercentPort)
            delays.setPort.insert({b, int(random() % 3)});
    }
    return delays;
}

struct SFlowShape
{
    const char* pName;
    SRandomShape shape;
    int nPercentDelayedBlock;
    int nPercentDelayedPort;
    int nDiagrams;
};

void PrintTo(const SFlowShape& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CFlowGenerated : public ::testing::TestWithParam<SFlowShape>
{
protected:
    void SetUp() override { CTree::destoryInstance(); }
    void TearDown() override { CTree::destoryInstance(); }
};

// The host's blocks, and one more that an edit adds.
struct SBlocks
{
    const CDiagramHost& host;
    CBlock* pExtra = nullptr;
    int size() const { return int(host.size()) + (pExtra != nullptr ? 1 : 0); }
    CBlock* at(int b) const { return b < int(host.size()) ? host.block(b) : pExtra; }
    int indexOf(const CBlock* pBlock) const { return pBlock == pExtra ? int(host.size()) : host.indexOf(pBlock); }
};

// Checks a closed path of real wires (constraining ones when asked),
// through the given blocks only, of the given length.
void expectCycle(const CReferenceFlow& model, const SBlocks& blocks, const QVector<SLoopWire>& vecCycle,
    const std::set<int>& setIn, bool bConstraining, int nLength, const std::string& strWhere)
{
    ASSERT_FALSE(vecCycle.isEmpty()) << strWhere;
    EXPECT_EQ(vecCycle.size(), nLength) << strWhere;
    for (int i = 0; i < vecCycle.size(); ++i) {
        const SLoopWire& wire = vecCycle[i];
        const SWirePlan plan{
            blocks.indexOf(wire.pDstBlock), blocks.indexOf(wire.pSrcBlock), wire.nInPort, wire.nOutPort};
        EXPECT_TRUE(model.isWire(plan, bConstraining)) << strWhere;
        EXPECT_TRUE(setIn.count(plan.nSrc) && setIn.count(plan.nDst)) << strWhere;
        EXPECT_EQ(wire.pDstBlock, vecCycle[(i + 1) % vecCycle.size()].pSrcBlock) << strWhere;
    }
}

// What a loop says in either order beside its cycles: the blocks that
// break it (a wire of the group into an input that does not feed through)
// and whether its cycle is the group's shortest; groups this small are
// always searched through.
void expectBreakersAndShortest(const CReferenceFlow& model, const SBlocks& blocks, const SFeedbackLoop& loop,
    const std::set<int>& setIn, const std::string& strWhere)
{
    std::set<int> setExpected;
    for (std::size_t w = 0; w < model.wires().size(); ++w)
        if (!model.constrains(w) && setIn.count(model.wires()[w].nSrc) && setIn.count(model.wires()[w].nDst))
            setExpected.insert(model.wires()[w].nDst);
    // In the order of the group's blocks, each once.
    std::vector<int> vecDelaying;
    for (CBlock* pBlock : loop.vecBlock)
        if (loop.vecDelayingBlock.contains(pBlock))
            vecDelaying.push_back(blocks.indexOf(pBlock));
    std::vector<int> vecTold;
    for (const CBlock* pBlock : loop.vecDelayingBlock)
        vecTold.push_back(blocks.indexOf(pBlock));
    EXPECT_EQ(vecTold, vecDelaying) << strWhere;
    EXPECT_EQ(std::set<int>(vecDelaying.begin(), vecDelaying.end()), setExpected) << strWhere;
    int nShortest = CReferenceFlow::kFar;
    for (const int b : setIn)
        nShortest = std::min(nShortest, model.cycleThrough(b, false));
    EXPECT_EQ(loop.bCycleShortest, loop.vecCycle.size() == nShortest) << strWhere;
    EXPECT_TRUE(loop.bAlgebraicCycleShortest) << strWhere;
}

// One CheckDataflow (twice: the second from what the first derived) and
// the loops after it, against the model.
void expectAsModel(CTree& tree, const SBlocks& blocks, const CReferenceFlow& model, const SDiagram& diagram,
    const std::string& strWhere)
{
    // The connection checks decide first, as CheckConnection's.
    for (int b = 0; b < blocks.size(); ++b)
        blocks.at(b)->setLevelInTree(-9);
    CTree walk(tree);
    QSet<CBlock*> setWalk;
    walk.CheckConnection(setWalk);
    bool bConnectionFailed = false;
    for (const SCheckFinding& finding : walk.getFindings())
        bConnectionFailed = bConnectionFailed || finding.pBlock != nullptr;
    for (int b = 0; b < blocks.size(); ++b)
        blocks.at(b)->setLevelInTree(-9);

    const std::vector<std::vector<int>> vecAlgebraic = model.algebraicGroups();
    const std::vector<int> vecLevel = model.levels();
    for (int nCheck = 0; nCheck < 2; ++nCheck) {
        QSet<CBlock*> setErr;
        const bool bOk = tree.CheckDataflow(setErr);
        if (bConnectionFailed) {
            EXPECT_FALSE(bOk) << strWhere;
            EXPECT_EQ(tree.getErrMsg(), walk.getErrMsg()) << strWhere;
            EXPECT_EQ(setErr, setWalk) << strWhere;
            EXPECT_EQ(tree.getFindings().size(), walk.getFindings().size()) << strWhere;
            for (int b = 0; b < blocks.size(); ++b)
                EXPECT_EQ(blocks.at(b)->getLevelInTree(), -9) << strWhere;
            continue;
        }
        if (vecAlgebraic.empty()) {
            EXPECT_TRUE(bOk) << strWhere;
            EXPECT_EQ(tree.getErrMsg(), QString()) << strWhere;
            int nMax = 0;
            std::set<int> setTaken;
            for (int b = 0; b < blocks.size(); ++b) {
                if (!model.added(b))
                    continue;
                EXPECT_EQ(blocks.at(b)->getLevelInTree(), vecLevel[std::size_t(b)]) << strWhere << " B" << b;
                nMax = std::max(nMax, vecLevel[std::size_t(b)]);
                setTaken.insert(blocks.at(b)->getLevelInTree());
            }
            // Dense: every level from 1 to the highest is taken.
            EXPECT_EQ(int(setTaken.size()), nMax) << strWhere;
            continue;
        }
        EXPECT_FALSE(bOk) << strWhere;
        QString strText;
        QSet<CBlock*> setExpected;
        const QVector<SCheckFinding> vecFinding = tree.getFindings();
        ASSERT_EQ(vecFinding.size(), int(vecAlgebraic.size())) << strWhere;
        for (std::size_t g = 0; g < vecAlgebraic.size(); ++g) {
            QStringList listName;
            std::set<int> setIn;
            int nShortest = CReferenceFlow::kFar;
            for (const int b : vecAlgebraic[g]) {
                listName << diagram.vecBlock[std::size_t(b)].strName;
                setExpected.insert(blocks.at(b));
                setIn.insert(b);
                nShortest = std::min(nShortest, model.cycleThrough(b, true));
            }
            strText += listName.join(QStringLiteral(", ")) + QStringLiteral(" 构成代数环，无法排序^");
            const SCheckFinding& finding = vecFinding[int(g)];
            EXPECT_EQ(finding.eKind, SCheckFinding::AlgebraicLoop) << strWhere;
            ASSERT_EQ(finding.vecBlock.size(), int(vecAlgebraic[g].size())) << strWhere;
            for (std::size_t i = 0; i < vecAlgebraic[g].size(); ++i)
                EXPECT_EQ(blocks.indexOf(finding.vecBlock[int(i)]), vecAlgebraic[g][i]) << strWhere;
            expectCycle(model, blocks, finding.vecCycle, setIn, true, nShortest, strWhere);
        }
        EXPECT_EQ(tree.getErrMsg(), strText) << strWhere;
        EXPECT_EQ(setErr, setExpected) << strWhere;
        for (int b = 0; b < blocks.size(); ++b) {
            if (model.added(b)) {
                EXPECT_EQ(blocks.at(b)->getLevelInTree(), 0) << strWhere;
            }
        }
    }

    // The loops as the dataflow order sees them: every group with a cycle
    // and no other, algebraic exactly where a constraining cycle is, late
    // exactly the wires into delayed inputs.
    const std::vector<std::vector<int>> vecGroup = model.loopGroups();
    const QVector<SFeedbackLoop> vecLoop = tree.getFeedbackLoops();
    ASSERT_EQ(vecLoop.size(), int(vecGroup.size())) << strWhere;
    for (std::size_t g = 0; g < vecGroup.size(); ++g) {
        const SFeedbackLoop& loop = vecLoop[int(g)];
        const std::set<int> setIn(vecGroup[g].begin(), vecGroup[g].end());
        ASSERT_EQ(loop.vecBlock.size(), int(vecGroup[g].size())) << strWhere;
        for (std::size_t i = 0; i < vecGroup[g].size(); ++i)
            EXPECT_EQ(blocks.indexOf(loop.vecBlock[int(i)]), vecGroup[g][i]) << strWhere;
        expectCycle(model, blocks, loop.vecCycle, setIn, false, model.cycleThrough(vecGroup[g][0], false), strWhere);
        int nShortest = CReferenceFlow::kFar;
        for (const int b : vecGroup[g])
            nShortest = std::min(nShortest, model.cycleThrough(b, true));
        EXPECT_EQ(loop.bAlgebraic, nShortest < CReferenceFlow::kFar) << strWhere;
        if (loop.bAlgebraic)
            expectCycle(model, blocks, loop.vecAlgebraicCycle, setIn, true, nShortest, strWhere);
        EXPECT_TRUE(loop.bLateWiresKnown) << strWhere;
        std::multiset<std::pair<int, int>> setLate, setExpectedLate;
        for (const SLoopWire& wire : loop.vecLateWire)
            setLate.insert({blocks.indexOf(wire.pDstBlock), wire.nInPort});
        for (std::size_t w = 0; w < model.wires().size(); ++w)
            if (!model.constrains(w) && setIn.count(model.wires()[w].nSrc) && setIn.count(model.wires()[w].nDst))
                setExpectedLate.insert({model.wires()[w].nDst, model.wires()[w].nInPort});
        EXPECT_EQ(setLate, setExpectedLate) << strWhere;
        expectBreakersAndShortest(model, blocks, loop, setIn, strWhere);
    }
}

TEST_P(CFlowGenerated, MatchesThePlainModel)
{
    const SFlowShape& row = GetParam();
    std::mt19937 random(20261224u);
    for (int d = 0; d < row.nDiagrams; ++d) {
        SDiagram diagram = makeRandom(row.shape, std::uint32_t(d) * 7919u + 13u);
        if (row.shape.nPercentUnwired == 0 && d % 4 != 0)
            matchPorts(diagram);
        const std::string strWhere = std::string(row.pName) + " #" + std::to_string(d);
        SFlowDelays delays = drawDelays(diagram, random, row.nPercentDelayedBlock, row.nPercentDelayedPort);
        const CDiagramHost host(diagram);
        CTree& tree = *CTree::instance();
        std::vector<bool> vecWired = host.build(tree);
        for (const int b : delays.setBlock)
            ASSERT_TRUE(tree.SetDelayedInputs(host.block(b)));
        for (const auto& port : delays.setPort)
            ASSERT_TRUE(tree.SetDelayedInput(host.block(port.first), port.second));
        SBlocks blocks{host};
        expectAsModel(tree, blocks, CReferenceFlow::fromDiagram(diagram, vecWired, delays), diagram, strWhere);

        // An edit on the same tree: a new block fed by the first and the
        // last, feeding the first on a new port, one of its own ports delayed.
        CBlock extra;
        const int n = int(diagram.vecBlock.size());
        extra.setCustomShowName(QStringLiteral("N"));
        extra.setInPortSize(2);
        const SDiagram before = diagram;
        diagram.addBlock(QStringLiteral("N"), 2);
        diagram.wire(0, n, 0);
        diagram.wire(n - 1, n, 1);
        diagram.wire(n, 0, 7);
        ASSERT_TRUE(tree.AddNode(&extra));
        blocks.pExtra = &extra;
        for (std::size_t w = before.vecWire.size(); w < diagram.vecWire.size(); ++w) {
            const SWirePlan& wire = diagram.vecWire[w];
            vecWired.push_back(
                tree.AddConnnection(blocks.at(wire.nDst), blocks.at(wire.nSrc), wire.nInPort, wire.nOutPort));
        }
        host.block(0)->setInPortSize(host.block(0)->getInPortSize() + 1);
        diagram.vecBlock[0].nInPorts += 1;
        if (d % 2 == 0) {
            ASSERT_TRUE(tree.SetDelayedInput(&extra, 1));
            delays.setPort.insert({n, 1});
        }
        expectAsModel(
            tree, blocks, CReferenceFlow::fromDiagram(diagram, vecWired, delays), diagram, strWhere + " edited");

        // Then blocks fed only by blocks before them, as a host draws on:
        // each check takes them in from what the one before derived; then
        // blocks that are not simply drawn on, which it must not take in so:
        // one wired to itself, and two at once, the first fed by the second.
        std::vector<std::unique_ptr<CBlock>> vecMore;
        for (int k = 0; k < 5; ++k) {
            const int m = int(diagram.vecBlock.size());
            const int nNew = k == 4 ? 2 : 1;
            for (int i = 0; i < nNew; ++i) {
                vecMore.push_back(std::make_unique<CBlock>());
                CBlock* pMore = vecMore.back().get();
                pMore->setCustomShowName(QStringLiteral("M%1").arg(m + i));
                pMore->setInPortSize(2);
                diagram.addBlock(pMore->getCustomShowName(), 2);
                ASSERT_TRUE(tree.AddNode(pMore));
            }
            const std::size_t nWiresBefore = diagram.vecWire.size();
            diagram.wire(m - 1, m, 0);
            if (k == 3) {
                diagram.wire(m, m, 1);
            } else if (k == 4) {
                diagram.wire(m + 1, m, 1);
                diagram.wire(int(random() % std::uint32_t(m)), m + 1, 0);
                diagram.wire(m - 1, m + 1, 1);
            } else {
                diagram.wire(int(random() % std::uint32_t(m)), m, 1);
            }
            std::vector<CBlock*> vecAll;
            for (int b = 0; b < blocks.size(); ++b)
                vecAll.push_back(blocks.at(b));
            for (const auto& p : vecMore)
                vecAll.push_back(p.get());
            for (std::size_t w = nWiresBefore; w < diagram.vecWire.size(); ++w) {
                const SWirePlan& wire = diagram.vecWire[w];
                vecWired.push_back(tree.AddConnnection(
                    vecAll[std::size_t(wire.nDst)], vecAll[std::size_t(wire.nSrc)], wire.nInPort, wire.nOutPort));
            }
            if (k == 3 && d % 3 == 0) {
                ASSERT_TRUE(tree.SetDelayedInput(vecAll[std::size_t(m)], 1));
                delays.setPort.insert({m, 1});
            }
            const CReferenceFlow model = CReferenceFlow::fromDiagram(diagram, vecWired, delays);
            QSet<CBlock*> setErr;
            const bool bOk = tree.CheckDataflow(setErr);
            const std::vector<std::vector<int>> vecAlgebraic = model.algebraicGroups();
            EXPECT_EQ(bOk, vecAlgebraic.empty() && tree.getFindings().isEmpty()) << strWhere << " grown";
            if (bOk) {
                const std::vector<int> vecLevel = model.levels();
                for (int b = 0; b < int(vecAll.size()); ++b)
                    if (model.added(b)) {
                        EXPECT_EQ(vecAll[std::size_t(b)]->getLevelInTree(), vecLevel[std::size_t(b)])
                            << strWhere << " grown B" << b;
                    }
            }
        }
        tree.Init();
    }
}

// After the walk the loops are its own; each is told algebraic exactly
// where a cycle of constraining wires runs through its blocks, and when
// the walk levelled the diagram, its late wires are the ones whose source
// is not below its target.
TEST(CFlowWalkLoops, AlgebraicAndLateAsTheModel)
{
    CTree::destoryInstance();
    std::mt19937 random(7u);
    int nLevelled = 0;
    for (int d = 0; d < 400; ++d) {
        SDiagram diagram = makeRandom(randomShape(9, 14, 3, 25, 6, 0, 0), std::uint32_t(d) * 104729u + 3u);
        const SFlowDelays delays = drawDelays(diagram, random, 20, 20);
        const CDiagramHost host(diagram);
        CTree& tree = *CTree::instance();
        const std::vector<bool> vecWired = host.build(tree);
        for (const int b : delays.setBlock)
            tree.SetDelayedInputs(host.block(b));
        for (const auto& port : delays.setPort)
            tree.SetDelayedInput(host.block(port.first), port.second);
        QSet<CBlock*> setErr;
        const bool bOk = tree.CheckConnection(setErr);
        nLevelled += bOk ? 1 : 0;
        const CReferenceFlow model = CReferenceFlow::fromDiagram(diagram, vecWired, delays);
        const SBlocks blocks{host};
        const std::string strWhere = "walk #" + std::to_string(d);
        for (const SFeedbackLoop& loop : tree.getFeedbackLoops()) {
            std::set<int> setIn;
            int nShortest = CReferenceFlow::kFar;
            for (const CBlock* pBlock : loop.vecBlock) {
                const int b = host.indexOf(pBlock);
                setIn.insert(b);
                nShortest = std::min(nShortest, model.cycleThrough(b, true));
            }
            EXPECT_EQ(loop.bAlgebraic, nShortest < CReferenceFlow::kFar) << strWhere;
            if (loop.bAlgebraic)
                expectCycle(model, blocks, loop.vecAlgebraicCycle, setIn, true, nShortest, strWhere);
            EXPECT_EQ(loop.bLateWiresKnown, bOk) << strWhere;
            std::multiset<std::pair<int, int>> setLate, setExpectedLate;
            for (const SLoopWire& wire : loop.vecLateWire)
                setLate.insert({host.indexOf(wire.pDstBlock), wire.nInPort});
            for (const SWirePlan& wire : model.wires())
                if (bOk && setIn.count(wire.nSrc) && setIn.count(wire.nDst)
                    && host.block(wire.nSrc)->getLevelInTree() >= host.block(wire.nDst)->getLevelInTree())
                    setExpectedLate.insert({wire.nDst, wire.nInPort});
            EXPECT_EQ(setLate, setExpectedLate) << strWhere;
            expectBreakersAndShortest(model, blocks, loop, setIn, strWhere);
        }
        tree.Init();
    }
    EXPECT_GT(nLevelled, 40); // the late wires were looked at
    CTree::destoryInstance();
}

// Shapes: blocks added twice, self-wires, back wires that close loops,
// unwired blocks and unbound points, with delays on blocks and on ports.
INSTANTIATE_TEST_SUITE_P(Shapes, CFlowGenerated,
    ::testing::Values(SFlowShape{"SmallLoops", randomShape(6, 9, 3, 25, 8, 0, 0), 20, 15, 400},
        SFlowShape{"AddedTwice", randomShape(8, 12, 3, 20, 5, 30, 0), 15, 15, 400},
        SFlowShape{"ManyGroups", randomShape(16, 26, 3, 35, 5, 10, 0), 10, 20, 300},
        SFlowShape{"MostlyDelayed", randomShape(12, 20, 3, 40, 10, 10, 0), 60, 30, 300},
        SFlowShape{"NoDelays", randomShape(10, 16, 3, 15, 5, 10, 0), 0, 0, 300},
        SFlowShape{"Acyclic", randomShape(20, 40, 4, 0, 0, 15, 0), 10, 10, 200},
        SFlowShape{"Unwired", randomShape(10, 14, 3, 20, 5, 10, 30), 20, 10, 200}),
    [](const ::testing::TestParamInfo<SFlowShape>& info) { return info.param.pName; });

} // namespace
