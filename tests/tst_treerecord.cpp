// SPDX-License-Identifier: BSD-3-Clause
// The tree's internal record and level plan: the record kept call by call
// must equal one read back from the nodes, and so must the plans made of
// them, on generated diagrams of every kind.
#include "Generators.h"
#include "RecordBuilder.h"

#include "record/PtrIndex.h"
#include "record/TreeRecord.h"
#include "walk/LevelPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <tuple>

using namespace blockorder;

namespace {

// The nodes and the record of a diagram, built as AddNode and AddConnnection
// build them; blocks are stood in for by distinct addresses.
struct SBuilt
{
    // Only the addresses of these characters matter. The vector is sized once before any address
    // is taken, since growing it would move them all.
    std::vector<char> vecBlockAddress;
    // A list, because the record keeps pointers to the nodes and a list never moves an element
    // when another is added.
    std::list<STreeNode> listNode;
    CTreeRecord record;
};

// Fills the caller's object in place, so that the pointers in the record go on pointing into the
// list beside it. No CBlock lives at the addresses given out: they tell blocks apart and must not
// be followed.
void build(const SDiagram& diagram, SBuilt& built)
{
    built.vecBlockAddress.assign(diagram.vecBlock.size(), 0);
    buildRecord(
        diagram, [&](int nBlock) { return reinterpret_cast<CBlock*>(&built.vecBlockAddress[std::size_t(nBlock)]); },
        built.listNode, built.record);
}

// Puts the wires in an order of their own, by target, port and source, so that two records can be
// compared whatever order their wires were stored in. A wire stored twice stays twice, so a lost
// or doubled wire still shows.
std::vector<std::tuple<int, int, int>> sortedWires(const CTreeRecord& record)
{
    std::vector<std::tuple<int, int, int>> vecWire;
    for (const SRecordWire& wire : record.wires())
        vecWire.emplace_back(wire.nDst, wire.nInPort, wire.nSrc);
    std::sort(vecWire.begin(), vecWire.end());
    return vecWire;
}

} // namespace

// ---------------------------------------------------------------------------
//  The pointer index
// ---------------------------------------------------------------------------

TEST(CPtrIndexTest, GrowsOneKeyAtATimeAndKeepsEveryValue)
{
    // Sized up front and never resized, as the elements' addresses are the keys.
    std::vector<int> vecTarget(20000);
    CPtrIndex index;
    for (std::size_t i = 0; i < vecTarget.size(); ++i) {
        index.reserve(i + 1);
        // insert() returns the value now stored under the key, which for a new key is the one just
        // given.
        ASSERT_EQ(index.insert(&vecTarget[i], int(i)), int(i));
        // True when i + 1 is a power of two: at i = 7 the bits 0111 and 1000 have none in common,
        // and 8 keys are in. Reading every key back only at these points keeps the test from
        // taking quadratic time.
        if ((i & (i + 1)) == 0) { // after each doubling
            for (std::size_t j = 0; j <= i; ++j)
                ASSERT_EQ(index.value(&vecTarget[j]), int(j)) << "after " << i + 1 << " keys";
        }
    }
    EXPECT_EQ(index.insert(&vecTarget[7], 99), 7) << "a present key keeps its value";
    // The address of the vector object itself, not of an element, so a key that was never put in;
    // -1 stands for absent.
    EXPECT_EQ(index.value(&vecTarget), -1);
    index.clear();
    EXPECT_EQ(index.value(&vecTarget[7]), -1);
    // Had clear() left the old entry behind, this would give back 7 as the repeated insert above
    // did.
    EXPECT_EQ(index.insert(&vecTarget[7], 3), 3);
}

// ---------------------------------------------------------------------------
//  The record kept call by call against the one read back from the nodes
// ---------------------------------------------------------------------------

struct SRecordRow
{
    const char* pName;
    SRandomShape shape;
};

