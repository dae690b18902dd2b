// SPDX-License-Identifier: BSD-3-Clause
// Removing from a tree: after any sequence of adds, removes, delay namings
// and checks, a tree must say and store exactly what a tree built afresh by
// the calls still in effect, in their order, says and stores; its node list
// must be that tree's, and a removed block is never called again.
#include "DiagramHost.h"
#include "Generators.h"
#include "Messages.h"
#include "NodeList.h"
#include "QtPrinters.h"
#include "TreeFixture.h"

#include "CBlock.h"
#include "CTree.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A block that counts the check's calls on it, so that a removed block can
// be seen not to be called.
class CCountedBlock : public CBlock
{
public:
    QString getBlockType() override
    {
        ++m_nCalls;
        return CBlock::getBlockType();
    }
    int calls() const { return m_nCalls; }

private:
    int m_nCalls = 0;
};

// One call still in effect: 'n' AddNode, 'w' AddConnnection, 'a'
// SetDelayedInputs, 'p' SetDelayedInput, 'r' SetPriority, 'c' SetCost (the
// value in nInPort).
struct SCall
{
    char cKind;
    int nBlock;
    int nSrc;
    int nInPort;
    int nOutPort;
};

class CPool
{
public:
    explicit CPool(const SDiagram& diagram)
    {
        for (const SBlockPlan& plan : diagram.vecBlock) {
            auto pBlock = std::make_unique<CCountedBlock>();
            setUpBlock(*pBlock, plan);
            m_vecBlock.push_back(std::move(pBlock));
        }
    }
    CCountedBlock* operator[](int nBlock) const { return m_vecBlock[std::size_t(nBlock)].get(); }
    int size() const { return int(m_vecBlock.size()); }
    int indexOf(const CBlock* pBlock) const
    {
        for (std::size_t i = 0; i < m_vecBlock.size(); ++i)
            if (m_vecBlock[i].get() == pBlock)
                return int(i);
        return -1;
    }

private:
    std::vector<std::unique_ptr<CCountedBlock>> m_vecBlock;
};

void replay(CTree& tree, const CPool& pool, const std::vector<SCall>& vecCall)
{
    tree.Init();
    for (const SCall& call : vecCall) {
        bool bDone = false;
        switch (call.cKind) {
        case 'n': bDone = tree.AddNode(pool[call.nBlock]); break;
        case 'w': bDone = tree.AddConnnection(pool[call.nBlock], pool[call.nSrc], call.nInPort, call.nOutPort); break;
        case 'a': bDone = tree.SetDelayedInputs(pool[call.nBlock]); break;
        case 'p': bDone = tree.SetDelayedInput(pool[call.nBlock], call.nInPort); break;
        case 'r': bDone = tree.SetPriority(pool[call.nBlock], call.nInPort); break;
        default: bDone = tree.SetCost(pool[call.nBlock], call.nInPort); break;
        }
        // Only calls that took effect are kept, and each takes effect again.
        ASSERT_TRUE(bDone) << call.cKind << " " << call.nBlock;
    }
}

