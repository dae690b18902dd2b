// SPDX-License-Identifier: BSD-3-Clause
// Trees used on different threads at once, each by one thread: every tree
// must give the reference's results, as if it were alone.
#include "DiagramHost.h"
#include "Generators.h"

#include "CTree.h"

#include <gtest/gtest.h>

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

    std::atomic<int> nCompared {0};
    std::atomic<int> nMismatches {0};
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
    std::atomic<int> nMismatches {0};
    std::vector<std::thread> vecThread;
    for (int t = 0; t < nThreads; ++t) {
        vecThread.emplace_back([&, t] {
            for (int nRound = 0; nRound < 20; ++nRound) {
                const SOutcome outcome = vecHost[std::size_t(t)]->check(*vecTree[std::size_t(t)]);
                nMismatches += outcome.bOk == vecExpected[std::size_t(t)].bOk
                        && outcome.vecLevel == vecExpected[std::size_t(t)].vecLevel ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : vecThread)
        thread.join();
    EXPECT_EQ(nMismatches.load(), 0);
    vecTree.clear();
    CTree::destoryInstance();
}