void PrintTo(const SRecordRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

// The last three arguments are percentages, and every shape allows ports up to 4. Fields not set
// here keep the defaults of SRandomShape.
SRandomShape recordShape(int nBlocks, int nWires, int nBack, int nSelf, int nTwice)
{
    SRandomShape shape;
    shape.nBlocks = nBlocks;
    shape.nWires = nWires;
    shape.nMaxPort = 4;
    shape.nPercentBackWire = nBack;
    shape.nPercentSelfWire = nSelf;
    shape.nPercentTwice = nTwice;
    return shape;
}

class CTreeRecordTest : public ::testing::TestWithParam<SRecordRow>
{ };

TEST_P(CTreeRecordTest, KeptRecordEqualsOneReadFromTheNodes)
{
    // The seed is the whole of a diagram's randomness, so the number in a failure message is
    // enough to build that diagram again.
    for (std::uint32_t nSeed = 1; nSeed <= 300; ++nSeed) {
        const SDiagram diagram = makeRandom(GetParam().shape, nSeed);
        SBuilt built;
        build(diagram, built);
        // Reads the same nodes that build() made, so the two records share their node and block
        // pointers and can be compared directly.
        CTreeRecord read = recordFrom(built.listNode);

        const CTreeRecord& kept = built.record;
        // These lists are compared element by element: both records must number nodes and blocks
        // alike, not just hold the same ones.
        ASSERT_EQ(kept.nodeBlocks(), read.nodeBlocks()) << "seed " << nSeed;
        ASSERT_EQ(kept.blockOf(), read.blockOf()) << "seed " << nSeed;
        ASSERT_EQ(kept.wiredCounts(), read.wiredCounts()) << "seed " << nSeed;
        ASSERT_EQ(kept.blocks(), read.blocks()) << "seed " << nSeed;
        ASSERT_EQ(kept.nodeCounts(), read.nodeCounts()) << "seed " << nSeed;
        ASSERT_EQ(kept.feeds(), read.feeds()) << "seed " << nSeed;
        // The wires are the one part compared after sorting, because the two records may hold them
        // in different orders.
        ASSERT_EQ(sortedWires(kept), sortedWires(read)) << "seed " << nSeed;
        EXPECT_TRUE(read.portsAscending()) << "the nodes list each node's inputs by port";

        // The kept record has its wires in call order, the read one by port.
        const SLevelPlan a(built.record);
        const SLevelPlan b(read);
        ASSERT_EQ(a.vecInStart, b.vecInStart) << "seed " << nSeed;
        // Equal without any sorting here: a plan has to put each node's sources in port order
        // itself, whichever order the record's wires came in.
        ASSERT_EQ(a.vecSrc, b.vecSrc) << "seed " << nSeed;
        ASSERT_EQ(a.vecRoot, b.vecRoot) << "seed " << nSeed;
        ASSERT_EQ(a.vecPlain, b.vecPlain) << "seed " << nSeed;
        ASSERT_EQ(a.vecPlainOrder, b.vecPlainOrder) << "seed " << nSeed;
    }
}

// One shape without cycles, one with back wires and self wires, and one where blocks are also
// added more than once, so that a block may own several nodes.
INSTANTIATE_TEST_SUITE_P(Shapes, CTreeRecordTest,
    ::testing::Values(SRecordRow{"Acyclic", recordShape(30, 60, 0, 0, 0)},
        SRecordRow{"Cyclic", recordShape(20, 40, 30, 5, 0)}, SRecordRow{"AddedTwice", recordShape(20, 30, 10, 0, 30)}),
    [](const ::testing::TestParamInfo<SRecordRow>& info) { return info.param.pName; });

TEST(CTreeRecordPlanTest, PlainNodesComeAfterTheirSources)
{
    for (std::uint32_t nSeed = 1; nSeed <= 200; ++nSeed) {
        SBuilt built;
        build(makeRandom(recordShape(25, 50, 10, 3, 10), nSeed), built);
        const SLevelPlan plan(built.record);
        // The inverse of vecPlainOrder: the position of each node in it, or -1 for a node that is
        // not there.
        std::vector<int> vecAt(std::size_t(plan.nNodes), -1);
        for (std::size_t i = 0; i < plan.vecPlainOrder.size(); ++i)
            vecAt[std::size_t(plan.vecPlainOrder[i])] = int(i);
        for (int n = 0; n < plan.nNodes; ++n) {
            // Checked both ways: each plain node is in the order and no other node is.
            ASSERT_EQ(plan.vecPlain[std::size_t(n)] != 0, vecAt[std::size_t(n)] >= 0) << "seed " << nSeed;
            if (!plan.vecPlain[std::size_t(n)])
                continue;
            // A block added twice has two nodes, so neither of them can be plain.
            ASSERT_EQ(plan.vecNodeCount[std::size_t(plan.vecBlockOf[std::size_t(n)])], 1) << "seed " << nSeed;
            // The sources of node n lie in vecSrc from vecInStart[n] up to, but not including,
            // vecInStart[n + 1]; equal bounds mean a node without inputs.
            for (int e = plan.vecInStart[std::size_t(n)]; e < plan.vecInStart[std::size_t(n) + 1]; ++e) {
                const int nSrc = plan.vecSrc[std::size_t(e)];
                ASSERT_TRUE(plan.vecPlain[std::size_t(nSrc)]) << "a plain node's sources are plain; seed " << nSeed;
                // Strictly less, so a node wired to itself can never count as plain.
                ASSERT_LT(vecAt[std::size_t(nSrc)], vecAt[std::size_t(n)]) << "seed " << nSeed;
            }
        }
    }
}

// A block and the wires into it, added after the plan was made, are taken in
// where they are the common edit: the plan must then equal one made again,
// and where they are not, it must say so and stay as it was.
TEST(CTreeRecordPlanTest, AppendedEditsEqualAPlanMadeAgain)
{
    int nTakenIn = 0;
    int nRefused = 0;
    for (std::uint32_t nSeed = 1; nSeed <= 300; ++nSeed) {
        const SDiagram base =
            makeRandom(recordShape(20, 35, nSeed % 2 == 0 ? 0 : 15, 0, nSeed % 3 == 0 ? 10 : 0), nSeed);
        const int nBaseBlocks = int(base.vecBlock.size());
        const int nNew = 1 + int(nSeed % 4u);
        std::vector<char> vecAddress(std::size_t(nBaseBlocks + nNew), 0);
        const auto block = [&](int nBlock) { return reinterpret_cast<CBlock*>(&vecAddress[std::size_t(nBlock)]); };
        std::list<STreeNode> listNode;
        CTreeRecord record;
        buildRecord(base, block, listNode, record);
        SLevelPlan plan(record);
        const SDiagramArrays before = plan; // the arrays alone

        std::uint32_t nRandom = nSeed * 747796405u + 1u;
        for (int i = 0; i < nNew; ++i) {
            record.reserveNode(block(nBaseBlocks + i));
            listNode.push_back(STreeNode{block(nBaseBlocks + i), {}});
            record.addNode(listNode.back().pBlock, std::prev(listNode.end()));
            const int nDst = int(record.nodeCount()) - 1;
            for (int nPort = 0; nPort < int(nRandom % 4u); ++nPort) {
                nRandom = nRandom * 1664525u + 1013904223u;
                const int nSrc = int((nRandom >> 8) % std::uint32_t(nDst));
                record.reserveWire();
                STreeNode* pSrc = record.node(nSrc);
                listNode.back().mapInput.emplace(nPort, std::make_pair(0, pSrc));
                // Ports out of order now and then: the plan sorts them.
                record.addWire(nDst, nSeed % 5u == 0 ? 3 - nPort : nPort, 0, nSrc);
            }
            nRandom = nRandom * 1664525u + 1013904223u;
        }
        const SLevelPlan again(record);
        if (!plan.appendNodes(record)) {
            // Only where a new node has a source that is not plain.
            EXPECT_LT(again.vecPlainOrder.size(), std::size_t(again.nNodes)) << "seed " << nSeed;
            ASSERT_EQ(plan.vecSrc, before.vecSrc) << "seed " << nSeed;
            ASSERT_EQ(plan.vecRoot, before.vecRoot) << "seed " << nSeed;
            ASSERT_EQ(plan.nNodes, before.nNodes) << "seed " << nSeed;
            ++nRefused;
            continue;
        }
        ++nTakenIn;
        ASSERT_EQ(plan.nNodes, again.nNodes) << "seed " << nSeed;
        ASSERT_EQ(plan.nBlocks, again.nBlocks) << "seed " << nSeed;
        ASSERT_EQ(plan.vecBlock, again.vecBlock) << "seed " << nSeed;
        ASSERT_EQ(plan.vecBlockOf, again.vecBlockOf) << "seed " << nSeed;
        ASSERT_EQ(plan.vecNodeCount, again.vecNodeCount) << "seed " << nSeed;
        ASSERT_EQ(plan.vecInStart, again.vecInStart) << "seed " << nSeed;
        ASSERT_EQ(plan.vecSrc, again.vecSrc) << "seed " << nSeed;
        ASSERT_EQ(plan.vecRoot, again.vecRoot) << "seed " << nSeed;
        ASSERT_EQ(plan.vecPlain, again.vecPlain) << "seed " << nSeed;
        // The same plain nodes, each after its sources, in an order of its own.
        std::vector<int> vecOrder = plan.vecPlainOrder;
        std::vector<int> vecAgain = again.vecPlainOrder;
        std::sort(vecOrder.begin(), vecOrder.end());
        std::sort(vecAgain.begin(), vecAgain.end());
        ASSERT_EQ(vecOrder, vecAgain) << "seed " << nSeed;
        std::vector<int> vecAt(std::size_t(plan.nNodes), -1);
        for (std::size_t i = 0; i < plan.vecPlainOrder.size(); ++i)
            vecAt[std::size_t(plan.vecPlainOrder[i])] = int(i);
        for (const int n : plan.vecPlainOrder)
            for (int e = plan.vecInStart[std::size_t(n)]; e < plan.vecInStart[std::size_t(n) + 1]; ++e)
                ASSERT_LT(vecAt[std::size_t(plan.vecSrc[std::size_t(e)])], vecAt[std::size_t(n)]) << "seed " << nSeed;
    }
    EXPECT_GT(nTakenIn, 100);
    EXPECT_GT(nRefused, 10);
}

// ---------------------------------------------------------------------------
//  The tie-break: the record's index against the list walk, call by call
// ---------------------------------------------------------------------------

TEST(CTreeRecordResolveTest, FindsTheNodesOfTheListWalk)
{
    // Nodes and wires interleaved, blocks added up to four times, wires
    // between blocks with no node yet and from a block into itself.
    std::vector<char> vecBlockAddress(6, 0);
    const auto block = [&](int nBlock) { return reinterpret_cast<CBlock*>(&vecBlockAddress[std::size_t(nBlock)]); };
    for (std::uint32_t nSeed = 1; nSeed <= 3000; ++nSeed) {
        std::uint32_t nState = nSeed * 2654435761u;
        const auto next = [&](std::uint32_t nBound) {
            nState = nState * 1664525u + 1013904223u;
            return int((nState >> 8) % nBound);
        };
        CTreeRecord record;
        std::list<STreeNode> listNode;
        std::vector<int> vecNodeBlock;
        for (int nCall = 0; nCall < 24; ++nCall) {
            if (next(3) == 0) {
                const int nBlock = next(6);
                record.reserveNode(block(nBlock));
                STreeNode node;
                node.pBlock = block(nBlock);
                listNode.push_back(node);
                record.addNode(block(nBlock), std::prev(listNode.end()));
                vecNodeBlock.push_back(nBlock);
                continue;
            }
            const int nDstBlock = next(6);
            const int nSrcBlock = next(4) == 0 ? nDstBlock : next(6);
            int nWalkDst = -1;
            int nWalkSrc = -1;
            for (std::size_t n = 0; n < vecNodeBlock.size(); ++n) {
                if (vecNodeBlock[n] == nDstBlock)
                    nWalkDst = int(n);
                if (vecNodeBlock[n] == nSrcBlock)
                    nWalkSrc = int(n);
                if (nWalkDst >= 0 && nWalkSrc >= 0)
                    break;
            }
            int nDst = -1;
            int nSrc = -1;
            const bool bFound = record.resolve(block(nDstBlock), block(nSrcBlock), nDst, nSrc);
            ASSERT_EQ(bFound, nWalkDst >= 0 && nWalkSrc >= 0) << "seed " << nSeed << " call " << nCall;
            if (!bFound)
                continue;
            ASSERT_EQ(nDst, nWalkDst) << "seed " << nSeed << " call " << nCall;
            ASSERT_EQ(nSrc, nWalkSrc) << "seed " << nSeed << " call " << nCall;
            ASSERT_EQ(record.node(nDst), &*std::next(listNode.begin(), nDst));
        }
        int nDst = 0;
        int nSrc = 0;
        EXPECT_FALSE(record.resolve(nullptr, block(0), nDst, nSrc));
        EXPECT_FALSE(record.resolve(block(0), nullptr, nDst, nSrc));
    }
}
