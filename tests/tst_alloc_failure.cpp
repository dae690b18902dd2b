// SPDX-License-Identifier: BSD-3-Clause
// Allocation failure inside the tree's operations: the exception reaches the
// caller, the container being grown is unchanged, nothing leaks, and the tree
// keeps working. The sanitizer build checks the leaks.
#include "DiagramHost.h"
#include "Generators.h"
#include "Messages.h"
#include "NodeList.h"
#include "TreeFixture.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Fails the n-th allocation through operator new after arming; 0 is off.
long g_nFailAt = 0;

void* allocate(std::size_t nSize)
{
    if (g_nFailAt > 0 && --g_nFailAt == 0)
        throw std::bad_alloc();
    void* p = std::malloc(nSize == 0 ? 1 : nSize);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Runs @p call with the n-th allocation failing, for n = 1, 2, ... until the
// call succeeds; @p verify runs after each failure. Returns the failures seen.
template <typename FCall, typename FVerify> int failEachAllocation(FCall call, FVerify verify)
{
    for (long n = 1; n < 100000; ++n) {
        g_nFailAt = n;
        bool bThrew = false;
        try {
            call();
        } catch (const std::bad_alloc&) {
            bThrew = true;
        }
        const bool bStillArmed = g_nFailAt > 0;
        g_nFailAt = 0;
        if (!bThrew) {
            EXPECT_TRUE(bStillArmed) << "an allocation failed without an exception";
            return int(n - 1);
        }
        verify();
    }
    ADD_FAILURE() << "the call never succeeded";
    return -1;
}

// The public view's nodes and wires, by the host's block numbers: what a
// failed call must leave as it was.
QString wiringOf(const std::list<STreeNode>& listNode, const CDiagramHost& host)
{
    QString strView;
    for (const STreeNode& node : listNode) {
        strView += QStringLiteral("%1:").arg(host.indexOf(node.pBlock));
        for (const auto& entry : node.mapInput)
            strView += QStringLiteral("%1<%2 ").arg(entry.first).arg(host.indexOf(entry.second.second->pBlock));
    }
    return strView;
}

} // namespace

