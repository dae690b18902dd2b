// SPDX-License-Identifier: BSD-3-Clause
// The library's results against the step-by-step reference on generated
// diagrams: the AddConnnection results, the check's verdict, error text and
// failing set, and every block's level.
#include "DiagramHost.h"
#include "Generators.h"
#include "QtPrinters.h"

#include "CBlock.h"
#include "CTree.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---------------------------------------------------------------------------
//  Routes through the tree: the same diagram must give the same outcome
//  however the tree got there.
// ---------------------------------------------------------------------------

enum class ERoute {
    Built, // built and checked once
    CheckedBetween, // checked after the nodes and after half of the wires
    Copied, // a copy of a checked tree, its source then emptied
    CopiedUnchecked,
    Assigned, // assigned to a tree that had held and checked another diagram
};

const char* routeName(ERoute route)
{
    switch (route) {
    case ERoute::Built: return "built";
    case ERoute::CheckedBetween: return "checked between its calls";
    case ERoute::Copied: return "copied after a check";
    case ERoute::CopiedUnchecked: return "copied before any check";
    case ERoute::Assigned: return "assigned";
    }
    return "?";
}

// A check part-way through building, with every block's port count set to
// the wires it has so far, so that such checks get as far as levelling.
void checkPartWay(const CDiagramHost& host, const SDiagram& diagram, CTree& tree, const std::vector<bool>& vecWired)
{
    std::vector<int> vecPorts(diagram.vecBlock.size(), 0);
    for (std::size_t w = 0; w < vecWired.size(); ++w)
        vecPorts[std::size_t(diagram.vecWire[w].nDst)] += vecWired[w] ? 1 : 0;
    for (std::size_t b = 0; b < vecPorts.size(); ++b)
        host.block(int(b))->setInPortSize(vecPorts[b]);
    QSet<CBlock*> setErr;
    tree.CheckConnection(setErr);
    for (std::size_t b = 0; b < vecPorts.size(); ++b) {
        host.block(int(b))->setInPortSize(diagram.vecBlock[b].nInPorts);
        host.block(int(b))->setLevelInTree(0);
    }
}

std::vector<bool> buildCheckingBetween(const CDiagramHost& host, const SDiagram& diagram, CTree& tree)
{
    tree.Init();
    for (const int nBlock : diagram.vecAdd)
        tree.AddNode(host.block(nBlock));
    std::vector<bool> vecWired;
    checkPartWay(host, diagram, tree, vecWired);
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
        if (w == diagram.vecWire.size() / 2)
            checkPartWay(host, diagram, tree, vecWired);
        const SWirePlan& wire = diagram.vecWire[w];
        vecWired.push_back(
            tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort));
    }
    return vecWired;
}

SOutcome runRoute(const SDiagram& diagram, ERoute route)
{
    const CDiagramHost host(diagram);
    CTree& tree = *CTree::instance();
    if (route == ERoute::CheckedBetween) {
        const std::vector<bool> vecWired = buildCheckingBetween(host, diagram, tree);
        SOutcome outcome = host.check(tree);
        outcome.vecWired = vecWired;
        tree.Init();
        return outcome;
    }

    const std::vector<bool> vecWired = host.build(tree);
    std::unique_ptr<CTree> pOther;
    CBlock other;
    if (route == ERoute::Copied || route == ERoute::CopiedUnchecked) {
        if (route == ERoute::Copied)
            host.check(tree);
        pOther = std::make_unique<CTree>(tree);
    } else if (route == ERoute::Assigned) {
        // A tree with a plan of its own, for another diagram of as many nodes.
        const SDiagram previous = makeChain(std::max(1, int(diagram.vecAdd.size())));
        const CDiagramHost previousHost(previous);
        CTree held(tree);
        previousHost.build(held);
        previousHost.check(held);
        pOther = std::make_unique<CTree>(held);
        previousHost.check(*pOther);
        *pOther = tree;
    }
    if (pOther) {
        // The source moves on; the copy must not notice.
        tree.Init();
        tree.AddNode(&other);
    }
    SOutcome outcome = host.check(pOther ? *pOther : tree);
    outcome.vecWired = vecWired;
    tree.Init();
    return outcome;
}

