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
#include <memory>
#include <thread>
#include <vector>

TEST(CTreeThreadsTest, OwnTreePerThreadMatchesReference)
{
    const int nThreads = 4;
    const int nDiagrams = 150;
    CTree::instance()->Init();
    const CTree& empty = *CTree::instance();

    std::atomic<int> nCompared{0};
    std::atomic<int> nMismatches{0};
    std::vector<std::thread> vecThread;
    for (int t = 0; t < nThreads; ++t) {
        vecThread.emplace_back([&, t] {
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
        });
    }
    for (std::thread& thread : vecThread)
        thread.join();
    EXPECT_EQ(nMismatches.load(), 0);
    EXPECT_GE(nCompared.load(), nThreads * nDiagrams * 9 / 10);
    CTree::destoryInstance();
}

// Copies of trees checked on four threads at once, each diagram with blocks
// of its own: a check stores levels into the blocks, so only trees that
// share no block may be checked at the same time. Run under
// ThreadSanitizer by scripts/test.
TEST(CTreeThreadsTest, CopiesOfTreesWithTheirOwnBlocksCheckedAtOnce)
{
    const int nThreads = 4;
    std::vector<SDiagram> vecDiagram;
    std::vector<std::unique_ptr<CDiagramHost>> vecHost;
    std::vector<std::unique_ptr<CTree>> vecTree;
    std::vector<SOutcome> vecExpected;
    CTree::instance()->Init();
    for (int t = 0; t < nThreads; ++t)
        vecDiagram.push_back(t % 2 == 0 ? makePairsBelowCycle(12 + t) : makeLoops(400, 1000, 40, std::uint32_t(t)));
    for (int t = 0; t < nThreads; ++t) {
        vecHost.push_back(std::make_unique<CDiagramHost>(vecDiagram[std::size_t(t)]));
        auto pTree = std::make_unique<CTree>(*CTree::instance());
        vecHost.back()->build(*pTree);
        vecExpected.push_back(vecHost.back()->check(*pTree));
        // The copy is what the thread checks; its source is checked here first.
        vecTree.push_back(std::make_unique<CTree>(*pTree));
    }
    std::atomic<int> nMismatches{0};
    std::vector<std::thread> vecThread;
    for (int t = 0; t < nThreads; ++t) {
        vecThread.emplace_back([&, t] {
            for (int nRound = 0; nRound < 20; ++nRound) {
                const SOutcome outcome = vecHost[std::size_t(t)]->check(*vecTree[std::size_t(t)]);
                nMismatches += outcome.bOk == vecExpected[std::size_t(t)].bOk
                        && outcome.vecLevel == vecExpected[std::size_t(t)].vecLevel
                    ? 0
                    : 1;
            }
        });
    }
    for (std::thread& thread : vecThread)
        thread.join();
    EXPECT_EQ(nMismatches.load(), 0);
    vecTree.clear();
    CTree::destoryInstance();
}

