// SPDX-License-Identifier: BSD-3-Clause
// The sequence after a check, its priorities and warnings, the stages, the
// level wires, the critical path, slack and schedule: small diagrams
// written out, then generated ones against plain models (Kahn with a
// priority queue keyed by priority then add order; longest paths by
// relaxing every wire until nothing changes).
#include "DiagramHost.h"
#include "Generators.h"
#include "ReferenceFlow.h"
#include "ReferenceTree.h"
#include "TreeFixture.h"

#include <algorithm>
#include <climits>
#include <map>
#include <queue>
#include <random>
#include <set>

namespace {

// ---------------------------------------------------------------------------
//  Written diagrams
// ---------------------------------------------------------------------------

class CSequenceFixture : public CTreeFixture
{
protected:
    // Wires "A>B:0"; every block's port count follows its wires.
    void build(const char* pNodes, const char* pWires)
    {
        addNodes(QString::fromLatin1(pNodes));
        std::map<QString, int> mapPorts;
        for (const QString& strWire : QString::fromLatin1(pWires).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString strSrc = strWire.section(QLatin1Char('>'), 0, 0);
            const QString strDst = strWire.section(QLatin1Char('>'), 1).section(QLatin1Char(':'), 0, 0);
            const int nPort = strWire.section(QLatin1Char(':'), 1).toInt();
            ASSERT_TRUE(wire(strSrc, strDst, nPort)) << strWire.toStdString();
            mapPorts[strDst] = std::max(mapPorts[strDst], nPort + 1);
        }
        for (const auto& ports : mapPorts)
            block(ports.first)->setInPortSize(ports.second);
    }

    bool flow()
    {
        m_setErr.clear();
        return m_pTree->CheckDataflow(m_setErr);
    }

    QString sequence()
    {
        QStringList list;
        for (CBlock* pBlock : m_pTree->getSequence())
            list << name(pBlock);
        return list.join(QLatin1Char(' '));
    }

    QString names(const QVector<CBlock*>& vecBlock)
    {
        QStringList list;
        for (CBlock* pBlock : vecBlock)
            list << name(pBlock);
        return list.join(QLatin1Char(' '));
    }

    QString levelWire(const QString& strBlock)
    {
        SBlockOrder order;
        if (!m_pTree->getBlockOrder(block(strBlock), order))
            return QStringLiteral("?");
        return order.bLevelWire ? wires({order.levelWire}) : QStringLiteral("-");
    }