// Everything a check leaves and a host may read, written out with blocks by
// their pool numbers, so that two trees compare as text and a difference
// shows where it lies.
std::string describe(
    CTree& tree, const CPool& pool, bool bOk, const QSet<CBlock*>& setErr, bool bLevels, bool bAll = true)
{
    std::ostringstream out;
    const auto name = [&](const CBlock* pBlock) { return pool.indexOf(pBlock); };
    const auto wires = [&](const QVector<SLoopWire>& vecWire) {
        for (const SLoopWire& wire : vecWire)
            out << " " << name(wire.pSrcBlock) << "." << wire.nOutPort << ">" << name(wire.pDstBlock) << "."
                << wire.nInPort;
        out << ";";
    };
    out << "ok " << bOk << "\nmsg " << tree.getErrMsg().toStdString() << "\nfailed";
    std::vector<int> vecErr;
    for (CBlock* pBlock : setErr)
        vecErr.push_back(name(pBlock));
    std::sort(vecErr.begin(), vecErr.end());
    for (const int n : vecErr)
        out << " " << n;
    // Levels of the blocks in the tree, in list order.
    std::map<const STreeNode*, int> mapAt;
    out << "\nnodes";
    for (const STreeNode& node : nodesOf(tree))
        mapAt.emplace(&node, int(mapAt.size()));
    for (const STreeNode& node : nodesOf(tree)) {
        out << " " << name(node.pBlock);
        if (bLevels)
            out << "@" << node.pBlock->getLevelInTree();
        out << "[";
        for (const auto& entry : node.mapInput)
            out << entry.first << "<" << entry.second.first << ":" << mapAt.at(entry.second.second) << ",";
        out << "]";
    }
    out << "\nfindings";
    for (const SCheckFinding& finding : tree.getFindings()) {
        out << "\n " << int(finding.eKind) << " " << name(finding.pBlock) << " " << finding.strText.toStdString() << " "
            << finding.nInPorts << " ports";
        for (const int n : finding.vecWiredPorts)
            out << " " << n;
        out << " blocks";
        for (CBlock* pBlock : finding.vecBlock)
            out << " " << name(pBlock);
        out << " cycle";
        wires(finding.vecCycle);
    }
    // What follows makes the tree close its holes; without it they pile up over many checks.
    if (!bAll)
        return out.str();
    out << "\nloops";
    for (const SFeedbackLoop& loop : tree.getFeedbackLoops()) {
        out << "\n blocks";
        for (CBlock* pBlock : loop.vecBlock)
            out << " " << name(pBlock);
        out << " entry " << name(loop.pEntryBlock) << " " << loop.bEntered << " exact " << loop.bExact << " algebraic "
            << loop.bAlgebraic << " " << loop.bAlgebraicCycleShortest << " late " << loop.bLateWiresKnown << " cycle";
        wires(loop.vecCycle);
        wires(loop.vecCutWire);
        wires(loop.vecAlgebraicCycle);
        wires(loop.vecLateWire);
    }
    // What the sequence tells a runtime after the check.
    out << "\nsequence";
    for (CBlock* pBlock : tree.getSequence())
        out << " " << name(pBlock);
    for (int b = 0; b < pool.size(); ++b) {
        SBlockOrder order;
        if (tree.getBlockOrder(pool[b], order)) {
            out << "\n " << b << ": " << order.nPosition << " " << order.nLevel << " " << order.nPriority << " "
                << order.nSlack << " " << order.bLevelWire;
            if (order.bLevelWire)
                wires({order.levelWire});
        }
    }
    const STreeStages stages = tree.getStages();
    out << "\nstages " << stages.bValid << " " << stages.nCriticalLength << " " << stages.nWork << " widths";
    for (const int n : stages.vecWidth)
        out << " " << n;
    out << " path";
    for (CBlock* pBlock : stages.vecCriticalPath)
        out << " " << name(pBlock);
    const STreeSchedule schedule = tree.getSchedule(2);
    out << "\nschedule " << schedule.bValid << " " << schedule.nLength << " " << schedule.nLowerBound;
    for (const QVector<SScheduledBlock>& vecCore : schedule.vecCore) {
        out << " |";
        for (const SScheduledBlock& entry : vecCore)
            out << " " << name(entry.pBlock) << "@" << entry.nStart << "-" << entry.nEnd;
    }
    out << "\nwarnings";
    for (const SCheckFinding& finding : tree.getWarnings()) {
        out << "\n " << finding.strText.toStdString() << " " << name(finding.pBlock);
        wires(finding.vecCycle);
    }
    return out.str();
}

struct SEditShape
{
    const char* pName;
    int nBlocks;
    int nPercentPointTypes;
    int nPercentRemove; // of the edits, removals
    bool bLoopsFirst; // start from a diagram of feedback groups, edit inside and between them
    int nOps = 70;
    int nPercentCheck = 20; // long runs without a check leave many holes, closed on the way
    std::uint32_t nSeeds = 150;
    bool bForward = false; // wires mostly from a lower block to a higher one, each block added once: acyclic
    bool bAll = true; // compare loops and the sequence too, not only the check's own results
};

void PrintTo(const SEditShape& shape, std::ostream* pOut)
{
    *pOut << shape.pName;
}

class CEditSequenceTest : public ::testing::TestWithParam<SEditShape>
{ };