::testing::AssertionResult sameOutcome(const SDiagram& diagram, long long nBudget, bool* pCompared)
{
    bool bFinished = true;
    const SOutcome reference = runReference(diagram, nBudget, &bFinished);
    *pCompared = bFinished;
    if (!bFinished)
        return ::testing::AssertionSuccess();
    for (const ERoute route :
        {ERoute::Built, ERoute::CheckedBetween, ERoute::Copied, ERoute::CopiedUnchecked, ERoute::Assigned}) {
        const SOutcome library = runRoute(diagram, route);
        QString strJoined;
        for (const SOutcomeFinding& finding : library.vecFinding)
            strJoined += finding.strText;
        if (strJoined != library.strErrMsg)
            return ::testing::AssertionFailure() << routeName(route) << ": the findings' texts joined are \""
                                                 << strJoined.toStdString() << "\", not the error text";
        if (library == reference)
            continue;
        auto result = ::testing::AssertionFailure();
        result << routeName(route) << ": ";
        if (library.vecWired != reference.vecWired)
            result << "AddConnnection results differ; ";
        if (library.bOk != reference.bOk)
            result << "check result " << library.bOk << " instead of " << reference.bOk << "; ";
        if (library.strErrMsg != reference.strErrMsg)
            result << "error text \"" << library.strErrMsg.toStdString() << "\" instead of \""
                   << reference.strErrMsg.toStdString() << "\"; ";
        if (library.setErr != reference.setErr)
            result << "failing sets differ; ";
        if (library.vecFinding != reference.vecFinding)
            result << library.vecFinding.size() << " findings instead of " << reference.vecFinding.size()
                   << ", or with other kinds, blocks, texts or ports; ";
        for (std::size_t b = 0; b < library.vecLevel.size(); ++b)
            if (library.vecLevel[b] != reference.vecLevel[b])
                result << "block " << b << " at " << library.vecLevel[b] << " instead of " << reference.vecLevel[b]
                       << "; ";
        return result;
    }
    return ::testing::AssertionSuccess();
}

bool hasTwice(const SDiagram& diagram)
{
    std::vector<int> vecAdd = diagram.vecAdd;
    std::sort(vecAdd.begin(), vecAdd.end());
    return std::adjacent_find(vecAdd.begin(), vecAdd.end()) != vecAdd.end();
}

bool hasBackOrSelfWire(const SDiagram& diagram)
{
    for (const SWirePlan& wire : diagram.vecWire)
        if (wire.nSrc >= wire.nDst)
            return true;
    return false;
}

} // namespace

struct SShapeRow
{
    const char* pName;
    SRandomShape shape;
    int nDiagrams;
    int nMinLevelledPercent; // blocks added twice with inputs mostly fail the check
};