    void setPriorities(const char* pPriorities)
    {
        for (const QString& strSet : QString::fromLatin1(pPriorities).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ASSERT_TRUE(m_pTree->SetPriority(
                block(strSet.section(QLatin1Char('='), 0, 0)), strSet.section(QLatin1Char('='), 1).toInt()));
    }
};

struct SSequenceRow
{
    const char* pName;
    const char* pNodes;
    const char* pWires;
    const char* pDelayed; // blocks whose inputs do not feed through
    const char* pPriorities; // "A=2 B=-1"
    const char* pFlow; // the sequence after CheckDataflow
    const char* pWalk; // after CheckConnection; null where it fails
    const char* pWarnings; // the dataflow warnings' texts
};

void PrintTo(const SSequenceRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CSequenceRows : public CSequenceFixture, public ::testing::WithParamInterface<SSequenceRow>
{ };

INSTANTIATE_TEST_SUITE_P(Written, CSequenceRows,
    ::testing::Values(SSequenceRow{"ValidOrderKept", "A B C D", "A>C:0 B>C:1 C>D:0", "", "", "A B C D", "A B C D", ""},
        // Where the data flow leaves a choice, the block added first.
        SSequenceRow{"AddOrderBreaksTies", "D C B A", "A>C:0 B>C:1 C>D:0", "", "", "B A C D", "B A C D", ""},
        SSequenceRow{"PriorityChooses", "A B C", "A>C:0 B>C:1", "", "B=-3", "B A C", "B A C", ""},
        // B must run before C; its larger priority number is overridden.
        SSequenceRow{"PriorityOverridden", "A B C", "A>B:0 B>C:0", "", "B=5 C=1", "A B C", "A B C",
            "C 的优先级被数据流覆盖：B 经输入 0 馈入，须先运行^"},
        // The priority queue, not the levels: X (priority -1) and its
        // chain run before the level-1 block Y.
        SSequenceRow{"QueueNotLevels", "X P Y", "X>P:0", "", "X=-1 P=-1", "X P Y", "X P Y", ""},
        SSequenceRow{"PriorityAgainstAddOrder", "A B C D", "A>B:0 C>D:0", "", "C=-1 D=-1", "C D A B", "C A D B", ""},
        // A delayed block runs at level 1 and may go first; under the walk
        // the loop's levels decide.
        SSequenceRow{"DelayedLoop", "U S Z", "U>S:0 Z>S:1 S>Z:0", "Z", "", "U Z S", nullptr, ""},
        SSequenceRow{"TwiceIsOne", "A B A", "A>B:0", "", "", "A B", nullptr, ""}));

TEST_P(CSequenceRows, SequenceAndWarnings)
{
    const SSequenceRow& row = GetParam();
    build(row.pNodes, row.pWires);
    for (const QString& strBlock : QString::fromLatin1(row.pDelayed).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ASSERT_TRUE(m_pTree->SetDelayedInputs(block(strBlock)));
    setPriorities(row.pPriorities);

    ASSERT_TRUE(flow()) << m_pTree->getErrMsg().toStdString();
    EXPECT_EQ(sequence(), QString::fromLatin1(row.pFlow));
    QString strWarnings;
    for (const SCheckFinding& finding : m_pTree->getWarnings()) {
        EXPECT_EQ(finding.eKind, SCheckFinding::PriorityOverridden);
        ASSERT_EQ(finding.vecBlock.size(), 2);
        ASSERT_EQ(finding.vecCycle.size(), 1);
        EXPECT_EQ(finding.vecCycle[0].pSrcBlock, finding.vecBlock[0]);
        EXPECT_EQ(finding.vecCycle[0].pDstBlock, finding.vecBlock[1]);
        EXPECT_EQ(finding.pBlock, finding.vecBlock[1]);
        strWarnings += finding.strText;
    }
    EXPECT_EQ(strWarnings, QString::fromUtf8(row.pWarnings));
    EXPECT_TRUE(m_pTree->getFindings().isEmpty()); // a warning does not fail the check
    EXPECT_EQ(m_pTree->getErrMsg(), QString());

    if (row.pWalk != nullptr) {
        ASSERT_TRUE(check()) << m_pTree->getErrMsg().toStdString();
        EXPECT_EQ(sequence(), QString::fromLatin1(row.pWalk));
        EXPECT_FALSE(m_pTree->getStages().bValid);
        EXPECT_FALSE(m_pTree->getSchedule(2).bValid);
    }
}

// The sequence describes the last successful check and nothing after it.
TEST_F(CSequenceFixture, KeptUntilTheNextChange)
{
    build("A B C", "A>B:0 B>C:0");
    EXPECT_TRUE(m_pTree->getSequence().isEmpty()); // no check yet
    ASSERT_TRUE(flow());
    EXPECT_EQ(sequence(), QStringLiteral("A B C"));
    CTree copy(*m_pTree);
    EXPECT_EQ(names(copy.getSequence()), QStringLiteral("A B C"));

    ASSERT_TRUE(m_pTree->SetPriority(block(QStringLiteral("A")), 1));
    EXPECT_TRUE(m_pTree->getSequence().isEmpty());
    EXPECT_TRUE(m_pTree->getWarnings().isEmpty());
    SBlockOrder order;
    EXPECT_FALSE(m_pTree->getBlockOrder(block(QStringLiteral("A")), order));
    EXPECT_EQ(names(copy.getSequence()), QStringLiteral("A B C")); // the copy is its own
    ASSERT_TRUE(flow());
    EXPECT_EQ(m_pTree->getWarnings().size(), 1);

    addNodes(QStringLiteral("D"));
    EXPECT_TRUE(m_pTree->getSequence().isEmpty());
    EXPECT_FALSE(m_pTree->getStages().bValid);
    ASSERT_TRUE(flow());
    EXPECT_EQ(sequence(), QStringLiteral("D A B C")); // A's priority 1 lets D go first
    ASSERT_TRUE(m_pTree->SetDelayedInputs(block(QStringLiteral("B"))));
    EXPECT_TRUE(m_pTree->getSequence().isEmpty());
    ASSERT_TRUE(flow());
    EXPECT_EQ(sequence(), QStringLiteral("B C D A")); // B no longer waits for A, C follows it

    // A failed check leaves none, and Init() forgets the priorities.
    block(QStringLiteral("C"))->setInPortSize(2);
    EXPECT_FALSE(flow());
    EXPECT_TRUE(m_pTree->getSequence().isEmpty());
    EXPECT_EQ(m_pTree->getPriority(block(QStringLiteral("A"))), 1);
    m_pTree->Init();
    EXPECT_EQ(m_pTree->getPriority(block(QStringLiteral("A"))), 0);
}

// The level told is the check's, whatever the host writes into a block
// after it, in either order.
TEST_F(CSequenceFixture, LevelIsTheChecks)
{
    build("A B C", "A>B:0 B>C:0");
    for (const bool bWalk : {true, false}) {
        m_setErr.clear();
        ASSERT_TRUE(bWalk ? m_pTree->CheckConnection(m_setErr) : flow());
        const int nLevel = block(QStringLiteral("C"))->getLevelInTree();
        ASSERT_GT(nLevel, 1);
        block(QStringLiteral("C"))->setLevelInTree(nLevel + 40);
        SBlockOrder order;
        ASSERT_TRUE(m_pTree->getBlockOrder(block(QStringLiteral("C")), order));
        EXPECT_EQ(order.nLevel, nLevel) << (bWalk ? "walk" : "dataflow");
        EXPECT_EQ(order.nPosition, 2);
    }
}

TEST_F(CSequenceFixture, RefusedSettings)
{
    build("A B", "A>B:0");
    CBlock stranger;
    EXPECT_FALSE(m_pTree->SetPriority(&stranger, 1));
    EXPECT_FALSE(m_pTree->SetPriority(nullptr, 1));
    EXPECT_FALSE(m_pTree->SetCost(&stranger, 1));
    EXPECT_FALSE(m_pTree->SetCost(block(QStringLiteral("A")), -1));
    EXPECT_TRUE(m_pTree->SetCost(block(QStringLiteral("A")), 0));
    EXPECT_EQ(m_pTree->getPriority(&stranger), 0);
    ASSERT_TRUE(flow());
    SBlockOrder order;
    EXPECT_FALSE(m_pTree->getBlockOrder(&stranger, order));
    for (const int nCores : {0, -1, 65537})
        EXPECT_FALSE(m_pTree->getSchedule(nCores).bValid) << nCores;
    EXPECT_TRUE(m_pTree->getSchedule(65536).bValid);
}

// Level wires: from a source one level below, the smallest such port; the
// stages, slack, the chain back from the top and the weighted path.
TEST_F(CSequenceFixture, StagesAndWhy)
{
    // U (1) -> G (2) -> S (3) on port 1; V (1) -> S on port 0 is lower; W (1)
    // -> H (2) -> S on port 2 ties with G on level and loses on port.
    build("U V W G H S T", "U>G:0 G>S:1 V>S:0 W>H:0 H>S:2 U>T:0");
    ASSERT_TRUE(flow());
    EXPECT_EQ(levelWire(QStringLiteral("S")), QStringLiteral("G>S:1"));
    EXPECT_EQ(levelWire(QStringLiteral("G")), QStringLiteral("U>G:0"));
    EXPECT_EQ(levelWire(QStringLiteral("U")), QStringLiteral("-"));
    const STreeStages stages = m_pTree->getStages();
    ASSERT_TRUE(stages.bValid);
    EXPECT_EQ(stages.vecWidth, (QVector<int>{3, 3, 1}));
    EXPECT_EQ(names(stages.vecCriticalPath), QStringLiteral("U G S"));
    EXPECT_EQ(stages.nCriticalLength, 3);
    EXPECT_EQ(stages.nWork, 7);
    const auto slack = [&](const char* pName) {
        SBlockOrder order;
        EXPECT_TRUE(m_pTree->getBlockOrder(block(QString::fromLatin1(pName)), order));
        return order.nSlack;
    };
    EXPECT_EQ(slack("U"), 0);
    EXPECT_EQ(slack("V"), 1); // could run at level 2
    EXPECT_EQ(slack("T"), 1);
    EXPECT_EQ(slack("S"), 0);

    // Costs move the critical path onto the costlier branch.
    ASSERT_TRUE(m_pTree->SetCost(block(QStringLiteral("H")), 10));
    ASSERT_TRUE(flow());
    const STreeStages weighted = m_pTree->getStages();
    EXPECT_EQ(names(weighted.vecCriticalPath), QStringLiteral("W H S"));
    EXPECT_EQ(weighted.nCriticalLength, 12);
    EXPECT_EQ(weighted.nWork, 16);

    // Two cores: the path first, everything after its sources, no overlap.
    const STreeSchedule schedule = m_pTree->getSchedule(2);
    ASSERT_TRUE(schedule.bValid);
    ASSERT_EQ(schedule.vecCore.size(), 2);
    EXPECT_EQ(schedule.vecCore[0].first().pBlock, block(QStringLiteral("W")));
    EXPECT_EQ(schedule.nLowerBound, 12);
    EXPECT_EQ(schedule.nLength, 12);
}

// ---------------------------------------------------------------------------
//  Generated diagrams against plain models
// ---------------------------------------------------------------------------

// The blocks the tree kept and their wires, by the diagram's indices.
struct SPlain
{
    std::vector<int> vecRank; // first AddNode, INT_MAX for none
    std::vector<SWirePlan> vecWire;
    std::vector<char> vecConstrains;
};

SPlain plainOf(const SDiagram& diagram, const std::vector<bool>& vecWired, const SFlowDelays& delays)
{
    SPlain plain;
    plain.vecRank.assign(diagram.vecBlock.size(), INT_MAX);
    for (int i = int(diagram.vecAdd.size()) - 1; i >= 0; --i)
        plain.vecRank[std::size_t(diagram.vecAdd[std::size_t(i)])] = i;
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
        if (vecWired[w]) {
            plain.vecWire.push_back(diagram.vecWire[w]);
            plain.vecConstrains.push_back(!delays.delays(diagram.vecWire[w].nDst, diagram.vecWire[w].nInPort));
        }
    return plain;
}

// Kahn with a priority queue keyed (priority, first add).
std::vector<int> plainSequence(const SPlain& plain, const std::vector<int>& vecPriority)
{
    const std::size_t n = plain.vecRank.size();
    std::vector<int> vecPending(n, 0);
    for (std::size_t w = 0; w < plain.vecWire.size(); ++w)
        if (plain.vecConstrains[w])
            ++vecPending[std::size_t(plain.vecWire[w].nDst)];
    using FKey = std::tuple<int, int, int>;
    std::priority_queue<FKey, std::vector<FKey>, std::greater<FKey>> ready;
    for (std::size_t b = 0; b < n; ++b)
        if (plain.vecRank[b] != INT_MAX && vecPending[b] == 0)
            ready.emplace(vecPriority[b], plain.vecRank[b], int(b));
    std::vector<int> vecOrder;
    while (!ready.empty()) {
        const int u = std::get<2>(ready.top());
        ready.pop();
        vecOrder.push_back(u);
        for (std::size_t w = 0; w < plain.vecWire.size(); ++w)
            if (plain.vecConstrains[w] && plain.vecWire[w].nSrc == u) {
                const int v = plain.vecWire[w].nDst;
                if (--vecPending[std::size_t(v)] == 0)
                    ready.emplace(vecPriority[std::size_t(v)], plain.vecRank[std::size_t(v)], v);
            }
    }
    return vecOrder;
}

// Longest paths by relaxing every constraining wire until nothing changes:
// the costliest path ending at each block, and the latest level of each.
void plainPaths(const SPlain& plain, const std::vector<int>& vecCost, const std::vector<int>& vecLevel,
    std::vector<long long>& vecFinish, std::vector<int>& vecLatest)
{
    const std::size_t n = plain.vecRank.size();
    int nMax = 0;
    for (std::size_t b = 0; b < n; ++b)
        if (plain.vecRank[b] != INT_MAX)
            nMax = std::max(nMax, vecLevel[b]);
    vecFinish.assign(n, 0);
    vecLatest.assign(n, nMax);
    for (std::size_t b = 0; b < n; ++b)
        vecFinish[b] = vecCost[b];
    for (bool bChanged = true; bChanged;) {
        bChanged = false;
        for (std::size_t w = 0; w < plain.vecWire.size(); ++w) {
            if (!plain.vecConstrains[w])
                continue;
            const std::size_t s = std::size_t(plain.vecWire[w].nSrc);
            const std::size_t d = std::size_t(plain.vecWire[w].nDst);
            if (vecFinish[s] + vecCost[d] > vecFinish[d]) {
                vecFinish[d] = vecFinish[s] + vecCost[d];
                bChanged = true;
            }
            if (vecLatest[d] - 1 < vecLatest[s]) {
                vecLatest[s] = vecLatest[d] - 1;
                bChanged = true;
            }
        }
    }
}

// The list schedule as its rule says it, by scanning: whenever a core is
// free (the lowest first), it takes among the ready blocks the one with
// the longest bottom length (the costliest path from it to the end, its
// own cost included; by relaxing every wire), ties by the sequence.
// Per core, (block, start) in order.
std::vector<std::vector<std::pair<int, long long>>> plainSchedule(
    const SPlain& plain, const std::vector<int>& vecCost, const std::vector<int>& vecSequence, int nCores)
{
    const std::size_t n = plain.vecRank.size();
    std::vector<long long> vecBottom(n, 0);
    for (std::size_t b = 0; b < n; ++b)
        vecBottom[b] = vecCost[b];
    for (bool bChanged = true; bChanged;) {
        bChanged = false;
        for (std::size_t w = 0; w < plain.vecWire.size(); ++w) {
            const std::size_t s = std::size_t(plain.vecWire[w].nSrc);
            const std::size_t d = std::size_t(plain.vecWire[w].nDst);
            if (plain.vecConstrains[w] && vecCost[s] + vecBottom[d] > vecBottom[s]) {
                vecBottom[s] = vecCost[s] + vecBottom[d];
                bChanged = true;
            }
        }
    }
    std::vector<long long> vecEnd(n, -1); // -1: not started
    std::vector<long long> vecCoreFree(static_cast<std::size_t>(nCores), 0);
    std::vector<std::vector<std::pair<int, long long>>> vecCore(static_cast<std::size_t>(nCores));
    std::size_t nStarted = 0;
    // In waves: the blocks finished when a wave starts make the ready ones;
    // a block of cost 0 ends in its wave, and its successors wait for the
    // next wave at the same time.
    for (long long nNow = 0; nStarted < vecSequence.size();) {
        const std::vector<long long> vecDone = vecEnd;
        bool bEndedNow = false;
        for (int c = 0; c < nCores; ++c) {
            if (vecCoreFree[std::size_t(c)] > nNow)
                continue;
            int nBest = -1;
            for (const int b : vecSequence) {
                if (vecEnd[std::size_t(b)] >= 0)
                    continue;
                bool bReady = true;
                for (std::size_t w = 0; bReady && w < plain.vecWire.size(); ++w) {
                    const long long nSrcEnd = vecDone[std::size_t(plain.vecWire[w].nSrc)];
                    bReady = !(plain.vecConstrains[w] && plain.vecWire[w].nDst == b && (nSrcEnd < 0 || nSrcEnd > nNow));
                }
                if (bReady && (nBest < 0 || vecBottom[std::size_t(b)] > vecBottom[std::size_t(nBest)]))
                    nBest = b; // the sequence is scanned in order: ties keep the earlier
            }
            if (nBest < 0)
                break;
            vecEnd[std::size_t(nBest)] = nNow + vecCost[std::size_t(nBest)];
            vecCoreFree[std::size_t(c)] = vecEnd[std::size_t(nBest)];
            vecCore[std::size_t(c)].emplace_back(nBest, nNow);
            bEndedNow = bEndedNow || vecCost[std::size_t(nBest)] == 0;
            ++nStarted;
        }
        if (bEndedNow)
            continue;
        // The next time something ends.
        long long nNext = -1;
        for (std::size_t b = 0; b < n; ++b)
            if (vecEnd[b] > nNow && (nNext < 0 || vecEnd[b] < nNext))
                nNext = vecEnd[b];
        if (nNext < 0)
            break;
        nNow = nNext;
    }
    return vecCore;
}

struct SGeneratedShape
{
    const char* pName;
    SRandomShape shape;
    int nPercentDelayed;
    int nPriorityRange; // 0: no priorities
    bool bCosts;
    int nDiagrams;
};

void PrintTo(const SGeneratedShape& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CSequenceGenerated : public ::testing::TestWithParam<SGeneratedShape>
{ };

INSTANTIATE_TEST_SUITE_P(Shapes, CSequenceGenerated,
    ::testing::Values(SGeneratedShape{"Acyclic", randomShape(24, 40, 3, 0, 0, 0, 0), 0, 0, false, 150},
        SGeneratedShape{"AcyclicPriorities", randomShape(24, 40, 3, 0, 0, 0, 0), 0, 4, false, 150},
        SGeneratedShape{"AddedTwice", randomShape(20, 34, 3, 0, 0, 25, 0), 0, 3, true, 150},
        SGeneratedShape{"AgainstAddOrder", randomShape(30, 45, 3, 20, 0, 10, 0), 50, 0, false, 150},
        SGeneratedShape{"DelayedLoops", randomShape(30, 50, 4, 12, 3, 10, 0), 50, 5, true, 200},
        SGeneratedShape{"Wide", randomShape(60, 70, 2, 10, 0, 5, 0), 20, 100, true, 60}));

// The interface's answers for one diagram, against the models; counts the
// checks that ordered it, so that a run shows it reached them.
void expectAsPlain(int (&nOrdered)[2], CTree& tree, const CDiagramHost& host, const SPlain& plain,
    const std::vector<int>& vecPriority, const std::vector<int>& vecCost, const std::string& strWhere)
{
    const std::size_t n = plain.vecRank.size();
    QSet<CBlock*> setErr;
    if (tree.CheckDataflow(setErr)) {
        ++nOrdered[0];
        std::vector<int> vecGot;
        for (CBlock* pBlock : tree.getSequence())
            vecGot.push_back(host.indexOf(pBlock));
        EXPECT_EQ(vecGot, plainSequence(plain, vecPriority)) << strWhere;

        std::vector<int> vecLevel(n, 0);
        for (std::size_t b = 0; b < n; ++b)
            vecLevel[b] = host.block(int(b))->getLevelInTree();
        std::vector<long long> vecFinish;
        std::vector<int> vecLatest;
        plainPaths(plain, vecCost, vecLevel, vecFinish, vecLatest);
        std::size_t nOverrides = 0;
        for (std::size_t w = 0; w < plain.vecWire.size(); ++w)
            nOverrides += plain.vecConstrains[w]
                && vecPriority[std::size_t(plain.vecWire[w].nSrc)] > vecPriority[std::size_t(plain.vecWire[w].nDst)];
        EXPECT_EQ(std::size_t(tree.getWarnings().size()), nOverrides) << strWhere;

        for (std::size_t b = 0; b < n; ++b) {
            if (plain.vecRank[b] == INT_MAX)
                continue;
            SBlockOrder order;
            ASSERT_TRUE(tree.getBlockOrder(host.block(int(b)), order)) << strWhere;
            EXPECT_EQ(vecGot[std::size_t(order.nPosition)], int(b)) << strWhere;
            EXPECT_EQ(order.nLevel, vecLevel[b]) << strWhere;
            EXPECT_EQ(order.nPriority, vecPriority[b]) << strWhere;
            EXPECT_EQ(order.nSlack, vecLatest[b] - vecLevel[b]) << strWhere << " B" << b;
            // A real constraining wire from one level below, into the
            // smallest port that has one.
            EXPECT_EQ(order.bLevelWire, vecLevel[b] > 1) << strWhere;
            if (!order.bLevelWire)
                continue;
            const SLoopWire& lw = order.levelWire;
            EXPECT_EQ(lw.pDstBlock, host.block(int(b))) << strWhere;
            int nSmallest = INT_MAX;
            bool bReal = false;
            for (std::size_t w = 0; w < plain.vecWire.size(); ++w) {
                const SWirePlan& wire = plain.vecWire[w];
                if (!plain.vecConstrains[w] || wire.nDst != int(b))
                    continue;
                if (vecLevel[std::size_t(wire.nSrc)] == vecLevel[b] - 1)
                    nSmallest = std::min(nSmallest, wire.nInPort);
                bReal = bReal
                    || (host.block(wire.nSrc) == lw.pSrcBlock && wire.nInPort == lw.nInPort
                        && wire.nOutPort == lw.nOutPort);
            }
            EXPECT_TRUE(bReal) << strWhere;
            EXPECT_EQ(lw.nInPort, nSmallest) << strWhere;
            EXPECT_EQ(lw.pSrcBlock->getLevelInTree(), vecLevel[b] - 1) << strWhere;
        }

        const STreeStages stages = tree.getStages();
        ASSERT_TRUE(stages.bValid) << strWhere;
        long long nLongest = 0, nWork = 0;
        std::vector<int> vecWidth;
        for (std::size_t b = 0; b < n; ++b)
            if (plain.vecRank[b] != INT_MAX) {
                nLongest = std::max(nLongest, vecFinish[b]);
                nWork += vecCost[b];
                if (int(vecWidth.size()) < vecLevel[b])
                    vecWidth.resize(std::size_t(vecLevel[b]), 0);
                ++vecWidth[std::size_t(vecLevel[b]) - 1];
            }
        EXPECT_EQ(std::vector<int>(stages.vecWidth.begin(), stages.vecWidth.end()), vecWidth) << strWhere;
        EXPECT_EQ(stages.nCriticalLength, nLongest) << strWhere;
        EXPECT_EQ(stages.nWork, nWork) << strWhere;
        // The path is a chain of constraining wires whose costs add up.
        long long nSum = 0;
        for (int i = 0; i < stages.vecCriticalPath.size(); ++i) {
            const int b = host.indexOf(stages.vecCriticalPath[i]);
            nSum += vecCost[std::size_t(b)];
            if (i == 0)
                continue;
            const int a = host.indexOf(stages.vecCriticalPath[i - 1]);
            bool bWire = false;
            for (std::size_t w = 0; w < plain.vecWire.size(); ++w)
                bWire = bWire || (plain.vecConstrains[w] && plain.vecWire[w].nSrc == a && plain.vecWire[w].nDst == b);
            EXPECT_TRUE(bWire) << strWhere;
        }
        EXPECT_EQ(nSum, nLongest) << strWhere;

        // Schedules: every block once, after its sources, no core running two at once.
        for (const int nCores : {1, 2, 3, 8}) {
            const STreeSchedule schedule = tree.getSchedule(nCores);
            ASSERT_TRUE(schedule.bValid) << strWhere;
            std::map<int, std::pair<long long, long long>> mapRun;
            long long nEnd = 0;
            for (const QVector<SScheduledBlock>& core : schedule.vecCore) {
                long long nFree = 0;
                for (const SScheduledBlock& entry : core) {
                    const int b = host.indexOf(entry.pBlock);
                    EXPECT_GE(entry.nStart, nFree) << strWhere;
                    EXPECT_EQ(entry.nEnd - entry.nStart, vecCost[std::size_t(b)]) << strWhere;
                    nFree = entry.nEnd;
                    nEnd = std::max(nEnd, entry.nEnd);
                    EXPECT_TRUE(mapRun.emplace(b, std::make_pair(entry.nStart, entry.nEnd)).second) << strWhere;
                }
            }
            EXPECT_EQ(mapRun.size(), vecGot.size()) << strWhere;
            for (std::size_t w = 0; w < plain.vecWire.size(); ++w) {
                if (plain.vecConstrains[w]) {
                    EXPECT_GE(mapRun[plain.vecWire[w].nDst].first, mapRun[plain.vecWire[w].nSrc].second) << strWhere;
                }
            }
            EXPECT_EQ(schedule.nLength, nEnd) << strWhere;
            std::vector<std::vector<std::pair<int, long long>>> vecGotCores;
            for (const QVector<SScheduledBlock>& core : schedule.vecCore) {
                vecGotCores.emplace_back();
                for (const SScheduledBlock& entry : core)
                    vecGotCores.back().emplace_back(host.indexOf(entry.pBlock), entry.nStart);
            }
            EXPECT_EQ(vecGotCores, plainSchedule(plain, vecCost, vecGot, nCores)) << strWhere << " P" << nCores;
            EXPECT_EQ(schedule.nLowerBound, std::max((nWork + nCores - 1) / nCores, nLongest)) << strWhere;
            EXPECT_GE(schedule.nLength, schedule.nLowerBound) << strWhere;
            if (nCores == 1) {
                EXPECT_EQ(schedule.nLength, nWork) << strWhere;
            }
        }
    } else {
        EXPECT_TRUE(tree.getSequence().isEmpty()) << strWhere;
    }

    // The walk: by its levels, then priority, then add order.
    if (!tree.CheckConnection(setErr)) {
        EXPECT_TRUE(tree.getSequence().isEmpty()) << strWhere;
        return;
    }
    ++nOrdered[1];
    std::vector<int> vecExpected;
    for (std::size_t b = 0; b < n; ++b)
        if (plain.vecRank[b] != INT_MAX)
            vecExpected.push_back(int(b));
    const auto key = [&](int b) {
        return std::make_tuple(
            host.block(b)->getLevelInTree(), vecPriority[std::size_t(b)], plain.vecRank[std::size_t(b)]);
    };
    std::sort(vecExpected.begin(), vecExpected.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<int> vecGot;
    for (CBlock* pBlock : tree.getSequence())
        vecGot.push_back(host.indexOf(pBlock));
    EXPECT_EQ(vecGot, vecExpected) << strWhere << " walk";
}

TEST_P(CSequenceGenerated, MatchesThePlainModels)
{
    const SGeneratedShape& row = GetParam();
    std::mt19937 random(20270102u);
    int nOrdered[2] = {0, 0};
    for (int d = 0; d < row.nDiagrams; ++d) {
        // A random diagram, then an edit between checks: a block E fed by
        // the first block and feeding the last one added on a new port,
        // its priority the smallest.
        SDiagram diagram = makeRandom(row.shape, std::uint32_t(d) * 104729u + 5u);
        const std::size_t nWires = diagram.vecWire.size();
        const int nLast = diagram.vecAdd.back();
        const int nExtra = diagram.addBlock(QStringLiteral("E"), 1);
        diagram.wire(diagram.vecAdd.front(), nExtra, 0);
        diagram.wire(nExtra, nLast, 50);
        matchPorts(diagram);
        const std::size_t nAdds = diagram.vecAdd.size() - 1; // E's is the last
        const std::string strWhere = std::string(row.pName) + " #" + std::to_string(d);

        SFlowDelays delays;
        std::vector<int> vecPriority(diagram.vecBlock.size(), 0);
        std::vector<int> vecCost(diagram.vecBlock.size(), 1);
        for (std::size_t b = 0; b < vecPriority.size(); ++b) {
            if (int(random() % 100) < row.nPercentDelayed)
                delays.setBlock.insert(int(b));
            if (row.nPriorityRange > 0)
                vecPriority[b] = int(random() % std::uint32_t(row.nPriorityRange)) - row.nPriorityRange / 2;
            if (row.bCosts)
                vecCost[b] = int(random() % 5);
        }
        vecPriority[std::size_t(nExtra)] = -1000;

        const CDiagramHost host(diagram);
        CTree& tree = *CTree::instance();
        tree.Init();
        std::vector<bool> vecWired(diagram.vecWire.size(), false);
        const auto settle = [&](int b) {
            if (delays.setBlock.count(b)) {
                ASSERT_TRUE(tree.SetDelayedInputs(host.block(b)));
            }
            if (vecPriority[std::size_t(b)] != 0) {
                ASSERT_TRUE(tree.SetPriority(host.block(b), vecPriority[std::size_t(b)]));
            }
            if (row.bCosts) {
                ASSERT_TRUE(tree.SetCost(host.block(b), vecCost[std::size_t(b)]));
            }
        };
        for (std::size_t a = 0; a < nAdds; ++a)
            ASSERT_TRUE(tree.AddNode(host.block(diagram.vecAdd[a])));
        for (std::size_t w = 0; w < nWires; ++w) {
            const SWirePlan& wire = diagram.vecWire[w];
            vecWired[w] =
                tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
        }
        for (int b = 0; b < nExtra; ++b) {
            settle(b);
        }
        CBlock* pLast = host.block(nLast);
        pLast->setInPortSize(pLast->getInPortSize() - 1); // E's wire is not there yet
        SDiagram before = diagram;
        before.vecAdd.resize(nAdds);
        expectAsPlain(nOrdered, tree, host, plainOf(before, vecWired, delays), vecPriority, vecCost, strWhere);

        ASSERT_TRUE(tree.AddNode(host.block(nExtra)));
        for (std::size_t w = nWires; w < diagram.vecWire.size(); ++w) {
            const SWirePlan& wire = diagram.vecWire[w];
            vecWired[w] =
                tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
        }
        settle(nExtra);
        pLast->setInPortSize(pLast->getInPortSize() + 1);
        expectAsPlain(
            nOrdered, tree, host, plainOf(diagram, vecWired, delays), vecPriority, vecCost, strWhere + " edited");
        tree.Init();
    }
    // Many diagrams order under each check.
    EXPECT_GT(nOrdered[0], row.nDiagrams / 2) << nOrdered[0];
    EXPECT_GT(nOrdered[1], row.nDiagrams / 2) << nOrdered[1];
}

} // namespace