// Random calls, a check now and then in either order; after every check the
// edited tree is compared with one built afresh by the calls in effect. The
// model of what each removal takes back is the call list itself.
TEST_P(CEditSequenceTest, EveryCheckMatchesAFreshTree)
{
    const SEditShape& shape = GetParam();
    int nChecks = 0;
    int nRemovedAndChecked = 0;
    for (std::uint32_t nSeed = 1; nSeed <= shape.nSeeds; ++nSeed) {
        SRandomShape random = randomShape(shape.nBlocks, 0, 3, 0, 0, 0, 10);
        random.nPercentPointTypes = shape.nPercentPointTypes;
        const SDiagram blocks = makeRandom(random, nSeed * 7919u);
        const CPool pool(blocks);
        std::uint32_t nRandom = nSeed * 2654435761u + 7u;
        const auto next = [&nRandom](int nBelow) {
            nRandom = nRandom * 1664525u + 1013904223u;
            return int((nRandom >> 8) % std::uint32_t(nBelow));
        };

        std::vector<SCall> vecCall;
        std::unique_ptr<CTree> pEdited = std::make_unique<CTree>(*CTree::instance());
        pEdited->Init();
        CTree& fresh = *CTree::instance();
        const auto has = [&](int nBlock) {
            return std::any_of(vecCall.begin(), vecCall.end(),
                [&](const SCall& call) { return call.cKind == 'n' && call.nBlock == nBlock; });
        };
        const auto drop = [&](auto fWhich) {
            const auto itEnd = std::remove_if(vecCall.begin(), vecCall.end(), fWhich);
            const bool bAny = itEnd != vecCall.end();
            vecCall.erase(itEnd, vecCall.end());
            return bAny;
        };
        if (shape.bLoopsFirst) {
            // Feedback groups side by side and in a chain, as the first calls.
            const int n = pool.size();
            std::vector<int> vecNextPort(std::size_t(n), 0);
            for (int b = 0; b < n; ++b) {
                pEdited->AddNode(pool[b]);
                vecCall.push_back({'n', b, -1, 0, 0});
            }
            for (int b = 0; b < n; ++b) {
                for (const int nSrc : {(b + 1) % n, b - 2, b % 4 == 0 ? b : b - 1}) {
                    const int nPort = vecNextPort[std::size_t(b)];
                    if (nSrc >= 0 && pEdited->AddConnnection(pool[b], pool[nSrc], nPort, 0)) {
                        vecCall.push_back({'w', b, nSrc, nPort, 0});
                        ++vecNextPort[std::size_t(b)];
                    }
                }
            }
        }
        bool bRemovedSinceCheck = false;
        for (int nOp = 0; nOp < shape.nOps; ++nOp) {
            const int nBlock = next(pool.size());
            const int nPort = next(3);
            const int nKind = next(100);
            bool bEdited = false;
            bool bExpected = false;
            if (nKind < shape.nPercentRemove) {
                // A removal: what the call list says it takes back.
                const int nWhich = next(10);
                if (nWhich < 5) {
                    bExpected = drop(
                        [&](const SCall& c) { return c.cKind == 'w' && c.nBlock == nBlock && c.nInPort == nPort; });
                    bEdited = pEdited->RemoveConnection(pool[nBlock], nPort);
                } else if (nWhich < 8) {
                    bExpected = drop(
                        [&](const SCall& c) { return c.nBlock == nBlock || (c.cKind == 'w' && c.nSrc == nBlock); });
                    bEdited = pEdited->RemoveNode(pool[nBlock]);
                } else if (nWhich < 9) {
                    bExpected = has(nBlock) && drop([&](const SCall& c) {
                        return (c.cKind == 'a' || c.cKind == 'p') && c.nBlock == nBlock;
                    });
                    // A priority or cost set stays.
                    bEdited = pEdited->ClearDelayedInputs(pool[nBlock]);
                } else {
                    bExpected = has(nBlock) && drop([&](const SCall& c) {
                        return c.cKind == 'p' && c.nBlock == nBlock && c.nInPort == nPort;
                    });
                    bEdited = pEdited->ClearDelayedInput(pool[nBlock], nPort);
                }
                ASSERT_EQ(bEdited, bExpected) << "seed " << nSeed << " op " << nOp;
                bRemovedSinceCheck = bRemovedSinceCheck || bEdited;
                continue;
            }
            if (nKind < shape.nPercentRemove + shape.nPercentCheck) {
                // A check, in either order, compared with a fresh tree.
                const bool bDataflow = next(2) == 0;
                // Port counts that match the wiring half the time, so that the level pass runs.
                if (shape.bForward || next(2) == 0)
                    for (int b = 0; b < pool.size(); ++b)
                        pool[b]->setInPortSize(int(std::count_if(vecCall.begin(), vecCall.end(),
                            [&](const SCall& c) { return c.cKind == 'w' && c.nBlock == b; })));
                for (int b = 0; b < pool.size(); ++b)
                    if (!has(b))
                        pool[b]->setLevelInTree(-7);
                std::vector<int> vecCalls;
                for (int b = 0; b < pool.size(); ++b)
                    vecCalls.push_back(pool[b]->calls());
                QSet<CBlock*> setErr;
                const bool bOk = bDataflow ? pEdited->CheckDataflow(setErr) : pEdited->CheckConnection(setErr);
                for (int b = 0; b < pool.size(); ++b)
                    if (!has(b)) {
                        ASSERT_EQ(pool[b]->calls(), vecCalls[std::size_t(b)]) << "seed " << nSeed << " block " << b;
                        ASSERT_EQ(pool[b]->getLevelInTree(), -7) << "seed " << nSeed << " block " << b;
                    }
                const std::string strEdited = describe(*pEdited, pool, bOk, setErr, true, shape.bAll);
                replay(fresh, pool, vecCall);
                QSet<CBlock*> setFreshErr;
                const bool bFreshOk = bDataflow ? fresh.CheckDataflow(setFreshErr) : fresh.CheckConnection(setFreshErr);
                const std::string strFresh = describe(fresh, pool, bFreshOk, setFreshErr, true, shape.bAll);
                ASSERT_EQ(strEdited, strFresh) << "seed " << nSeed << " op " << nOp;
                ++nChecks;
                if (bRemovedSinceCheck)
                    ++nRemovedAndChecked;
                bRemovedSinceCheck = false;
                continue;
            }
            const int nAdd = next(100);
            if (nAdd < 25) {
                if (shape.bForward && has(nBlock))
                    continue;
                bEdited = pEdited->AddNode(pool[nBlock]);
                ASSERT_TRUE(bEdited);
                vecCall.push_back({'n', nBlock, -1, 0, 0});
            } else if (nAdd < 80) {
                // A self-wire now and then; a wire between neighbours often, so that groups form.
                const int nSrc = shape.bForward ? (next(25) == 0 || nBlock == 0 ? next(pool.size()) : next(nBlock))
                    : next(6) == 0              ? nBlock
                    : next(2) == 0              ? (nBlock + 1) % pool.size()
                                                : next(pool.size());
                const int nOutPort = next(2);
                replay(fresh, pool, vecCall);
                bExpected = fresh.AddConnnection(pool[nBlock], pool[nSrc], nPort, nOutPort);
                bEdited = pEdited->AddConnnection(pool[nBlock], pool[nSrc], nPort, nOutPort);
                ASSERT_EQ(bEdited, bExpected) << "seed " << nSeed << " op " << nOp;
                if (bEdited)
                    vecCall.push_back({'w', nBlock, nSrc, nPort, nOutPort});
            } else if (nAdd < 87) {
                bEdited = pEdited->SetDelayedInputs(pool[nBlock]);
                ASSERT_EQ(bEdited, has(nBlock));
                if (bEdited)
                    vecCall.push_back({'a', nBlock, -1, 0, 0});
            } else if (nAdd < 92) {
                bEdited = pEdited->SetDelayedInput(pool[nBlock], nPort);
                ASSERT_EQ(bEdited, has(nBlock));
                if (bEdited)
                    vecCall.push_back({'p', nBlock, -1, nPort, 0});
            } else if (nAdd < 98) {
                // A priority or a cost; what matters is the last one set.
                const bool bPriority = next(2) == 0;
                const int nValue = bPriority ? next(5) - 2 : next(4);
                bEdited =
                    bPriority ? pEdited->SetPriority(pool[nBlock], nValue) : pEdited->SetCost(pool[nBlock], nValue);
                ASSERT_EQ(bEdited, has(nBlock));
                if (bEdited)
                    vecCall.push_back({bPriority ? 'r' : 'c', nBlock, -1, nValue, 0});
            } else {
                // Go on with a copy, holes and all; the original is emptied.
                auto pCopy = std::make_unique<CTree>(*pEdited);
                pEdited->Init();
                pEdited = std::move(pCopy);
            }
        }
        fresh.Init();
    }
    EXPECT_GT(nChecks, 500);
    EXPECT_GT(nRemovedAndChecked, 100);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CEditSequenceTest,
    ::testing::Values(SEditShape{"SmallMostlyRemovals", 5, 0, 45, false}, SEditShape{"Plain", 10, 0, 25, false},
        SEditShape{"PointTypes", 10, 30, 25, false}, SEditShape{"InsideAndBetweenGroups", 12, 0, 30, true},
        SEditShape{"FewRemovals", 14, 10, 10, true}, SEditShape{"LongRunsBetweenChecks", 12, 0, 35, true, 3000, 1, 40},
        // Levels mended through the edits, with and without the holes closed after each check.
        SEditShape{"ForwardWires", 30, 0, 30, false, 400, 15, 40, true, true},
        SEditShape{"ForwardWiresHolesKept", 40, 0, 35, false, 1500, 5, 30, true, false}),
    [](const ::testing::TestParamInfo<SEditShape>& info) { return info.param.pName; });

