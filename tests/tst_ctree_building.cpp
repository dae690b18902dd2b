// SPDX-License-Identifier: BSD-3-Clause
#include "Messages.h"
#include "TreeFixture.h"

// ---------------------------------------------------------------------------
//  The singleton
// ---------------------------------------------------------------------------

TEST(CTreeSingletonTest, CreatedOnceAndRecreatedAfterDestruction)
{
    // Starts from no instance at all, whatever an earlier test in the same process left behind.
    CTree::destoryInstance();
    CTree::destoryInstance(); // nothing to destroy: no effect
    CTree* pFirst = CTree::instance();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(CTree::instance(), pFirst);

    QSet<CBlock*> setErr;
    EXPECT_FALSE(pFirst->CheckConnection(setErr));
    EXPECT_EQ(pFirst->getErrMsg(), msgNoRoot());

    CTree::destoryInstance();
    CTree::destoryInstance();
    CTree* pSecond = CTree::instance();
    ASSERT_NE(pSecond, nullptr);
    // The addresses are not compared, because the allocator may hand out the freed one again. The
    // empty text is the evidence: the first instance ended with msgNoRoot() in it.
    EXPECT_TRUE(pSecond->getErrMsg().isEmpty());
    CBlock block;
    EXPECT_FALSE(pSecond->AddConnnection(&block, &block, 0, 0)) << "a new tree has no nodes";
    CTree::destoryInstance();
}

// ---------------------------------------------------------------------------
//  Nodes and connections
// ---------------------------------------------------------------------------

using CTreeBuildingTest = CTreeFixture;

TEST_F(CTreeBuildingTest, NullBlockIsRefused)
{
    EXPECT_FALSE(m_pTree->AddNode(nullptr));
    EXPECT_FALSE(check());
    EXPECT_EQ(m_pTree->getErrMsg(), msgNoRoot()) << "the tree must still be empty";
}

TEST_F(CTreeBuildingTest, ConnectionNeedsBothNodes)
{
    EXPECT_FALSE(wire("A", "B", 0)) << "empty tree";
    addNodes("A");
    EXPECT_FALSE(wire("A", "B", 0)) << "no destination node";
    EXPECT_FALSE(wire("B", "A", 0)) << "no source node";
    // AddConnnection takes the destination first, the reverse of wire(), so the null here is the
    // destination.
    EXPECT_FALSE(m_pTree->AddConnnection(nullptr, block("A"), 0, 0));
    // A declares no inputs, so an entry left behind by a refused call would make one wired against
    // none declared, and the check would fail.
    EXPECT_TRUE(check()) << "no entry may have been recorded";
}

TEST_F(CTreeBuildingTest, InputPortTakesOneSource)
{
    addNodes("S1 S2 T");
    setPorts("T", 1);
    EXPECT_TRUE(wire("S1", "T", 0, 0));
    // The input port alone decides: input 0 of T is taken, so another source is refused, and so is
    // another output of the same source.
    EXPECT_FALSE(wire("S2", "T", 0, 0));
    EXPECT_FALSE(wire("S1", "T", 0, 1));
    ASSERT_TRUE(check());
    // S1 still feeds T; S2 feeds nothing, so it is a root beside T.
    EXPECT_EQ(levels("S1 T S2"), "S1=1 T=2 S2=2");
}

TEST_F(CTreeBuildingTest, PortNumbersAreStoredUnchecked)
{
    addNodes("S T");
    setPorts("T", 3);
    // T declares three inputs. Ports -1, 7 and 0 are three different numbers, so the count matches
    // although two of them lie outside 0 to 2.
    EXPECT_TRUE(wire("S", "T", -1));
    EXPECT_TRUE(wire("S", "T", 7));
    EXPECT_TRUE(wire("S", "T", 0)) << "one output may feed several inputs";
    EXPECT_TRUE(check()) << "only the number of wired inputs counts";
}