// The dataflow order on four threads at once: copies of trees whose
// sources were checked first share what those checks derived; each thread
// checks its copy, reads its loops and adds wired blocks of its own.
TEST(CTreeThreadsTest, DataflowCopiesCheckedAtOnce)
{
    const int nThreads = 4;
    std::vector<SDiagram> vecDiagram;
    std::vector<std::unique_ptr<CDiagramHost>> vecHost;
    std::vector<std::unique_ptr<CTree>> vecSource;
    std::vector<std::unique_ptr<CTree>> vecTree;
    std::vector<std::vector<int>> vecExpected;
    CTree::instance()->Init();
    for (int t = 0; t < nThreads; ++t) {
        vecDiagram.push_back(makeControlPlant(300 + 50 * t, 10, std::uint32_t(t)));
        vecHost.push_back(std::make_unique<CDiagramHost>(vecDiagram.back()));
        auto pTree = std::make_unique<CTree>(*CTree::instance());
        vecHost.back()->build(*pTree);
        for (std::size_t b = 0; b < vecDiagram.back().vecBlock.size(); ++b)
            if (vecDiagram.back().vecBlock[b].strType == QLatin1String("unitdelay"))
                pTree->SetDelayedInputs(vecHost.back()->block(int(b)));
        QSet<CBlock*> setErr;
        EXPECT_TRUE(pTree->CheckDataflow(setErr));
        std::vector<int> vecLevel;
        for (std::size_t b = 0; b < vecHost.back()->size(); ++b)
            vecLevel.push_back(vecHost.back()->block(int(b))->getLevelInTree());
        vecExpected.push_back(vecLevel);
        vecTree.push_back(std::make_unique<CTree>(*pTree));
        vecSource.push_back(std::move(pTree));
    }
    std::atomic<int> nMismatches{0};
    std::vector<std::thread> vecThread;
    for (int t = 0; t < nThreads; ++t) {
        vecThread.emplace_back([&, t] {
            CTree& tree = *vecTree[std::size_t(t)];
            const CDiagramHost& host = *vecHost[std::size_t(t)];
            std::vector<std::unique_ptr<CBlock>> vecExtra;
            for (int nRound = 0; nRound < 20; ++nRound) {
                if (nRound % 5 == 4) {
                    vecExtra.push_back(std::make_unique<CBlock>());
                    vecExtra.back()->setInPortSize(1);
                    tree.AddNode(vecExtra.back().get());
                    tree.AddConnnection(vecExtra.back().get(), host.block(0), 0, 0);
                }
                QSet<CBlock*> setErr;
                bool bSame = tree.CheckDataflow(setErr) && tree.getFeedbackLoops().size() >= 5;
                for (std::size_t b = 0; b < host.size(); ++b)
                    bSame = bSame && host.block(int(b))->getLevelInTree() == vecExpected[std::size_t(t)][b];
                for (const auto& pExtra : vecExtra)
                    bSame = bSame && pExtra->getLevelInTree() == vecExpected[std::size_t(t)][0] + 1;
                nMismatches += bSame ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : vecThread)
        thread.join();
    EXPECT_EQ(nMismatches.load(), 0);
    vecTree.clear();
    vecSource.clear();
    CTree::destoryInstance();
}

// Copies of checked trees, which share what their sources derived, edited
// on four threads at once: wires and blocks removed, each copy checked and
// compared with a tree built on its thread without them.
TEST(CTreeThreadsTest, CopiesEditedAtOnce)
{
    const int nThreads = 4;
    std::vector<SDiagram> vecDiagram;
    std::vector<std::unique_ptr<CDiagramHost>> vecHost;
    std::vector<std::unique_ptr<CTree>> vecSource;
    std::vector<std::unique_ptr<CTree>> vecTree;
    CTree::instance()->Init();
    vecDiagram.reserve(nThreads); // each host reads its diagram where it lies
    for (int t = 0; t < nThreads; ++t) {
        vecDiagram.push_back(makeLoops(400, 1000, 40, std::uint32_t(t)));
        vecHost.push_back(std::make_unique<CDiagramHost>(vecDiagram.back()));
        vecSource.push_back(std::make_unique<CTree>(*CTree::instance()));
        vecHost.back()->build(*vecSource.back());
        vecHost.back()->check(*vecSource.back());
        vecTree.push_back(std::make_unique<CTree>(*vecSource.back()));
    }
    std::atomic<int> nMismatches{0};
    std::vector<std::thread> vecThread;
    for (int t = 0; t < nThreads; ++t) {
        vecThread.emplace_back([&, t] {
            const CDiagramHost& host = *vecHost[std::size_t(t)];
            SDiagram& diagram = vecDiagram[std::size_t(t)];
            CTree& tree = *vecTree[std::size_t(t)];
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
                CTree fresh(*vecSource[std::size_t(t)]);
                host.build(fresh);
                const SOutcome rebuilt = host.check(fresh);
                nMismatches += edited == rebuilt && edited.bOk ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : vecThread)
        thread.join();
    EXPECT_EQ(nMismatches.load(), 0);
    vecTree.clear();
    vecSource.clear();
    CTree::destoryInstance();
}