using CTreeRemoveTest = CTreeFixture;

// What a host sees of its tree at once after a removal, before any check.
TEST_F(CTreeRemoveTest, RemovedBlockLeavesTheListAndEveryInputMap)
{
    addNodes("A B C");
    setPorts("B C", 1);
    setPorts("A", 2);
    ASSERT_TRUE(wire("A", "B", 0));
    ASSERT_TRUE(wire("B", "C", 0));
    ASSERT_TRUE(wire("B", "A", 0));
    ASSERT_TRUE(wire("A", "A", 1)); // a self-wire stays
    std::list<STreeNode>& listNode = nodesOf(*m_pTree);
    STreeNode* pA = &listNode.front();
    STreeNode* pC = &listNode.back();

    EXPECT_TRUE(m_pTree->RemoveNode(block("B")));
    ASSERT_EQ(listNode.size(), 2u);
    EXPECT_EQ(&listNode.front(), pA) << "the other nodes keep their addresses";
    EXPECT_EQ(&listNode.back(), pC);
    EXPECT_TRUE(pC->mapInput.empty());
    ASSERT_EQ(pA->mapInput.size(), 1u);
    EXPECT_EQ(pA->mapInput.at(1), std::make_pair(0, pA));
    EXPECT_FALSE(m_pTree->RemoveNode(block("B"))) << "no node left";
    EXPECT_FALSE(m_pTree->RemoveNode(nullptr));
    EXPECT_FALSE(m_pTree->RemoveConnection(block("C"), 0)) << "that input lost its wire with B";
    EXPECT_FALSE(m_pTree->RemoveConnection(block("B"), 0));

    // B is not called again: its level stays as the host left it.
    block("B")->setLevelInTree(-7);
    setPorts("A", 1);
    setPorts("C", 0);
    EXPECT_TRUE(check()) << m_pTree->getErrMsg().toStdString();
    EXPECT_EQ(block("B")->getLevelInTree(), -7);
    EXPECT_EQ(m_pTree->getErrMsg(), QString());
}