TEST_F(CTreeBuildingTest, SelfWireIsRecorded)
{
    addNodes("X R");
    setPorts("X R", 1);
    // The wire from X to itself fills X's one declared input, so the check passes. It does not
    // push X below itself: X stays at level 1 and R follows at 2.
    EXPECT_TRUE(wire("X", "X", 0));
    EXPECT_TRUE(wire("X", "R", 0));
    ASSERT_TRUE(check());
    EXPECT_EQ(levels("R X"), "R=2 X=1");
}

// The roots, as the tree tells them: blocks that feed no input, in the order
// added, a block added twice once, a self-wired block not among them; the
// same after a check, and told anew after a wire is removed.
TEST_F(CTreeBuildingTest, RootBlocksFeedNothing)
{
    const auto roots = [&] {
        QStringList listName;
        for (const CBlock* pBlock : m_pTree->getRootBlocks())
            listName << name(pBlock);
        return listName.join(QLatin1Char(' '));
    };
    EXPECT_EQ(roots(), QString());
    addNodes("A B C X D D");
    setPorts("B C X", 1);
    ASSERT_TRUE(wire("A", "B", 0));
    ASSERT_TRUE(wire("B", "C", 0));
    ASSERT_TRUE(wire("X", "X", 0));
    EXPECT_EQ(roots(), QStringLiteral("C D"));
    ASSERT_TRUE(check());
    EXPECT_EQ(roots(), QStringLiteral("C D"));
    ASSERT_TRUE(m_pTree->RemoveConnection(block("B"), 0));
    EXPECT_EQ(roots(), QStringLiteral("A C D"));
    ASSERT_TRUE(m_pTree->RemoveNode(block("C")));
    EXPECT_EQ(roots(), QStringLiteral("A B D"));
}

TEST_F(CTreeBuildingTest, InitEmptiesNodesButKeepsErrorText)
{
    addNodes("A B");
    setPorts("B", 1);
    EXPECT_FALSE(check());
    const QString strError = m_pTree->getErrMsg();
    EXPECT_EQ(strError, "B" + msgUnwired() + "^");

    m_pTree->Init();
    EXPECT_EQ(m_pTree->getErrMsg(), strError);
    EXPECT_FALSE(wire("A", "B", 0)) << "the blocks lost their nodes";
    // Init() drops the nodes but does not touch the blocks: B still declares one input, so one
    // wire is enough for the check to pass again.
    addNodes("A B");
    EXPECT_TRUE(wire("A", "B", 0));
    EXPECT_TRUE(check());
}

// Which node of a block added twice takes a connection. A marker block M that
// always fails sits between the nodes, so the order of the error entries
// tells which node of A stayed unwired.
struct STieBreakRow
{
    const char* pName;
    // Names in the order their nodes are added; a repeated name gives the same block another node.
    const char* pNodes;
    const char* pSrc;
    const char* pDst;
    // Names in the order of the error entries. "A M" means A's node before M stayed unwired, "M A"
    // the one after it.
    const char* pFailing;
};

// gtest finds this overload by argument type and prints the row's name in its messages instead of
// the raw bytes of the struct.
inline void PrintTo(const STieBreakRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CTieBreakTest : public CTreeFixture, public ::testing::WithParamInterface<STieBreakRow>
{ };

TEST_P(CTieBreakTest, PicksTheTieBreakNode)
{
    const STieBreakRow& row = GetParam();
    addNodes(row.pNodes);
    setPorts("A", 1);
    setPorts("M", 1);
    // Inputs are recorded per node, so this single wire satisfies one node of A and leaves the
    // other to fail beside M.
    EXPECT_TRUE(wire(row.pSrc, row.pDst, 0));
    EXPECT_FALSE(check());
    EXPECT_EQ(failingOrder(), row.pFailing);
}

// In the last row B is met first, so the walk has both ends at the first A; the second A stays
// unwired and fails after M. The lambda turns pName into the test's name, so names must be unique
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CTieBreakTest,
    ::testing::Values(
        // A A B: the walk stops at B, and A's last node before it is taken.
        STieBreakRow{"DestinationLastBeforeStop", "A M A B", "B", "A", "A M"},
        // A B A: the walk stops at B; the second A is never seen.
        STieBreakRow{"DestinationFirstWhenSourceBetween", "A M B A", "B", "A", "M A"},
        // A wire from a block into itself takes the block's first node.
        STieBreakRow{"SelfWireTakesFirstNode", "A M A", "A", "A", "M A"},
        STieBreakRow{"SourceFirstDestinationLast", "B A M A", "B", "A", "M A"}),
    [](const ::testing::TestParamInfo<STieBreakRow>& info) { return info.param.pName; });