void PrintTo(const SShapeRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CReferenceRandomTest : public ::testing::TestWithParam<SShapeRow>
{ };

TEST_P(CReferenceRandomTest, MatchesReference)
{
    const SShapeRow& row = GetParam();
    int nCompared = 0;
    int nLevelled = 0;
    int nLevelledTwice = 0;
    int nLevelledLoops = 0;
    for (int nSeed = 0; nSeed < row.nDiagrams; ++nSeed) {
        const SDiagram diagram = makeRandom(row.shape, std::uint32_t(nSeed) * 7919u + 17u);
        bool bCompared = false;
        ASSERT_TRUE(sameOutcome(diagram, 200000, &bCompared)) << row.pName << " seed " << nSeed;
        if (!bCompared)
            continue;
        ++nCompared;
        if (runReference(diagram).bOk) {
            ++nLevelled;
            nLevelledTwice += hasTwice(diagram) ? 1 : 0;
            nLevelledLoops += hasBackOrSelfWire(diagram) ? 1 : 0;
        }
    }
    std::printf("[ stats    ] %s: %d compared, %d levelled (%d with a block added twice, %d with back wires)\n",
        row.pName, nCompared, nLevelled, nLevelledTwice, nLevelledLoops);
    // Guard against a generator that only yields refused diagrams.
    EXPECT_GE(nCompared, row.nDiagrams * 9 / 10);
    EXPECT_GE(nLevelled * 100, row.nDiagrams * row.nMinLevelledPercent);
    if (row.shape.nPercentTwice > 0) {
        EXPECT_GT(nLevelledTwice, 0);
    }
    if (row.shape.nPercentBackWire + row.shape.nPercentSelfWire > 0) {
        EXPECT_GT(nLevelledLoops, nLevelled / 20);
    }
}

SRandomShape shape(
    int nBlocks, int nWires, int nMaxPort, int nBack, int nSelf, int nTwice, int nUnwired, int nPointTypes = 0)
{
    SRandomShape random = randomShape(nBlocks, nWires, nMaxPort, nBack, nSelf, nTwice, nUnwired);
    random.nPercentPointTypes = nPointTypes;
    return random;
}

INSTANTIATE_TEST_SUITE_P(Shapes, CReferenceRandomTest,
    ::testing::Values(SShapeRow{"Tiny", shape(3, 4, 2, 20, 10, 15, 5), 1500, 20},
        SShapeRow{"Small", shape(6, 9, 3, 15, 5, 10, 3), 1500, 20},
        SShapeRow{"Cyclic", shape(8, 14, 3, 40, 5, 0, 2), 1500, 20},
        SShapeRow{"AddedTwice", shape(8, 10, 2, 10, 0, 40, 0), 3000, 5},
        SShapeRow{"SelfWires", shape(8, 12, 3, 5, 30, 5, 0), 1500, 20},
        SShapeRow{"Acyclic", shape(20, 40, 4, 0, 0, 0, 0), 500, 20},
        SShapeRow{"Dense", shape(12, 40, 5, 10, 2, 5, 0), 800, 20},
        // Input and output blocks with and without their points: every kind of entry.
        SShapeRow{"PointTypes", shape(8, 10, 3, 10, 3, 10, 10, 30), 1500, 5},
        SShapeRow{"Medium", shape(40, 70, 3, 3, 1, 3, 0), 500, 20},
        // Many paths through and below cycles: the walk's settled-subtree skips.
        SShapeRow{"CyclicDense", shape(30, 75, 4, 8, 2, 0, 0), 400, 20}),
    [](const ::testing::TestParamInfo<SShapeRow>& info) { return info.param.pName; });

// Diagrams on which the step-by-step walk takes thousands of visits.
struct SLargeRow
{
    const char* pName;
    SDiagram (*make)(std::uint32_t);
    int nSeeds;
};

void PrintTo(const SLargeRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CReferenceLargeTest : public ::testing::TestWithParam<SLargeRow>
{ };

TEST_P(CReferenceLargeTest, MatchesReference)
{
    const SLargeRow& row = GetParam();
    int nCompared = 0;
    for (int nSeed = 0; nSeed < row.nSeeds; ++nSeed) {
        const SDiagram diagram = row.make(std::uint32_t(nSeed) + 1u);
        bool bCompared = false;
        ASSERT_TRUE(sameOutcome(diagram, 300000, &bCompared)) << row.pName << " seed " << nSeed;
        nCompared += bCompared ? 1 : 0;
    }
    EXPECT_GE(nCompared, row.nSeeds / 2);
}

INSTANTIATE_TEST_SUITE_P(Diagrams, CReferenceLargeTest,
    ::testing::Values(SLargeRow{"Diamonds", [](std::uint32_t) { return makeDiamonds(10); }, 1},
        SLargeRow{"DiamondsWithLoopsAtTheTop",
            [](std::uint32_t nSeed) {
                SDiagram diagram = makeDiamonds(9);
                diagram.addBlock(QStringLiteral("top"), 1);
                diagram.wire(0, int(diagram.vecBlock.size()) - 1, 0);
                diagram.wire(int(diagram.vecBlock.size()) - 1, 0, 0);
                diagram.vecBlock[0].nInPorts = 1;
                addLoops(diagram, nSeed, 2);
                return diagram;
            },
            20},
        SLargeRow{"DiamondsBelowLoops",
            [](std::uint32_t nSeed) {
                SDiagram diagram = makeDiamonds(13);
                const int nTop = diagram.addBlock(QStringLiteral("top"), 1);
                diagram.wire(0, nTop, 0);
                diagram.wire(nTop, 0, 0);
                diagram.vecBlock[0].nInPorts = 1;
                // A second loop inside the series, where the seed puts it.
                const int nPair = 1 + int(nSeed % 11u);
                diagram.wire(3 * nPair + 3, 3 * nPair + 1, diagram.vecBlock[std::size_t(3 * nPair + 1)].nInPorts++);
                return diagram;
            },
            12},
        SLargeRow{"DiamondsAddedTwice",
            [](std::uint32_t nSeed) {
                SDiagram diagram = makeDiamonds(8);
                diagram.vecAdd.insert(diagram.vecAdd.begin() + int(nSeed % 20u), int(nSeed % 7u));
                return diagram;
            },
            20},
        SLargeRow{"LoopsInDag", [](std::uint32_t nSeed) { return makeLoops(120, 200, 30, nSeed); }, 40},
        // Small control loops feeding a body; loops and groups at either end
        // of a chain; groups side by side; a ring past 128 blocks below pairs.
        SLargeRow{"LoopsFeedingBody",
            [](std::uint32_t nSeed) {
                return makeLoopsFeedingBody(2 + int(nSeed % 4u), 2 + int(nSeed % 3u), 10 + int(nSeed % 30u), nSeed);
            },
            40},
        SLargeRow{"LoopsAboveChainAbovePairs",
            [](std::uint32_t nSeed) {
                SDiagram diagram = makeLoopsAboveChain(1 + int(nSeed % 3u), 5 + int(nSeed % 40u));
                appendPairsBelow(diagram, int(diagram.vecBlock.size()) - 1, 3 + int(nSeed % 4u));
                return diagram;
            },
            20},
        SLargeRow{"CompleteGroupAndChain",
            [](std::uint32_t nSeed) {
                return makeCompleteGroupAndChain(3 + int(nSeed % 3u), 3 + int(nSeed % 30u), nSeed % 2u == 0);
            },
            20},
        SLargeRow{"CompleteGroupsSideBySide",
            [](std::uint32_t nSeed) { return makeCompleteGroupsSideBySide(2 + int(nSeed % 3u), 3 + int(nSeed % 2u)); },
            6},
        SLargeRow{"RingPast128BelowPairs",
            [](std::uint32_t nSeed) { return makeRingBelowPairs(129 + int(nSeed % 40u), 2 + int(nSeed % 2u)); }, 4},
        SLargeRow{"Dag", [](std::uint32_t nSeed) { return makeDag(60, 110, nSeed); }, 40}),
    [](const ::testing::TestParamInfo<SLargeRow>& info) { return info.param.pName; });

// Blocks added without wires after a check are taken into what the tree
// kept from that check; the next check must see them as if it started over.
TEST(CReferenceAppendTest, LoneBlocksAddedAfterACheck)
{
    int nCompared = 0;
    for (int nSeed = 0; nSeed < 1500; ++nSeed) {
        SDiagram diagram = makeRandom(randomShape(8, 12, 3, nSeed % 3 == 0 ? 0 : 25, 5, nSeed % 2 == 0 ? 0 : 15, 3),
            std::uint32_t(nSeed) * 31u + 5u);
        const int nOriginal = int(diagram.vecAdd.size());
        for (int k = 0; k < 1 + nSeed % 3; ++k)
            diagram.addBlock(QStringLiteral("lone%1").arg(k));
        bool bFinished = true;
        const SOutcome reference = runReference(diagram, 200000, &bFinished);
        if (!bFinished)
            continue;
        ++nCompared;

        const CDiagramHost host(diagram);
        CTree& tree = *CTree::instance();
        tree.Init();
        for (int i = 0; i < nOriginal; ++i)
            tree.AddNode(host.block(diagram.vecAdd[std::size_t(i)]));
        std::vector<bool> vecWired;
        for (const SWirePlan& wire : diagram.vecWire)
            vecWired.push_back(
                tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort));
        QSet<CBlock*> setErr;
        tree.CheckConnection(setErr);
        // Once one lone block at a time, checked in between, once all together.
        for (std::size_t i = std::size_t(nOriginal); i < diagram.vecAdd.size(); ++i) {
            tree.AddNode(host.block(diagram.vecAdd[i]));
            if (nSeed % 2 == 0)
                tree.CheckConnection(setErr);
        }
        SOutcome library = host.check(tree);
        library.vecWired = vecWired;
        tree.Init();
        ASSERT_TRUE(library == reference) << "seed " << nSeed << ": \"" << library.strErrMsg.toStdString()
                                          << "\" instead of \"" << reference.strErrMsg.toStdString() << "\"";
    }
    EXPECT_GT(nCompared, 1400);
}

// The common edit of an editor, a block and the wires into it, is taken into
// what the tree kept from its last check; anything else makes it again. The
// tree that was edited between checks, copies taken on the way included,
// must end as one that was built with the same calls and checked once.
TEST(CReferenceAppendTest, EditsBetweenChecksMatchARebuild)
{
    for (int nSeed = 0; nSeed < 400; ++nSeed) {
        std::uint32_t nRandom = std::uint32_t(nSeed) * 2654435761u + 12345u;
        const auto next = [&nRandom](int nBelow) {
            nRandom = nRandom * 1664525u + 1013904223u;
            return int((nRandom >> 8) % std::uint32_t(nBelow));
        };
        SDiagram diagram =
            nSeed % 3 == 0 ? makeLoops(20, 30, 3, std::uint32_t(nSeed)) : makeDag(20, 30, std::uint32_t(nSeed));
        // One call list: 'n' AddNode of a block, 'w' AddConnnection of a wire, 'c' a check, 'k' a copy.
        std::vector<std::pair<char, int>> vecCall;
        for (const int nBlock : diagram.vecAdd)
            vecCall.emplace_back('n', nBlock);
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
            vecCall.emplace_back('w', int(w));
        vecCall.emplace_back('c', 0);
        for (int nEdit = 0; nEdit < 12; ++nEdit) {
            const int nKind = next(10);
            if (nKind < 6) {
                // A new block fed by up to three blocks, maybe itself feeding a later one.
                const int nBlock = diagram.addBlock(QStringLiteral("e%1").arg(nEdit));
                vecCall.emplace_back('n', nBlock);
                for (int k = next(4); k > 0; --k) {
                    diagram.wire(next(nBlock), nBlock, diagram.vecBlock[std::size_t(nBlock)].nInPorts++);
                    vecCall.emplace_back('w', int(diagram.vecWire.size()) - 1);
                }
            } else if (nKind < 8) {
                // A wire into an existing block: the plan is made again.
                const int nDst = next(int(diagram.vecBlock.size()));
                diagram.wire(next(int(diagram.vecBlock.size())), nDst, diagram.vecBlock[std::size_t(nDst)].nInPorts++);
                vecCall.emplace_back('w', int(diagram.vecWire.size()) - 1);
            } else if (nKind < 9) {
                const int nBlock = next(int(diagram.vecBlock.size()));
                diagram.vecAdd.push_back(nBlock); // a block's second node
                vecCall.emplace_back('n', nBlock);
            } else {
                vecCall.emplace_back('k', 0);
            }
            if (next(2) == 0)
                vecCall.emplace_back('c', 0);
        }

        const CDiagramHost host(diagram);
        const auto replay = [&](CTree& tree, bool bChecks) {
            std::unique_ptr<CTree> pCopy;
            CTree* pTree = &tree;
            tree.Init();
            QSet<CBlock*> setErr;
            for (const auto& call : vecCall) {
                const SWirePlan* pWire = call.first == 'w' ? &diagram.vecWire[std::size_t(call.second)] : nullptr;
                if (call.first == 'n')
                    pTree->AddNode(host.block(call.second));
                else if (pWire != nullptr)
                    pTree->AddConnnection(
                        host.block(pWire->nDst), host.block(pWire->nSrc), pWire->nInPort, pWire->nOutPort);
                else if (call.first == 'c' && bChecks)
                    pTree->CheckConnection(setErr);
                else if (call.first == 'k' && bChecks) {
                    // Go on with a copy; the tree it came from is emptied.
                    auto pNext = std::make_unique<CTree>(*pTree);
                    pTree->Init();
                    pCopy = std::move(pNext);
                    pTree = pCopy.get();
                }
            }
            SOutcome outcome = host.check(*pTree);
            return outcome;
        };
        CTree& tree = *CTree::instance();
        const SOutcome edited = replay(tree, true);
        const SOutcome rebuilt = replay(tree, false);
        tree.Init();
        ASSERT_TRUE(edited == rebuilt) << "seed " << nSeed << ": \"" << edited.strErrMsg.toStdString()
                                       << "\" instead of \"" << rebuilt.strErrMsg.toStdString() << "\"";
    }
}