// The last root (a block that feeds nothing) removed: the next check has
// none, as a tree built without it.
TEST_F(CTreeRemoveTest, RemovingTheLastRootAndAddingItBack)
{
    addNodes("X Y R");
    setPorts("X Y R", 1);
    ASSERT_TRUE(wire("Y", "X", 0));
    ASSERT_TRUE(wire("X", "Y", 0));
    ASSERT_TRUE(wire("Y", "R", 0));
    ASSERT_TRUE(check());
    const QString strLevels = levels("R X Y");

    ASSERT_TRUE(m_pTree->RemoveNode(block("R")));
    EXPECT_FALSE(check());
    EXPECT_EQ(m_pTree->getErrMsg(), msgNoRoot());

    // Back at the end of the list, wired again.
    addNodes("R");
    ASSERT_TRUE(wire("Y", "R", 0));
    ASSERT_TRUE(check()) << m_pTree->getErrMsg().toStdString();
    EXPECT_EQ(levels("R X Y"), strLevels);

    for (const char* pName : {"X", "Y", "R"})
        ASSERT_TRUE(m_pTree->RemoveNode(block(QString::fromLatin1(pName))));
    EXPECT_TRUE(nodesOf(*m_pTree).empty());
    EXPECT_FALSE(check());
    EXPECT_EQ(m_pTree->getErrMsg(), msgNoRoot()) << "an empty tree, as a fresh one";
    EXPECT_TRUE(m_pTree->getFeedbackLoops().isEmpty());
}

