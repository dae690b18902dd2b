// SPDX-License-Identifier: BSD-3-Clause
// Trees used on different threads at once, each by one thread: every tree
// must give the reference's results, as if it were alone.
#include "DiagramHost.h"
#include "Generators.h"

#include "CBlock.h"
#include "CTree.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// One diagram per thread, each with blocks of its own: a check stores levels
// into the blocks, so only trees that share no block may be checked at the
// same time. A source tree per diagram is built here, on one thread; a copy
// of it is what its thread works on.
class CTreeThreadsTest : public ::testing::Test
{
protected:
    static constexpr int kThreads = 4;

    // Runs body(t) on each thread at once; the sum of what they give, each
    // its mismatches.
    static int mismatchesOnThreads(const std::function<int(int)>& body)
    {
        std::atomic<int> nMismatches{0};
        std::vector<std::thread> vecThread;
        for (int t = 0; t < kThreads; ++t)
            vecThread.emplace_back([&, t] { nMismatches += body(t); });
        for (std::thread& thread : vecThread)
            thread.join();
        return nMismatches.load();
    }

    void SetUp() override { CTree::instance()->Init(); }
    void TearDown() override
    {
        m_vecTree.clear();
        m_vecSource.clear();
        CTree::destoryInstance();
    }

    // make(t) gives thread t's diagram; prepare(t, source) runs on its built
    // source tree before the copy is taken.
    void buildCopies(const std::function<SDiagram(int)>& make, const std::function<void(int, CTree&)>& prepare)
    {
        m_vecDiagram.reserve(kThreads); // each host reads its diagram where it lies
        for (int t = 0; t < kThreads; ++t) {
            m_vecDiagram.push_back(make(t));
            m_vecHost.push_back(std::make_unique<CDiagramHost>(m_vecDiagram.back()));
            m_vecSource.push_back(std::make_unique<CTree>(*CTree::instance()));
            m_vecHost.back()->build(*m_vecSource.back());
            prepare(t, *m_vecSource.back());
            m_vecTree.push_back(std::make_unique<CTree>(*m_vecSource.back()));
        }
    }

    const CDiagramHost& host(int t) const { return *m_vecHost[std::size_t(t)]; }
    CTree& copy(int t) { return *m_vecTree[std::size_t(t)]; }
    const CTree& source(int t) const { return *m_vecSource[std::size_t(t)]; }

    std::vector<SDiagram> m_vecDiagram;
    std::vector<std::unique_ptr<CDiagramHost>> m_vecHost;
    std::vector<std::unique_ptr<CTree>> m_vecSource;
    std::vector<std::unique_ptr<CTree>> m_vecTree;
};

} // namespace

TEST_F(CTreeThreadsTest, OwnTreePerThreadMatchesReference)
{
    const int nDiagrams = 150;
    const CTree& empty = *CTree::instance();

    std::atomic<int> nCompared{0};
    EXPECT_EQ(mismatchesOnThreads([&](int t) {
        int nMismatches = 0;
        SRandomShape shape;
        shape.nBlocks = 12;
        shape.nWires = 20;
        for (int nSeed = 0; nSeed < nDiagrams; ++nSeed) {
            const SDiagram diagram = makeRandom(shape, std::uint32_t(t * 100003 + nSeed));
            bool bFinished = true;
            const SOutcome reference = runReference(diagram, 100000, &bFinished);
            if (!bFinished)
                continue;
            const CDiagramHost host(diagram);
            // A tree of its own per diagram: trees come and go on every thread.
            CTree tree(empty);
            const std::vector<bool> vecWired = host.build(tree);
            SOutcome first = host.check(tree);
            // Checked twice: the second check reuses what the first made.
            SOutcome second = host.check(tree);
            first.vecWired = second.vecWired = vecWired;
            const bool bSame = first == reference && second == reference;
            nMismatches += bSame ? 0 : 1;
            ++nCompared;
        }
        return nMismatches;
    }),
        0);
    EXPECT_GE(nCompared.load(), kThreads * nDiagrams * 9 / 10);
}

// Copies of checked trees checked at once; the copies outlive their sources.
// Run under ThreadSanitizer by scripts/test.
TEST_F(CTreeThreadsTest, CopiesOfTreesWithTheirOwnBlocksCheckedAtOnce)
{
    std::vector<SOutcome> vecExpected;
    buildCopies(
        [](int t) { return t % 2 == 0 ? makePairsBelowCycle(12 + t) : makeLoops(400, 1000, 40, std::uint32_t(t)); },
        // The copy is what the thread checks; its source is checked here first.
        [&](int t, CTree& source) { vecExpected.push_back(host(t).check(source)); });
    m_vecSource.clear();
    EXPECT_EQ(mismatchesOnThreads([&](int t) {
        int nMismatches = 0;
        for (int nRound = 0; nRound < 20; ++nRound) {
            const SOutcome outcome = host(t).check(copy(t));
            nMismatches += outcome.bOk == vecExpected[std::size_t(t)].bOk
                    && outcome.vecLevel == vecExpected[std::size_t(t)].vecLevel
                ? 0
                : 1;
        }
        return nMismatches;
    }),
        0);
}