TEST_F(CTreeBuildingTest, LaterNodeChangesNoExistingInput)
{
    addNodes("S A");
    setPorts("A", 1);
    EXPECT_TRUE(wire("S", "A", 0));
    // The new node starts without inputs, though the block's first node is wired. A single entry
    // in the text shows that the first node kept its wire.
    addNodes("A");
    EXPECT_FALSE(check());
    EXPECT_EQ(m_pTree->getErrMsg(), "A" + msgUnwired() + "^") << "only the new node lacks its input";
}

// ---------------------------------------------------------------------------
//  Copies
// ---------------------------------------------------------------------------

using CTreeCopyTest = CTreeFixture;

TEST_F(CTreeCopyTest, CopyOutlivesItsSource)
{
    addNodes("A B C");
    setPorts("B C", 1);
    wire("A", "B", 0);
    wire("B", "C", 0);
    const CTree copy(*m_pTree);

    CTree::destoryInstance();
    // Made after the source is gone, so it can be built from nothing but what copy itself holds.
    CTree survivor(copy);
    QSet<CBlock*> setErr;
    ASSERT_TRUE(survivor.CheckConnection(setErr));
    EXPECT_EQ(levels("A B C"), "A=1 B=2 C=3");
    // The fixture's pointer still refers to the destroyed instance, so it is set to a new one
    // before the test ends.
    m_pTree = CTree::instance();
}

TEST_F(CTreeCopyTest, CopyKeepsEverySourceResult)
{
    addNodes("A B");
    setPorts("B", 2);
    wire("A", "B", 0);
    ASSERT_FALSE(check());
    CTree copy(*m_pTree);
    EXPECT_EQ(copy.getErrMsg(), m_pTree->getErrMsg());

    // Emptying the source must not reach the copy, which still reports B with one of its two
    // inputs wired.
    m_pTree->Init();
    QSet<CBlock*> setErr;
    EXPECT_FALSE(copy.CheckConnection(setErr));
    EXPECT_EQ(copy.getErrMsg(), "B" + msgUnwired() + "^");
    // Fills input 1, the one still open. The ports are counted on the block, the wires in the
    // copy's own node.
    EXPECT_TRUE(copy.AddConnnection(block("B"), block("A"), 1, 0)) << "the copy has its own nodes";
    EXPECT_TRUE(copy.CheckConnection(setErr));
    EXPECT_EQ(levels("A B"), "A=1 B=2");
}

TEST_F(CTreeCopyTest, AssignmentReplacesAndRebinds)
{
    // The target first holds a diagram of its own, with a cycle.
    addNodes("P Q R");
    setPorts("P Q R", 1);
    wire("P", "Q", 0);
    wire("Q", "P", 0);
    wire("P", "R", 0);
    // The target is not checked before it is overwritten, so P, Q and R still have level 0. Any
    // other level at the end would mean that their nodes survived the assignment.
    CTree target(*m_pTree);

    m_pTree->Init();
    addNodes("A B");
    setPorts("B", 1);
    wire("A", "B", 0);
    target = *m_pTree;
    target = target; // self-assignment changes nothing

    CTree::destoryInstance();
    QSet<CBlock*> setErr;
    ASSERT_TRUE(target.CheckConnection(setErr));
    EXPECT_EQ(levels("A B"), "A=1 B=2");
    EXPECT_EQ(levels("P Q R"), "P=0 Q=0 R=0") << "the old diagram is gone";
    m_pTree = CTree::instance();
}