// A block added twice may have the same input wired on both nodes: the
// block's input is taken back from both.
TEST_F(CTreeRemoveTest, RemoveConnectionTakesTheInputFromEveryNodeOfTheBlock)
{
    addNodes("S A T A U");
    ASSERT_TRUE(wire("S", "A", 0)); // the first A
    ASSERT_TRUE(wire("U", "A", 0)); // the second A: U comes after it
    ASSERT_TRUE(wire("T", "A", 1));
    std::list<STreeNode>& listNode = nodesOf(*m_pTree);
    STreeNode& first = *std::next(listNode.begin());
    STreeNode& second = *std::next(listNode.begin(), 3);
    ASSERT_EQ(first.mapInput.count(0) + second.mapInput.count(0), 2u);

    EXPECT_TRUE(m_pTree->RemoveConnection(block("A"), 0));
    EXPECT_EQ(first.mapInput.count(0) + second.mapInput.count(0), 0u);
    EXPECT_EQ(first.mapInput.size() + second.mapInput.size(), 1u) << "input 1 stays";
    EXPECT_FALSE(m_pTree->RemoveConnection(block("A"), 0));
    EXPECT_TRUE(m_pTree->RemoveNode(block("A")));
    EXPECT_EQ(listNode.size(), 3u) << "both nodes of A go";
}

// Names of inputs that do not feed through are taken back by block or by
// port, and go with their block.
TEST_F(CTreeRemoveTest, DelayNamesTakenBack)
{
    addNodes("I A B");
    setPorts("A", 2);
    setPorts("B", 1);
    ASSERT_TRUE(wire("I", "A", 0));
    ASSERT_TRUE(wire("B", "A", 1));
    ASSERT_TRUE(wire("A", "B", 0));
    const auto dataflow = [&] {
        m_setErr.clear();
        return m_pTree->CheckDataflow(m_setErr);
    };
    EXPECT_FALSE(m_pTree->ClearDelayedInputs(block("B"))) << "nothing named";
    EXPECT_FALSE(m_pTree->ClearDelayedInputs(block("Z"))) << "no node";
    EXPECT_FALSE(m_pTree->ClearDelayedInput(block("Z"), 0));

    ASSERT_TRUE(m_pTree->SetDelayedInput(block("B"), 0));
    EXPECT_TRUE(dataflow());
    EXPECT_FALSE(m_pTree->ClearDelayedInput(block("B"), 1)) << "not named";
    EXPECT_TRUE(m_pTree->ClearDelayedInput(block("B"), 0));
    EXPECT_FALSE(m_pTree->ClearDelayedInput(block("B"), 0));
    EXPECT_FALSE(dataflow()) << "an algebraic loop again";

    // A whole block's name is not taken back port by port.
    ASSERT_TRUE(m_pTree->SetDelayedInputs(block("B")));
    ASSERT_TRUE(m_pTree->SetDelayedInput(block("B"), 0));
    EXPECT_TRUE(m_pTree->ClearDelayedInput(block("B"), 0));
    EXPECT_TRUE(dataflow());
    EXPECT_TRUE(m_pTree->ClearDelayedInputs(block("B")));
    EXPECT_FALSE(dataflow());

    // Removed with its block: added again, B is named nothing.
    ASSERT_TRUE(m_pTree->SetDelayedInputs(block("B")));
    ASSERT_TRUE(m_pTree->RemoveNode(block("B")));
    addNodes("B");
    ASSERT_TRUE(wire("B", "A", 1));
    ASSERT_TRUE(wire("A", "B", 0));
    EXPECT_FALSE(m_pTree->ClearDelayedInputs(block("B")));
    EXPECT_FALSE(dataflow());
}

} // namespace