// The dataflow order on four threads at once: copies of trees whose
// sources were checked first share what those checks derived; each thread
// checks its copy, reads its loops and adds wired blocks of its own.
TEST_F(CTreeThreadsTest, DataflowCopiesCheckedAtOnce)
{
    std::vector<std::vector<int>> vecExpected;
    buildCopies([](int t) { return makeControlPlant(300 + 50 * t, 10, std::uint32_t(t)); },
        [&](int t, CTree& source) {
            const std::vector<SBlockPlan>& vecBlock = m_vecDiagram[std::size_t(t)].vecBlock;
            for (std::size_t b = 0; b < vecBlock.size(); ++b)
                if (vecBlock[b].strType == QLatin1String("unitdelay"))
                    source.SetDelayedInputs(host(t).block(int(b)));
            QSet<CBlock*> setErr;
            EXPECT_TRUE(source.CheckDataflow(setErr));
            std::vector<int> vecLevel;
            for (std::size_t b = 0; b < host(t).size(); ++b)
                vecLevel.push_back(host(t).block(int(b))->getLevelInTree());
            vecExpected.push_back(vecLevel);
        });
    EXPECT_EQ(mismatchesOnThreads([&](int t) {
        int nMismatches = 0;
        CTree& tree = copy(t);
        std::vector<std::unique_ptr<CBlock>> vecExtra;
        for (int nRound = 0; nRound < 20; ++nRound) {
            if (nRound % 5 == 4) {
                vecExtra.push_back(std::make_unique<CBlock>());
                vecExtra.back()->setInPortSize(1);
                tree.AddNode(vecExtra.back().get());
                tree.AddConnnection(vecExtra.back().get(), host(t).block(0), 0, 0);
            }
            QSet<CBlock*> setErr;
            bool bSame = tree.CheckDataflow(setErr) && tree.getFeedbackLoops().size() >= 5;
            for (std::size_t b = 0; b < host(t).size(); ++b)
                bSame = bSame && host(t).block(int(b))->getLevelInTree() == vecExpected[std::size_t(t)][b];
            for (const auto& pExtra : vecExtra)
                bSame = bSame && pExtra->getLevelInTree() == vecExpected[std::size_t(t)][0] + 1;
            nMismatches += bSame ? 0 : 1;
        }
        return nMismatches;
    }),
        0);
}

// Copies of checked trees, which share what their sources derived, edited
// on four threads at once: wires and blocks removed, each copy checked and
// compared with a tree built on its thread without them.
TEST_F(CTreeThreadsTest, CopiesEditedAtOnce)
{
    buildCopies([](int t) { return makeLoops(400, 1000, 40, std::uint32_t(t)); },
        [&](int t, CTree& source) { host(t).check(source); });
    EXPECT_EQ(mismatchesOnThreads([&](int t) {
        int nMismatches = 0;
        const CDiagramHost& host = this->host(t);
        SDiagram& diagram = m_vecDiagram[std::size_t(t)];
        CTree& tree = copy(t);
        for (int nRound = 0; nRound < 10; ++nRound) {
            // The last wire, then a block from the middle with all its wires.
            const SWirePlan wire = diagram.vecWire.back();
            diagram.vecWire.pop_back();
            tree.RemoveConnection(host.block(wire.nDst), wire.nInPort);
            const int nBlock = diagram.vecAdd[diagram.vecAdd.size() / 2];
            tree.RemoveNode(host.block(nBlock));
            diagram.vecAdd.erase(diagram.vecAdd.begin() + std::ptrdiff_t(diagram.vecAdd.size() / 2));
            diagram.vecWire.erase(std::remove_if(diagram.vecWire.begin(), diagram.vecWire.end(),
                                      [&](const SWirePlan& w) { return w.nDst == nBlock || w.nSrc == nBlock; }),
                diagram.vecWire.end());
            // Port counts that match, so that the levels are computed.
            std::vector<int> vecPorts(host.size(), 0);
            for (const SWirePlan& w : diagram.vecWire)
                ++vecPorts[std::size_t(w.nDst)];
            for (std::size_t b = 0; b < host.size(); ++b)
                host.block(int(b))->setInPortSize(vecPorts[b]);
            const SOutcome edited = host.check(tree);
            CTree fresh(source(t));
            host.build(fresh);
            const SOutcome rebuilt = host.check(fresh);
            nMismatches += edited == rebuilt && edited.bOk ? 0 : 1;
        }
        return nMismatches;
    }),
        0);
}