void* operator new(std::size_t nSize)
{
    return allocate(nSize);
}
void* operator new[](std::size_t nSize)
{
    return allocate(nSize);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(AllocFailureTest, FirstInstanceRecordsNothingOnFailure)
{
    CTree::destoryInstance();
    CTree* pTree = nullptr;
    const int nFailures = failEachAllocation([&] { pTree = CTree::instance(); }, [&] { EXPECT_EQ(pTree, nullptr); });
    EXPECT_GE(nFailures, 1);
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(CTree::instance(), pTree);
    CTree::destoryInstance();
}

using CAllocTreeTest = CTreeFixture;

TEST_F(CAllocTreeTest, AddNodeAndConnectionLeaveTreeAsItWas)
{
    addNodes("A");
    setPorts("B", 1);
    const int nNodeFailures = failEachAllocation(
        [&] { m_pTree->AddNode(block("B")); }, [&] { EXPECT_FALSE(wire("A", "B", 0)) << "B must have no node"; });
    EXPECT_GE(nNodeFailures, 1);

    const int nWireFailures = failEachAllocation([&] { EXPECT_TRUE(wire("A", "B", 0)); },
        [&] {
            EXPECT_FALSE(check());
            EXPECT_EQ(m_pTree->getErrMsg(), "B" + msgUnwired() + "^") << "no entry may have been added";
        });
    EXPECT_GE(nWireFailures, 1);
    ASSERT_TRUE(check());
    EXPECT_EQ(levels("A B"), "A=1 B=2");
}

// The tree's compact record grows by doubling, so only some additions
// allocate; these sizes are past such steps for nodes, blocks and wires.
class CAllocGrowthTest : public CTreeFixture, public ::testing::WithParamInterface<int>
{ };

TEST_P(CAllocGrowthTest, AdditionsThatGrowTheRecordFailWhole)
{
    // A chain N0 > N1 > ... of the given length, then one more block and wire.
    const int nBefore = GetParam();
    QStringList listNames;
    for (int i = 0; i < nBefore; ++i)
        listNames << QStringLiteral("N%1").arg(i);
    addNodes(listNames.join(QLatin1Char(' ')));
    for (int i = 1; i < nBefore; ++i) {
        setPorts(listNames[i], 1);
        ASSERT_TRUE(wire(listNames[i - 1], listNames[i], 0));
    }
    ASSERT_TRUE(check());
    const QString strLast = listNames.last();

    setPorts("X", 1);
    const int nNodeFailures = failEachAllocation([&] { m_pTree->AddNode(block("X")); },
        [&] {
            EXPECT_FALSE(wire(strLast, "X", 0)) << "X must have no node";
            EXPECT_TRUE(check() || m_pTree->getErrMsg() == "X" + msgUnwired() + "^");
        });
    EXPECT_GE(nNodeFailures, 1);
    const int nWireFailures = failEachAllocation([&] { EXPECT_TRUE(wire(strLast, "X", 0)); },
        [&] {
            EXPECT_FALSE(check());
            EXPECT_EQ(m_pTree->getErrMsg(), "X" + msgUnwired() + "^") << "no entry may have been added";
        });
    EXPECT_GE(nWireFailures, 1);
    ASSERT_TRUE(check());
    EXPECT_EQ(levels(strLast + " X"), QStringLiteral("%1=%2 X=%3").arg(strLast).arg(nBefore).arg(nBefore + 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CAllocGrowthTest, ::testing::Values(1, 10, 15, 16, 17, 32, 64));

TEST_F(CAllocTreeTest, CheckFailingHalfWayThenSucceeds)
{
    // A loop and a block added twice, so every part of the pass runs.
    addNodes("R A B S S");
    setPorts("R A B", 1);
    setPorts("S", 0);
    wire("A", "R", 0);
    wire("B", "A", 0);
    wire("A", "B", 0);
    // The first check under injection; a copy has none of the room that
    // checks keep, so its first check allocates everything again.
    CTree copy(*m_pTree);
    ASSERT_TRUE(check());
    const QString strExpected = levels("R A B S");
    for (auto& named : m_mapBlock)
        named.second->setLevelInTree(0);
    QSet<CBlock*> setErr;
    const int nFailures = failEachAllocation([&] { EXPECT_TRUE(copy.CheckConnection(setErr)); }, [&] {});
    EXPECT_GE(nFailures, 1);
    EXPECT_EQ(levels("R A B S"), strExpected);

    // A repeated check keeps its room: it allocates nothing, so none can fail.
    EXPECT_EQ(failEachAllocation([&] { EXPECT_TRUE(check()); }, [&] {}), 0);
    EXPECT_EQ(levels("R A B S"), strExpected);
}

// The dataflow check: its first pass, a block taken in after a wire, and a
// refused loop, each failing at every allocation and then giving the
// result it gives without any; naming a delayed input fails whole.
TEST_F(CAllocTreeTest, DataflowCheckFailingHalfWayThenSucceeds)
{
    addNodes("U S D G U");
    setPorts("S", 2);
    setPorts("D G", 1);
    wire("U", "S", 0);
    wire("D", "S", 1);
    wire("S", "G", 0);
    wire("G", "D", 0);
    QSet<CBlock*> setErr;
    failEachAllocation([&] { ASSERT_TRUE(m_pTree->SetDelayedInputs(block(QStringLiteral("D")))); }, [&] {});
    const int nFirst = failEachAllocation([&] { EXPECT_TRUE(m_pTree->CheckDataflow(setErr)); }, [&] {});
    EXPECT_GE(nFirst, 1);
    EXPECT_EQ(levels("U S D G"), QStringLiteral("U=1 S=2 D=1 G=3"));
    EXPECT_EQ(failEachAllocation([&] { EXPECT_TRUE(m_pTree->CheckDataflow(setErr)); }, [&] {}), 0)
        << "a repeated check allocates nothing";

    addNodes("Y");
    setPorts("Y", 1);
    wire("G", "Y", 0);
    failEachAllocation([&] { EXPECT_TRUE(m_pTree->CheckDataflow(setErr)); }, [&] {});
    EXPECT_EQ(levels("U S D G Y"), QStringLiteral("U=1 S=2 D=1 G=3 Y=4"));

    addNodes("P Q");
    setPorts("P Q", 1);
    wire("Q", "P", 0);
    wire("P", "Q", 0);
    const int nRefused = failEachAllocation([&] { EXPECT_FALSE(m_pTree->CheckDataflow(setErr)); }, [&] {});
    EXPECT_GE(nRefused, 1);
    EXPECT_EQ(m_pTree->getErrMsg(), QStringLiteral("P, Q 构成代数环，无法排序^"));
    failEachAllocation([&] { ASSERT_TRUE(m_pTree->SetDelayedInput(block(QStringLiteral("P")), 0)); }, [&] {});
    EXPECT_TRUE(m_pTree->CheckDataflow(setErr));
    EXPECT_EQ(levels("P Q"), QStringLiteral("P=1 Q=2"));
}

TEST_F(CAllocTreeTest, FirstCheckAfterChangeFailingHalfWayThenSucceeds)
{
    // Checked, then one block more: alone, which the kept plan takes in, or
    // wired, so that each failure falls while the check makes its plan of the
    // changed diagram (walk states and summaries included), or while it levels.
    const std::vector<std::pair<const char*, SDiagram>> vecDiagram = {
        {"loops in a DAG", makeLoops(60, 100, 20, 5u)},
        {"pairs below a loop, summarised", makePairsBelowCycle(10)},
        {"a group of 66 blocks, its reach sets two words wide", makeCoupledPlant(66)},
        {"a group of more than 128 blocks", makeCoupledPlant(130)},
    };
    for (const bool bWired : {false, true}) {
        for (const auto& named : vecDiagram) {
            SDiagram diagram = named.second;
            const int nExtra = diagram.addBlock(QStringLiteral("extra"), bWired ? 1 : 0);
            const std::size_t nWires = diagram.vecWire.size();
            if (bWired)
                diagram.wire(0, nExtra, 0);
            const SOutcome expected = runReference(diagram);
            ASSERT_TRUE(expected.bOk) << named.first;
            const CDiagramHost host(diagram);
            m_pTree->Init();
            for (std::size_t i = 0; i + 1 < diagram.vecAdd.size(); ++i)
                m_pTree->AddNode(host.block(diagram.vecAdd[i]));
            for (std::size_t w = 0; w < nWires; ++w) {
                const SWirePlan& wire = diagram.vecWire[w];
                m_pTree->AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
            }
            host.block(nExtra)->setInPortSize(0);
            ASSERT_TRUE(host.check(*m_pTree).bOk) << named.first;
            host.block(nExtra)->setInPortSize(bWired ? 1 : 0);
            m_pTree->AddNode(host.block(nExtra));
            if (bWired)
                m_pTree->AddConnnection(host.block(nExtra), host.block(0), 0, 0);

            // Only the check itself under injection: the failures must fall in it,
            // not in the test's own reading of the outcome after the levels are stored.
            QSet<CBlock*> setErr;
            const int nFailures = failEachAllocation([&] { EXPECT_TRUE(m_pTree->CheckConnection(setErr)); },
                [&] {
                    EXPECT_EQ(host.block(nExtra)->getLevelInTree(), 0) << "levels are stored only when the pass ends";
                });
            EXPECT_GE(nFailures, 1) << named.first;
            std::printf("[ stats    ] %s, %s: %d allocations failed in turn\n", named.first,
                bWired ? "a wired block more" : "a lone block more", nFailures);
            EXPECT_EQ(host.check(*m_pTree).vecLevel, expected.vecLevel) << named.first;
            m_pTree->Init();
        }
    }
}

TEST_F(CAllocTreeTest, CopyFailsWholeOrNotAtAll)
{
    const SDiagram diagram = makeRandom(SRandomShape(), 3u);
    const CDiagramHost host(diagram);
    host.build(*m_pTree);
    const SOutcome expected = host.check(*m_pTree);

    failEachAllocation([&] { CTree copy(*m_pTree); }, [] {});
    CTree target(*m_pTree);
    target.Init();
    failEachAllocation([&] { target = *m_pTree; },
        [&] {
            QSet<CBlock*> setErr;
            EXPECT_FALSE(target.CheckConnection(setErr)) << "a failed assignment leaves the empty target";
            EXPECT_EQ(target.getErrMsg(), msgNoRoot());
        });
    CTree::destoryInstance();
    m_pTree = CTree::instance();
    const SOutcome outcome = host.check(target);
    EXPECT_EQ(outcome.bOk, expected.bOk);
    EXPECT_EQ(outcome.strErrMsg, expected.strErrMsg);
    EXPECT_EQ(outcome.vecLevel, expected.vecLevel);
}

// A removal allocates only when it closes the holes that earlier ones left,
// which it does before it changes anything: failing there leaves the node
// list and every input map as they were, and the tree goes on as one built
// without the removed calls.
TEST_F(CAllocTreeTest, RemovalsFailWholeOrNotAtAll)
{
    const SDiagram diagram = makeLoops(60, 100, 20, 5u);
    const CDiagramHost host(diagram);
    host.build(*m_pTree);
    CTree fresh(*m_pTree);
    const SOutcome expected = host.check(fresh);
    ASSERT_TRUE(expected.bOk);
    std::list<STreeNode>& listNode = nodesOf(*m_pTree);
    const auto view = [&] { return wiringOf(listNode, host); };

    CBlock* pExtra = block("H");
    int nFailures = 0;
    for (int nCycle = 0; nCycle < 200; ++nCycle) {
        // A block wired into itself and into the diagram's first block, then taken back.
        ASSERT_TRUE(m_pTree->AddNode(pExtra));
        ASSERT_TRUE(m_pTree->AddConnnection(pExtra, pExtra, 0, 0));
        ASSERT_TRUE(m_pTree->AddConnnection(host.block(0), pExtra, 99, 0));
        QString strBefore = view();
        nFailures += failEachAllocation(
            [&] { EXPECT_TRUE(m_pTree->RemoveConnection(pExtra, 0)); }, [&] { EXPECT_EQ(view(), strBefore); });
        strBefore = view();
        nFailures += failEachAllocation(
            [&] { EXPECT_TRUE(m_pTree->RemoveNode(pExtra)); }, [&] { EXPECT_EQ(view(), strBefore); });
    }
    EXPECT_GE(nFailures, 1) << "the holes were closed on the way";
    EXPECT_EQ(listNode.size(), diagram.vecAdd.size());

    // The first check after the removals closes the rest, failing anywhere.
    QSet<CBlock*> setErr;
    EXPECT_GE(failEachAllocation([&] { EXPECT_TRUE(m_pTree->CheckConnection(setErr)); }, [] {}), 1);
    const SOutcome outcome = host.check(*m_pTree);
    EXPECT_EQ(outcome.strErrMsg, expected.strErrMsg);
    EXPECT_EQ(outcome.vecLevel, expected.vecLevel);
}

// On an acyclic diagram the levels are mended through removals, and taking
// them from the last pass allocates: a failure anywhere in a removal leaves
// the tree as it was, and the checks after it give what a tree that never
// failed gives, in both orders.
TEST_F(CAllocTreeTest, MendedRemovalsFailWholeOrNotAtAll)
{
    const SDiagram diagram = makePlant(300, 11u);
    const CDiagramHost host(diagram);
    for (const bool bDataflow : {false, true}) {
        host.build(*m_pTree);
        QSet<CBlock*> setErr;
        const auto check = [&](CTree& tree) {
            setErr.clear();
            const bool bOk = bDataflow ? tree.CheckDataflow(setErr) : tree.CheckConnection(setErr);
            QString strLevels = QString::number(bOk) + tree.getErrMsg();
            for (std::size_t b = 0; b < host.size(); ++b)
                strLevels += QStringLiteral(" %1").arg(host.block(int(b))->getLevelInTree());
            return strLevels;
        };
        ASSERT_TRUE(check(*m_pTree).startsWith(QLatin1Char('1')));
        CTree twin(*m_pTree);
        ASSERT_TRUE(check(twin).startsWith(QLatin1Char('1')));
        std::list<STreeNode>& listNode = nodesOf(*m_pTree);
        const auto view = [&] { return wiringOf(listNode, host); };
        int nFailures = 0;
        for (std::size_t i = 0; i < diagram.vecWire.size(); i += 37) {
            const SWirePlan& wire = diagram.vecWire[i];
            // Gone already where a block removed before took it.
            const bool bHad = twin.RemoveConnection(host.block(wire.nDst), wire.nInPort);
            const QString strBefore = view();
            nFailures += failEachAllocation(
                [&] { EXPECT_EQ(m_pTree->RemoveConnection(host.block(wire.nDst), wire.nInPort), bHad); },
                [&] { EXPECT_EQ(view(), strBefore); });
            // The block loses the port with the wire, so that the levels are checked.
            if (bHad)
                host.block(wire.nDst)->setInPortSize(host.block(wire.nDst)->getInPortSize() - 1);
            const QString strTwin = check(twin);
            EXPECT_EQ(check(*m_pTree), strTwin) << "wire " << i;
            const QString strNodeBefore = view();
            const int nBlock = diagram.vecWire[i + 1].nSrc;
            nFailures += failEachAllocation(
                [&] { m_pTree->RemoveNode(host.block(nBlock)); }, [&] { EXPECT_EQ(view(), strNodeBefore); });
            twin.RemoveNode(host.block(nBlock));
            EXPECT_EQ(check(*m_pTree), check(twin)) << "block " << nBlock;
        }
        EXPECT_GE(nFailures, 1) << "the levels were taken without allocating";
        for (const SWirePlan& wire : diagram.vecWire)
            host.block(wire.nDst)->setInPortSize(0);
        for (const SWirePlan& wire : diagram.vecWire)
            host.block(wire.nDst)->setInPortSize(host.block(wire.nDst)->getInPortSize() + 1);
    }
}
