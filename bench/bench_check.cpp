// SPDX-License-Identifier: BSD-3-Clause
// CheckConnection against the plain reference walk and two floors (a Kahn
// longest-path pass over vectors; the contract floor, which adds the calls
// that any check must make on the blocks), on generated diagrams of growing
// size. Every diagram's blocks are bound as a host's are (bindPoints()):
// inputs and outputs with measurement points, named middle types.
#include "ByTurns.h"
#include "ContractFloor.h"
#include "DiagramHost.h"
#include "Floor.h"
#include "Generators.h"
#include "MemoryCounter.h"
#include "PlainWalk.h"
#include "ReferenceTree.h"

#include "CBlock.h"
#include "CTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <list>
#include <memory>

namespace {

using FMake = std::function<SDiagram(int)>;

// The largest diagram built so far is kept, so each size is built once.
struct SBuilt
{
    SDiagram diagram;
    std::unique_ptr<CDiagramHost> pHost;
    std::size_t nTreeBytes = 0; // what the built tree holds: nodes, maps, record
    std::size_t nPlanBytes = 0; // what the first check adds and keeps
};

const SBuilt& built(const std::string& strKey, int nSize, const FMake& make)
{
    static std::string s_strKey;
    static int s_nSize = -1;
    static SBuilt s_built;
    if (s_strKey != strKey || s_nSize != nSize) {
        s_built.pHost.reset();
        s_built.diagram = make(nSize);
        s_built.pHost = std::make_unique<CDiagramHost>(s_built.diagram);
        // A fresh tree, so that no room kept from an earlier diagram hides its cost.
        CTree::destoryInstance();
        const std::size_t nBefore = MemoryCounter::live();
        s_built.pHost->build(*CTree::instance());
        const std::size_t nBuilt = MemoryCounter::live();
        QSet<CBlock*> setErr;
        CTree::instance()->CheckConnection(setErr);
        s_built.nTreeBytes = nBuilt - nBefore;
        s_built.nPlanBytes = MemoryCounter::live() - nBuilt;
        s_strKey = strKey;
        s_nSize = nSize;
    }
    return s_built;
}

// ---------------------------------------------------------------------------
//  The three routes
// ---------------------------------------------------------------------------

void runLibraryCheck(benchmark::State& state, const std::string& strKey, const FMake& make, bool bMayRefuse = false)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    CTree* pTree = CTree::instance();
    QSet<CBlock*> setErr;
    bool bOk = true;
    for (auto _ : state)
        bOk = pTree->CheckConnection(setErr) && bOk;
    if (!bOk && !bMayRefuse)
        state.SkipWithError("the diagram was refused");
    state.counters["refused"] = bOk ? 0 : 1;
    MemoryCounter::reset();
    pTree->CheckConnection(setErr);
    const std::size_t nBlocks = diagram.diagram.vecBlock.size();
    state.counters["blocks"] = double(nBlocks);
    state.counters["wires"] = double(diagram.diagram.vecWire.size());
    state.counters["peak_KiB"] = double(MemoryCounter::peakSinceReset()) / 1024.0;
    state.counters["tree_KiB"] = double(diagram.nTreeBytes) / 1024.0;
    state.counters["plan_KiB"] = double(diagram.nPlanBytes) / 1024.0;
    state.SetComplexityN(state.range(0));
}

// The first check after an edit: a lone block is added before each check, so
// the level plan is made anew from the record. Iterations are fixed, so that
// the diagram grows by at most a few per cent.
void runFirstAfterEdit(benchmark::State& state, const std::string& strKey, const FMake& make, bool bMayRefuse = false)
{
    built(strKey, int(state.range(0)), make);
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    CTree tree(*CTree::instance());
    QSet<CBlock*> setErr;
    bool bOk = true;
    for (auto _ : state) {
        vecExtra.push_back(std::make_unique<CBlock>());
        tree.AddNode(vecExtra.back().get());
        bOk = tree.CheckConnection(setErr) && bOk;
    }
    if (!bOk && !bMayRefuse)
        state.SkipWithError("the diagram was refused");
    state.counters["refused"] = bOk ? 0 : 1;
    // What one such check needs at its peak, the structure it makes included.
    vecExtra.push_back(std::make_unique<CBlock>());
    tree.AddNode(vecExtra.back().get());
    MemoryCounter::reset();
    tree.CheckConnection(setErr);
    state.counters["peak_KiB"] = double(MemoryCounter::peakSinceReset()) / 1024.0;
    state.SetComplexityN(state.range(0));
}

// The first check after a change of the wiring: a block fed by block 0 is
// added before each check, so the level plan is made anew from the record
// (a block added alone is taken into the kept plan instead).
void runFirstAfterWire(benchmark::State& state, const std::string& strKey, const FMake& make, bool bMayRefuse = false)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    CTree tree(*CTree::instance());
    QSet<CBlock*> setErr;
    bool bOk = true;
    const auto addFed = [&] {
        vecExtra.push_back(std::make_unique<CBlock>());
        vecExtra.back()->setInPortSize(1);
        tree.AddNode(vecExtra.back().get());
        tree.AddConnnection(vecExtra.back().get(), diagram.pHost->block(0), 0, 0);
    };
    for (auto _ : state) {
        addFed();
        bOk = tree.CheckConnection(setErr) && bOk;
    }
    if (!bOk && !bMayRefuse)
        state.SkipWithError("the diagram was refused");
    state.counters["refused"] = bOk ? 0 : 1;
    addFed();
    MemoryCounter::reset();
    tree.CheckConnection(setErr);
    state.counters["peak_KiB"] = double(MemoryCounter::peakSinceReset()) / 1024.0;
}

// The first check of a fresh copy of a checked tree.
void runFirstOfCopy(benchmark::State& state, const std::string& strKey, const FMake& make)
{
    built(strKey, int(state.range(0)), make);
    QSet<CBlock*> setErr;
    CTree::instance()->CheckConnection(setErr);
    bool bOk = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto pCopy = std::make_unique<CTree>(*CTree::instance());
        state.ResumeTiming();
        bOk = pCopy->CheckConnection(setErr) && bOk;
        state.PauseTiming();
        pCopy.reset();
        state.ResumeTiming();
    }
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    state.SetComplexityN(state.range(0));
}

// The check and the floor timed by turns in one loop, so that their ratio
// holds however the machine's load drifts during the run.
void runRatio(benchmark::State& state, bool bEdit, const std::string& strKey, const FMake& make)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    CTree tree(*CTree::instance());
    CFloorPass floor(diagram.diagram);
    QSet<CBlock*> setErr;
    CByTurns byTurns;
    for (auto _ : state) {
        if (bEdit) {
            vecExtra.push_back(std::make_unique<CBlock>());
            tree.AddNode(vecExtra.back().get());
        }
        byTurns.turn([&] { benchmark::DoNotOptimize(tree.CheckConnection(setErr)); },
            [&] { benchmark::DoNotOptimize(floor.run()); });
    }
    byTurns.report<std::micro>(state, "library_us", "floor_us");
}

// The check and the contract floor timed by turns, as runRatio does.
// What changes before each check: nothing, a block alone, or an output
// block bound to its point and fed by one of the diagram's blocks, which is
// an editor's most common edit.
enum class EEdit { None, LoneBlock, WiredBlock };

std::unique_ptr<CBlock> addEdit(CTree& tree, EEdit eEdit, const SBuilt& diagram, std::size_t nEdit)
{
    auto pBlock = std::make_unique<CBlock>();
    tree.AddNode(pBlock.get());
    if (eEdit == EEdit::WiredBlock) {
        pBlock->setBlockType(QStringLiteral("output"));
        pBlock->setProperty("OutputKeyId", QStringLiteral("AO-%1").arg(nEdit));
        pBlock->setInPortSize(1);
        const int nBlocks = int(diagram.diagram.vecBlock.size());
        tree.AddConnnection(pBlock.get(), diagram.pHost->block(int((nEdit * 7919u) % std::size_t(nBlocks))), 0, 0);
    }
    return pBlock;
}

void runContractRatio(
    benchmark::State& state, EEdit eEdit, const std::string& strKey, const FMake& make, CContractFloor::ELevels eLevels)
{
    const bool bEdit = eEdit != EEdit::None;
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    CTree tree(*CTree::instance());
    CContractFloor floor(diagram.diagram, *diagram.pHost, eLevels);
    QSet<CBlock*> setErr;
    // The copy shares what the source derived until its first change; that
    // first edit makes its own, as a host's tree has, and is not timed.
    if (bEdit) {
        vecExtra.push_back(addEdit(tree, eEdit, diagram, vecExtra.size()));
        tree.CheckConnection(setErr);
    }
    CByTurns byTurns;
    bool bOk = true;
    for (auto _ : state) {
        if (bEdit)
            vecExtra.push_back(addEdit(tree, eEdit, diagram, vecExtra.size()));
        byTurns.turn([&] { bOk = tree.CheckConnection(setErr) && bOk; }, [&] { bOk = floor.run() && bOk; });
    }
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    byTurns.report(state, "library_ms", "floor_ms");
}

// What a tree keeps beside its node list and input maps once it has been
// checked: the record of its wiring, the level plan and the pass's buffers.
// The list and maps are measured by building the same ones alone.
void runKeptMemory(benchmark::State& state, const FMake& make)
{
    const SDiagram diagram = make(int(state.range(0)));
    const CDiagramHost host(diagram);
    const std::size_t nBlocks = diagram.vecBlock.size();
    const std::size_t nWires = diagram.vecWire.size();
    std::size_t nKept = 0;
    std::size_t nMembers = 0;
    for (auto _ : state) {
        CTree::destoryInstance();
        std::vector<STreeNode*> vecNodeOf(nBlocks, nullptr);
        const std::size_t n0 = MemoryCounter::live();
        const std::vector<bool> vecWired = host.build(*CTree::instance());
        QSet<CBlock*> setErr;
        if (!CTree::instance()->CheckConnection(setErr))
            state.SkipWithError("the diagram was refused");
        const std::size_t n1 = MemoryCounter::live();
        {
            std::list<STreeNode> listNode;
            for (const int nBlock : diagram.vecAdd) {
                listNode.push_back(STreeNode{host.block(nBlock), {}});
                vecNodeOf[std::size_t(nBlock)] = &listNode.back();
            }
            for (std::size_t w = 0; w < nWires; ++w) {
                const SWirePlan& wire = diagram.vecWire[w];
                if (vecWired[w])
                    vecNodeOf[std::size_t(wire.nDst)]->mapInput.emplace(
                        wire.nInPort, std::make_pair(wire.nOutPort, vecNodeOf[std::size_t(wire.nSrc)]));
            }
            nMembers = MemoryCounter::live() - n1;
        }
        nKept = (n1 - n0) - nMembers;
    }
    CTree::destoryInstance();
    state.counters["blocks"] = double(nBlocks);
    state.counters["wires"] = double(nWires);
    state.counters["kept_B_per_block"] = double(nKept) / double(nBlocks);
    state.counters["members_B_per_block"] = double(nMembers) / double(nBlocks);
    // The whole tree, the library's arrays and the exported list and maps together.
    state.counters["total_B_per_block"] = double(nKept + nMembers) / double(nBlocks);
    state.counters["wires_per_block"] = double(nWires) / double(nBlocks);
}

// Edits as an editor makes them, each followed by its check, against as many
// repeated checks, by turns: what an edit costs beyond the check itself.
void runEditsAgainstRepeated(benchmark::State& state, const std::string& strKey, const FMake& make)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    CTree tree(*CTree::instance());
    QSet<CBlock*> setErr;
    CByTurns byTurns;
    bool bOk = tree.CheckConnection(setErr);
    for (auto _ : state) {
        byTurns.turn(
            [&] {
                vecExtra.push_back(addEdit(tree, EEdit::WiredBlock, diagram, vecExtra.size()));
                bOk = tree.CheckConnection(setErr) && bOk;
            },
            [&] { bOk = tree.CheckConnection(setErr) && bOk; });
    }
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    byTurns.report(state, "edit_and_check_ms", "repeated_ms");
}

// The first check of a diagram just built through the public calls, a
// fresh tree each time: everything the level pass derives is made anew.
// Reports the heap's peak during that check and the highest level.
void runFirstCheck(benchmark::State& state, const FMake& make)
{
    const SDiagram diagram = make(int(state.range(0)));
    const CDiagramHost host(diagram);
    QSet<CBlock*> setErr;
    bool bOk = true;
    for (auto _ : state) {
        state.PauseTiming();
        CTree::destoryInstance();
        host.build(*CTree::instance());
        state.ResumeTiming();
        bOk = CTree::instance()->CheckConnection(setErr) && bOk;
    }
    CTree::destoryInstance();
    host.build(*CTree::instance());
    MemoryCounter::reset();
    CTree::instance()->CheckConnection(setErr);
    state.counters["peak_MiB"] = double(MemoryCounter::peakSinceReset()) / 1048576.0;
    int nMax = 0;
    for (std::size_t b = 0; b < host.size(); ++b)
        nMax = std::max(nMax, host.block(int(b))->getLevelInTree());
    CTree::destoryInstance();
    state.counters["refused"] = bOk ? 0 : 1;
    state.counters["max_level"] = nMax;
    state.counters["blocks"] = double(diagram.vecBlock.size());
}

// The first check on a fresh tree against the plain path-mark walk over the
// same diagram, by turns in one process: where both walk the same visits
// (a group walked with path marks, as the coupled plant is), their ratio is
// what the check's frame and its visit cost beyond the plain walk's.
void runFirstCheckAgainstPlainWalk(benchmark::State& state, const FMake& make)
{
    const SDiagram diagram = make(int(state.range(0)));
    const CDiagramHost host(diagram);
    CPlainWalk plain(diagram);
    QSet<CBlock*> setErr;
    bool bOk = true;
    CByTurns byTurns;
    for (auto _ : state) {
        state.PauseTiming();
        CTree::destoryInstance();
        host.build(*CTree::instance());
        state.ResumeTiming();
        byTurns.turn(
            [&] { bOk = CTree::instance()->CheckConnection(setErr) && bOk; }, [&] { bOk = plain.run() && bOk; });
    }
    CTree::destoryInstance();
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    byTurns.report(state, "library_ms", "plain_walk_ms");
    state.counters["visits"] = double(plain.visits());
}

void runReference(benchmark::State& state, const FMake& make)
{
    const SDiagram diagram = make(int(state.range(0)));
    CReferenceTree tree(diagram.vecBlock.size());
    tree.build(diagram);
    std::set<int> setErr;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.check(diagram.vecBlock, setErr));
    state.counters["visits"] = double(tree.visits());
    state.SetComplexityN(state.range(0));
}

// Building: Init, AddNode per block and AddConnnection per wire, optionally
// followed by the first check; the blocks exist beforehand, as in a host.
void runBuild(benchmark::State& state, const FMake& make, bool bCheck)
{
    const SDiagram diagram = make(int(state.range(0)));
    const CDiagramHost host(diagram);
    CTree::destoryInstance();
    QSet<CBlock*> setErr;
    bool bOk = true;
    for (auto _ : state) {
        state.PauseTiming();
        CTree::destoryInstance();
        state.ResumeTiming();
        host.build(*CTree::instance());
        if (bCheck)
            bOk = CTree::instance()->CheckConnection(setErr) && bOk;
    }
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    CTree::destoryInstance();
    MemoryCounter::reset();
    host.build(*CTree::instance());
    if (bCheck)
        CTree::instance()->CheckConnection(setErr);
    state.counters["peak_MiB"] = double(MemoryCounter::peakSinceReset()) / 1048576.0;
    CTree::destoryInstance();
    state.counters["blocks"] = double(diagram.vecBlock.size());
    state.counters["wires"] = double(diagram.vecWire.size());
    state.SetComplexityN(state.range(0));
}

// The upstream walk with nothing folded, with path marks; a walk past the budget is reported
// as not finished rather than timed.
void runPlainWalk(benchmark::State& state, const FMake& make)
{
    const SDiagram diagram = make(int(state.range(0)));
    CPlainWalk walk(diagram);
    bool bFinished = true;
    for (auto _ : state)
        bFinished = walk.run(400000000) && bFinished;
    if (!bFinished)
        state.SkipWithError("the walk did not finish within 4e8 visits");
    state.counters["visits"] = double(walk.visits());
}

void runFloor(benchmark::State& state, const FMake& make)
{
    const SDiagram diagram = make(int(state.range(0)));
    CFloorPass floor(diagram);
    for (auto _ : state)
        benchmark::DoNotOptimize(floor.run());
    MemoryCounter::reset();
    floor.run();
    state.counters["peak_KiB"] = double(MemoryCounter::peakSinceReset()) / 1024.0;
    state.SetComplexityN(state.range(0));
}

// ---------------------------------------------------------------------------
//  Diagram families
// ---------------------------------------------------------------------------

// Every family with its blocks bound as a host's are.
template <SDiagram (*make)(int)> SDiagram bound(int nSize)
{
    SDiagram diagram = make(nSize);
    bindPoints(diagram);
    return diagram;
}

// The same for a maker that needs more than the size.
FMake binding(FMake make)
{
    return [make](int nSize) {
        SDiagram diagram = make(nSize);
        bindPoints(diagram);
        return diagram;
    };
}

SDiagram dag(int nBlocks)
{
    return makeDag(nBlocks, 3 * nBlocks, 7u);
}
// The same wires, entered block by block, as a host that wires each block's
// inputs in turn would; the tree's map entries then lie close together.
SDiagram dagByBlock(int nBlocks)
{
    SDiagram diagram = dag(nBlocks);
    std::stable_sort(diagram.vecWire.begin(), diagram.vecWire.end(),
        [](const SWirePlan& a, const SWirePlan& b) { return a.nDst < b.nDst; });
    return diagram;
}
// Loops next to the roots; loops far upstream make every path below them
// walked path by path (the known limit).
SDiagram loops(int nBlocks)
{
    return makeLoopsNearRoots(nBlocks, 3 * nBlocks, 7u);
}
SDiagram diamonds(int nBlocks)
{
    return makeDiamonds((nBlocks - 1) / 3);
}
SDiagram diamondsBelowLoop(int nBlocks)
{
    return makeDiamondsBelowLoop((nBlocks - 2) / 3);
}
SDiagram fan(int nBlocks)
{
    return makeFan(nBlocks - 2);
}

void registerFamily(
    const char* pName, FMake make, const std::vector<int64_t>& vecSizes, const std::vector<int64_t>& vecWalkSizes)
{
    const std::string strName = pName;
    auto* pLib = benchmark::RegisterBenchmark(
        ("Library/" + strName).c_str(), [=](benchmark::State& state) { runLibraryCheck(state, strName, make); });
    auto* pFloor = benchmark::RegisterBenchmark(
        ("Floor/" + strName).c_str(), [=](benchmark::State& state) { runFloor(state, make); });
    for (const int64_t nSize : vecSizes) {
        pLib->Arg(nSize);
        pFloor->Arg(nSize);
    }
    for (auto* p : {pLib, pFloor})
        p->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oAuto);
    // The walk only where it finishes; it has no linear fit to report.
    if (vecWalkSizes.empty())
        return;
    auto* pWalk = benchmark::RegisterBenchmark(
        ("Walk/" + strName).c_str(), [=](benchmark::State& state) { runReference(state, make); });
    for (const int64_t nSize : vecWalkSizes)
        pWalk->Arg(nSize);
    pWalk->Unit(benchmark::kMicrosecond);
}

// Feedback loops where the walk would repeat itself: the repeated check,
// the first check after an edit (the structure made anew), and the walk as
// written where it finishes.
void registerFeedback(
    const char* pName, FMake make, const std::vector<int64_t>& vecSizes, const std::vector<int64_t>& vecWalkSizes)
{
    const std::string strName = pName;
    auto* pLib = benchmark::RegisterBenchmark(("LoopsLibrary/" + strName).c_str(),
        [=](benchmark::State& state) { runLibraryCheck(state, strName, make, true); });
    auto* pFirst = benchmark::RegisterBenchmark(("LoopsFirstAfterEdit/" + strName).c_str(),
        [=](benchmark::State& state) { runFirstAfterEdit(state, strName, make, true); });
    auto* pWire = benchmark::RegisterBenchmark(("LoopsFirstAfterWire/" + strName).c_str(),
        [=](benchmark::State& state) { runFirstAfterWire(state, strName, make, true); });
    for (const int64_t nSize : vecSizes) {
        pLib->Arg(nSize);
        pFirst->Arg(nSize);
        pWire->Arg(nSize);
    }
    pLib->Unit(benchmark::kMillisecond);
    pFirst->Unit(benchmark::kMillisecond)->Iterations(5);
    pWire->Unit(benchmark::kMillisecond)->Iterations(3);
    if (vecWalkSizes.empty())
        return;
    auto* pWalk = benchmark::RegisterBenchmark(
        ("LoopsPlainWalk/" + strName).c_str(), [=](benchmark::State& state) { runPlainWalk(state, make); });
    for (const int64_t nSize : vecWalkSizes)
        pWalk->Arg(nSize);
    pWalk->Unit(benchmark::kMillisecond);
}

SDiagram pairsBelowCycle(int nPairs)
{
    return makePairsBelowCycle(nPairs);
}
SDiagram cascadedSplitMerge(int nStages)
{
    return makeCascadedLoops(nStages, true);
}
SDiagram cascadedLoops(int nStages)
{
    return makeCascadedLoops(nStages, false);
}
SDiagram loopEvery50(int nBlocks)
{
    return makeLoops(nBlocks, 3 * nBlocks, 50, 7u);
}
SDiagram loopEvery200(int nBlocks)
{
    return makeLoops(nBlocks, 3 * nBlocks, 200, 7u);
}
SDiagram coupledPlant(int nBlocks)
{
    return makeCoupledPlant(nBlocks);
}
SDiagram denseRegion(int nPairs)
{
    return makeDenseRegionBelowPairs(12, 3, nPairs, 7u);
}
SDiagram plant(int nBlocks)
{
    return makePlant(nBlocks, 7u);
}
SDiagram completeGroup(int nBlocks)
{
    return makeCompleteGroup(nBlocks);
}
SDiagram grid(int nSide)
{
    return makeGrid(nSide);
}
SDiagram mimo(int nLoops)
{
    return makeMimoPlant(nLoops);
}
SDiagram chainedLoopsBelowPairs(int nLoops)
{
    return makeChainedLoopsBelowPairs(nLoops, 20);
}
SDiagram ringBelowPairs(int nRing)
{
    return makeRingBelowPairs(nRing, 20);
}
// ---------------------------------------------------------------------------
//  The dataflow order
// ---------------------------------------------------------------------------

// Per block: whether the host names its inputs as not feeding through, by
// the tool's default delaying types.
std::vector<char> delayedBlocks(const SDiagram& diagram)
{
    std::vector<char> vecDelayed;
    for (const SBlockPlan& block : diagram.vecBlock)
        vecDelayed.push_back(block.strType == QLatin1String("delay") || block.strType == QLatin1String("unitdelay")
            || block.strType == QLatin1String("memory"));
    return vecDelayed;
}

// CheckDataflow and the contract floor (the same calls on the blocks, Kahn
// on CSR arrays without the wires into delaying blocks, one store per
// block), by turns; with bWired, right after a block fed by block 0 was
// added, so that the order is made anew each time.
void runDataflowRatio(benchmark::State& state, bool bWired, const std::string& strKey, const FMake& make)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    const std::vector<char> vecDelayed = delayedBlocks(diagram.diagram);
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    CTree tree(*CTree::instance());
    for (std::size_t b = 0; b < vecDelayed.size(); ++b)
        if (vecDelayed[b])
            tree.SetDelayedInputs(diagram.pHost->block(int(b)));
    CContractFloor floor(diagram.diagram, *diagram.pHost, CContractFloor::ELevels::Kahn, &vecDelayed);
    QSet<CBlock*> setErr;
    bool bOk = tree.CheckDataflow(setErr);
    int nMax = 0;
    for (std::size_t b = 0; b < vecDelayed.size(); ++b)
        nMax = std::max(nMax, diagram.pHost->block(int(b))->getLevelInTree());
    CByTurns byTurns;
    for (auto _ : state) {
        if (bWired) {
            vecExtra.push_back(std::make_unique<CBlock>());
            vecExtra.back()->setInPortSize(1);
            tree.AddNode(vecExtra.back().get());
            tree.AddConnnection(vecExtra.back().get(), diagram.pHost->block(0), 0, 0);
        }
        byTurns.turn([&] { bOk = tree.CheckDataflow(setErr) && bOk; }, [&] { bOk = floor.run() && bOk; });
    }
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    byTurns.report(state, "library_ms", "floor_ms");
    state.counters["blocks"] = double(vecDelayed.size());
    state.counters["max_level"] = nMax;
}

// ---------------------------------------------------------------------------
//  Removing
// ---------------------------------------------------------------------------

// A tree of its own, copied from the built one, in the order asked; the
// inputs of the delaying blocks named for the dataflow order.
std::unique_ptr<CTree> ownTree(const SBuilt& diagram, bool bDataflow)
{
    auto pTree = std::make_unique<CTree>(*CTree::instance());
    if (bDataflow) {
        const std::vector<char> vecDelayed = delayedBlocks(diagram.diagram);
        for (std::size_t b = 0; b < vecDelayed.size(); ++b)
            if (vecDelayed[b])
                pTree->SetDelayedInputs(diagram.pHost->block(int(b)));
    }
    return pTree;
}

bool checkAs(CTree& tree, bool bDataflow, QSet<CBlock*>& setErr)
{
    return bDataflow ? tree.CheckDataflow(setErr) : tree.CheckConnection(setErr);
}

// The wires an edit may take out: with bInLoop those against the add order
// (each closes a feedback loop), otherwise any.
std::vector<SWirePlan> editableWires(const SDiagram& diagram, bool bInLoop)
{
    std::vector<SWirePlan> vecWire;
    for (const SWirePlan& wire : diagram.vecWire)
        if (!bInLoop || wire.nSrc >= wire.nDst)
            vecWire.push_back(wire);
    return vecWire;
}

enum class ERemove { Wire, Block };

// Removing a wire (then putting it back) or a block that feeds nothing
// (then adding it back with its wires), each removal followed by its check,
// against a repeated check, by turns; the putting back and its check are
// not timed. The block that loses a wire loses the port with it, as an
// editor's block does, so that the check goes on to the levels.
void setPorts(CBlock* pBlock, int nDelta)
{
    pBlock->setInPortSize(pBlock->getInPortSize() + nDelta);
}

void runRemoveAgainstRepeated(benchmark::State& state, const std::string& strKey, const FMake& make, ERemove eRemove,
    bool bInLoop, bool bDataflow)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    const CDiagramHost& host = *diagram.pHost;
    std::unique_ptr<CTree> pTree = ownTree(diagram, bDataflow);
    CTree& tree = *pTree;
    QSet<CBlock*> setErr;
    const std::vector<SWirePlan> vecWire = editableWires(diagram.diagram, bInLoop);
    // Blocks that feed nothing, with the wires into them.
    std::vector<char> vecFeeds(diagram.diagram.vecBlock.size(), 0);
    for (const SWirePlan& wire : diagram.diagram.vecWire)
        vecFeeds[std::size_t(wire.nSrc)] = 1;
    std::vector<std::vector<SWirePlan>> vecLeafWires(vecFeeds.size());
    for (const SWirePlan& wire : diagram.diagram.vecWire)
        if (!vecFeeds[std::size_t(wire.nDst)])
            vecLeafWires[std::size_t(wire.nDst)].push_back(wire);
    std::vector<int> vecLeaf;
    for (std::size_t b = 0; b < vecFeeds.size(); ++b)
        if (!vecFeeds[b] && !vecLeafWires[b].empty())
            vecLeaf.push_back(int(b));
    if (vecWire.empty() || vecLeaf.empty()) {
        state.SkipWithError("nothing to remove");
        return;
    }
    std::size_t nEdit = 0;
    const auto remove = [&] {
        if (eRemove == ERemove::Wire) {
            const SWirePlan& wire = vecWire[(nEdit * 7919u) % vecWire.size()];
            tree.RemoveConnection(host.block(wire.nDst), wire.nInPort);
            setPorts(host.block(wire.nDst), -1);
        } else {
            tree.RemoveNode(host.block(vecLeaf[(nEdit * 7919u) % vecLeaf.size()]));
        }
    };
    const auto putBack = [&] {
        if (eRemove == ERemove::Wire) {
            const SWirePlan& wire = vecWire[(nEdit * 7919u) % vecWire.size()];
            tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
            setPorts(host.block(wire.nDst), 1);
        } else {
            const int nLeaf = vecLeaf[(nEdit * 7919u) % vecLeaf.size()];
            tree.AddNode(host.block(nLeaf));
            for (const SWirePlan& wire : vecLeafWires[std::size_t(nLeaf)])
                tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
        }
        ++nEdit;
    };
    // The first edit makes the tree's own plan, as a host's tree has it.
    bool bOk = checkAs(tree, bDataflow, setErr);
    remove();
    putBack();
    bOk = checkAs(tree, bDataflow, setErr) && bOk;
    CByTurns byTurns;
    for (auto _ : state) {
        byTurns.turn(
            [&] {
                remove();
                bOk = checkAs(tree, bDataflow, setErr) && bOk;
            },
            [&] { bOk = checkAs(tree, bDataflow, setErr) && bOk; });
        putBack();
        checkAs(tree, bDataflow, setErr);
    }
    if (!bOk && !bInLoop)
        state.SkipWithError("the diagram was refused");
    byTurns.report(state, "edit_check_ms", "repeated_ms");
}

// 1,000 edits as an editor makes them, adds and removes mixed, each followed
// by its check, against as many repeated checks, by turns.
void runMixedEditsAgainstRepeated(benchmark::State& state, const std::string& strKey, const FMake& make)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    const CDiagramHost& host = *diagram.pHost;
    CTree tree(*CTree::instance());
    QSet<CBlock*> setErr;
    std::vector<std::unique_ptr<CBlock>> vecExtra; // added blocks, alive to the end
    std::vector<CBlock*> vecInTree; // those still in the tree
    std::vector<SWirePlan> vecRemoved;
    std::uint32_t nRandom = 12345u;
    const auto next = [&nRandom](std::size_t nBelow) {
        nRandom = nRandom * 1664525u + 1013904223u;
        return std::size_t(nRandom >> 8) % nBelow;
    };
    const std::vector<SWirePlan>& vecWire = diagram.diagram.vecWire;
    const auto edit = [&] {
        const std::size_t nKind = next(4);
        if (nKind == 0) {
            vecExtra.push_back(addEdit(tree, EEdit::WiredBlock, diagram, vecExtra.size()));
            vecInTree.push_back(vecExtra.back().get());
        } else if (nKind == 1 && !vecInTree.empty()) {
            const std::size_t n = next(vecInTree.size());
            tree.RemoveNode(vecInTree[n]);
            vecInTree[n] = vecInTree.back();
            vecInTree.pop_back();
        } else if (nKind == 2 && !vecRemoved.empty()) {
            const SWirePlan wire = vecRemoved.back();
            vecRemoved.pop_back();
            tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
            setPorts(host.block(wire.nDst), 1);
        } else {
            const SWirePlan& wire = vecWire[next(vecWire.size())];
            if (tree.RemoveConnection(host.block(wire.nDst), wire.nInPort)) {
                vecRemoved.push_back(wire);
                setPorts(host.block(wire.nDst), -1);
            }
        }
    };
    bool bOk = tree.CheckConnection(setErr);
    edit();
    bOk = tree.CheckConnection(setErr) && bOk;
    CByTurns byTurns;
    for (auto _ : state) {
        byTurns.turn(
            [&] {
                edit();
                bOk = tree.CheckConnection(setErr) && bOk;
            },
            [&] { bOk = tree.CheckConnection(setErr) && bOk; });
    }
    // Put back what the edits took, so that the next run finds the diagram as built.
    for (const SWirePlan& wire : vecRemoved)
        setPorts(host.block(wire.nDst), 1);
    if (!bOk)
        state.SkipWithError("the diagram was refused");
    byTurns.report(state, "edit_check_ms", "repeated_ms");
}

// The removal call alone, without a check: a wire taken out, then put back
// untimed; the median and the 99th percentile of the single calls.
void runRemoveCallAlone(benchmark::State& state, const std::string& strKey, const FMake& make, ERemove eRemove)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    const CDiagramHost& host = *diagram.pHost;
    CTree tree(*CTree::instance());
    const std::vector<SWirePlan>& vecWire = diagram.diagram.vecWire;
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    using FClock = std::chrono::steady_clock;
    std::vector<double> vecNs;
    vecNs.reserve(std::size_t(state.max_iterations));
    std::size_t nEdit = 0;
    for (auto _ : state) {
        const SWirePlan& wire = vecWire[(nEdit++ * 7919u) % vecWire.size()];
        if (eRemove == ERemove::Wire) {
            const auto t0 = FClock::now();
            tree.RemoveConnection(host.block(wire.nDst), wire.nInPort);
            const auto t1 = FClock::now();
            vecNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            tree.AddConnnection(host.block(wire.nDst), host.block(wire.nSrc), wire.nInPort, wire.nOutPort);
        } else {
            vecExtra.push_back(addEdit(tree, EEdit::WiredBlock, diagram, nEdit));
            const auto t0 = FClock::now();
            tree.RemoveNode(vecExtra.back().get());
            const auto t1 = FClock::now();
            vecNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            vecExtra.pop_back();
        }
    }
    std::sort(vecNs.begin(), vecNs.end());
    state.counters["median_us"] = vecNs[vecNs.size() / 2] / 1000.0;
    state.counters["p99_us"] = vecNs[vecNs.size() * 99 / 100] / 1000.0;
    state.counters["max_us"] = vecNs.back() / 1000.0;
}

// What a tree holds after many cycles of an output block added, wired and
// removed, against a tree built afresh with the same diagram; both checked.
void runMemoryAfterCycles(benchmark::State& state, const std::string& strKey, const FMake& make)
{
    const SBuilt& diagram = built(strKey, int(state.range(0)), make);
    const CDiagramHost& host = *diagram.pHost;
    const int nCycles = int(state.range(1));
    std::size_t nEdited = 0;
    std::size_t nFresh = 0;
    for (auto _ : state) {
        CBlock extra;
        extra.setBlockType(QStringLiteral("output"));
        extra.setProperty("OutputKeyId", QStringLiteral("AO-x"));
        extra.setInPortSize(1);
        QSet<CBlock*> setErr;
        std::size_t n0 = MemoryCounter::live();
        {
            CTree tree(*CTree::instance());
            tree.Init();
            host.build(tree);
            tree.CheckConnection(setErr);
            nFresh = MemoryCounter::live() - n0;
        }
        n0 = MemoryCounter::live();
        CTree tree(*CTree::instance());
        tree.Init();
        host.build(tree);
        tree.CheckConnection(setErr);
        const int nBlocks = int(diagram.diagram.vecBlock.size());
        for (int c = 0; c < nCycles; ++c) {
            tree.AddNode(&extra);
            tree.AddConnnection(&extra, host.block(int((std::size_t(c) * 7919u) % std::size_t(nBlocks))), 0, 0);
            tree.RemoveNode(&extra);
        }
        tree.CheckConnection(setErr);
        nEdited = MemoryCounter::live() - n0;
    }
    state.counters["fresh_MiB"] = double(nFresh) / 1048576.0;
    state.counters["edited_MiB"] = double(nEdited) / 1048576.0;
    state.counters["ratio"] = double(nEdited) / double(nFresh);
}

SDiagram controlPlant(int nBlocks)
{
    return makeControlPlant(nBlocks, 10, 7u);
}

// Generated families of the dense shapes, each diagram checked once on a
// fresh tree and walked by the plain path-mark walk: how many the check
// refuses that the plain walk levels within 0.5 s (to be none), how many
// levels differ (none), and the slowest check against its bound of about a
// second (to stay within 1.1 s), in CPU time.
void runFamilySweep(benchmark::State& state, const FMake& make, int nCount)
{
    // The check's own CPU time: the machine is shared, and the bound is of work.
    const auto cpu = [] {
        timespec at{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
        return double(at.tv_sec) + 1e-9 * double(at.tv_nsec);
    };
    int nRefused = 0;
    int nRefusedQuick = 0;
    int nDiffering = 0;
    double nSlowest = 0;
    double nSlowestPlain = 0;
    QSet<CBlock*> setErr;
    for (auto _ : state) {
        for (int n = 0; n < nCount; ++n) {
            const SDiagram diagram = make(n);
            const CDiagramHost host(diagram);
            CTree::destoryInstance();
            host.build(*CTree::instance());
            const double t0 = cpu();
            const bool bOk = CTree::instance()->CheckConnection(setErr);
            const double t1 = cpu();
            // Past 10^8 visits the plain walk takes longer than 0.5 s.
            CPlainWalk plain(diagram);
            const bool bPlain = plain.run(100000000);
            const double t2 = cpu();
            const double nCheck = t1 - t0;
            const double nPlain = t2 - t1;
            nSlowest = std::max(nSlowest, nCheck);
            nSlowestPlain = std::max(nSlowestPlain, bPlain ? nPlain : 0.0);
            nRefused += bOk ? 0 : 1;
            nRefusedQuick += !bOk && bPlain && nPlain <= 0.5 ? 1 : 0;
            for (std::size_t b = 0; bOk && bPlain && b < host.size(); ++b)
                if (host.block(int(b))->getLevelInTree() != plain.levels()[b]) {
                    ++nDiffering;
                    break;
                }
        }
    }
    CTree::destoryInstance();
    if (nRefusedQuick > 0 || nDiffering > 0)
        state.SkipWithError("a diagram was refused that the plain walk levels quickly, or levelled otherwise");
    state.counters["diagrams"] = nCount;
    state.counters["refused"] = nRefused;
    state.counters["refused_plain_quick"] = nRefusedQuick;
    state.counters["differing"] = nDiffering;
    state.counters["slowest_check_s"] = nSlowest;
    state.counters["slowest_plain_s"] = nSlowestPlain;
}

void registerFamilySweep(const char* pName, FMake make, int nCount)
{
    benchmark::RegisterBenchmark((std::string("FamilySweep/") + pName).c_str(),
        [=](benchmark::State& state) { runFamilySweep(state, make, nCount); })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

// The shapes of process-control applications that a walk over states must
// answer, each at its full size: first check after building, fresh tree.
void registerFirstCheck(const char* pName, FMake make, const std::vector<int64_t>& vecSizes)
{
    auto* p = benchmark::RegisterBenchmark(
        (std::string("FirstCheck/") + pName).c_str(), [=](benchmark::State& state) { runFirstCheck(state, make); });
    for (const int64_t nSize : vecSizes)
        p->Arg(nSize);
    p->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<int64_t> vecSizes = {1000, 2000, 4000, 8000, 10000, 16000};
    registerFamily("chain", bound<makeChain>, vecSizes, {125, 250, 500});
    registerFamily("dag", bound<dag>, vecSizes, {});
    registerFamily("dag_by_block", bound<dagByBlock>, vecSizes, {});
    registerFamily("fan", bound<fan>, vecSizes, {250, 500, 1000});
    registerFamily("loops", bound<loops>, vecSizes, {});
    registerFamily("diamonds", bound<diamonds>, {31, 37, 43, 1000, 3001, 10000}, {31, 37, 43});
    registerFamily("diamonds_below_loop", bound<diamondsBelowLoop>, {32, 38, 44, 1001, 2000, 3002}, {32, 38, 44});

    // Building alone, with its growth; building and the first check, timed
    // three times each.
    struct SBuild
    {
        const char* pName;
        FMake make;
        bool bCheck;
        std::vector<int64_t> vecSizes;
    };
    const SBuild builds[] = {{"Build/dag", bound<dag>, false, {10000, 30000, 100000}},
        {"Build/dag_by_block", bound<dagByBlock>, false, {10000, 30000, 100000}},
        {"BuildAndCheck/dag_by_block", bound<dagByBlock>, true, {1000000}},
        {"BuildAndCheck/dag", bound<dag>, true, {100000, 1000000}}};
    for (const SBuild& build : builds) {
        auto* pBuild = benchmark::RegisterBenchmark(
            build.pName, [=](benchmark::State& state) { runBuild(state, build.make, build.bCheck); });
        for (const int64_t nSize : build.vecSizes)
            pBuild->Arg(nSize);
        pBuild->Unit(benchmark::kMillisecond);
        if (build.bCheck)
            pBuild->Iterations(3);
        else
            pBuild->Complexity(benchmark::oAuto);
    }

    registerFeedback("pairs_below_cycle", bound<pairsBelowCycle>, {12, 28, 1000}, {12, 16});
    registerFeedback("cascaded_split_merge", bound<cascadedSplitMerge>, {12, 28, 1000}, {12, 16});
    registerFeedback("cascaded_loops", bound<cascadedLoops>, {1000, 25000}, {1000, 25000});
    registerFeedback("loop_every_50", bound<loopEvery50>, {250, 1000}, {250});
    registerFeedback("loop_every_200", bound<loopEvery200>, {10000}, {});
    registerFeedback("coupled_plant", bound<coupledPlant>, {500, 2000}, {500, 2000});
    registerFeedback("dense_region_below_pairs", bound<denseRegion>, {4, 20}, {4});
    // Dense feedback: exact within the budget, or refused within it.
    registerFeedback("complete_group", bound<completeGroup>, {13, 14, 16, 20, 30}, {});
    registerFeedback("grid", bound<grid>, {5, 6, 7, 8, 12}, {});
    registerFeedback("mimo_plant", bound<mimo>, {9, 10}, {});
    registerFeedback("chained_loops_below_pairs", bound<chainedLoopsBelowPairs>, {60, 70}, {});
    registerFeedback("ring_below_pairs", bound<ringBelowPairs>, {64, 65}, {});

    registerFirstCheck("four_block_loops_feeding_body",
        binding([](int nBody) { return makeLoopsFeedingBody(50, 4, nBody, 7u); }), {1000});
    registerFirstCheck("two_block_loops_feeding_body",
        binding([](int nBody) { return makeLoopsFeedingBody(30, 2, nBody, 7u); }), {10000});
    registerFirstCheck("hundred_loops_feeding_body",
        binding([](int nBody) { return makeLoopsFeedingBody(100, 3, nBody, 7u); }), {1000});
    registerFirstCheck(
        "loops_above_chain", binding([](int nChain) { return makeLoopsAboveChain(10, nChain); }), {50000});
    registerFirstCheck(
        "loop_above_chain", binding([](int nChain) { return makeLoopsAboveChain(1, nChain); }), {1000000});
    registerFirstCheck("complete_group_above_chain",
        binding([](int nChain) { return makeCompleteGroupAndChain(12, nChain, true); }), {100000});
    registerFirstCheck("complete_group_below_chain",
        binding([](int nChain) { return makeCompleteGroupAndChain(12, nChain, false); }), {100000});
    registerFirstCheck("ring_below_pairs", bound<ringBelowPairs>, {128, 129});
    registerFirstCheck("ring_below_14_pairs", binding([](int nRing) { return makeRingBelowPairs(nRing, 14); }), {2000});
    registerFirstCheck("coupled_plant", bound<coupledPlant>, {128, 129});
    registerFirstCheck("coupled_plant_read_every_2",
        binding([](int nBlocks) { return makeCoupledPlantReadEvery(nBlocks, 2); }), {129});
    registerFirstCheck("coupled_plant_read_every_2_below_20_pairs",
        [](int nBlocks) {
            SDiagram diagram = makeCoupledPlantReadEvery(nBlocks, 2);
            appendPairsBelow(diagram, int(diagram.vecBlock.size()) - 1, 20);
            bindPoints(diagram);
            return diagram;
        },
        {128, 129});
    registerFirstCheck("chained_loops_below_pairs", bound<chainedLoopsBelowPairs>, {126, 127, 129, 200});
    registerFirstCheck("complete_groups_side_by_side",
        binding([](int nGroups) { return makeCompleteGroupsSideBySide(nGroups, 12); }), {10, 20});
    registerFirstCheck("mimo_plant", bound<mimo>, {9, 10});
    registerFirstCheck("ring_of_180_entered_17_ways_beside_11_rings_of_55",
        binding([](int nPairs) { return makeRingEnteredBesideRings(180, 17, nPairs, 11, 55); }), {12});
    registerFirstCheck(
        "grid_with_diagonals", binding([](int nDiagonals) { return makeGridWithDiagonals(6, nDiagonals); }), {1});
    registerFirstCheck("cascaded_loops_above_10_pairs",
        [](int nStages) {
            SDiagram diagram = makeCascadedLoops(nStages, false);
            appendPairsBelow(diagram, int(diagram.vecBlock.size()) - 1, 10);
            bindPoints(diagram);
            return diagram;
        },
        {200});
    // Refused, within the bounds: what no budget counted before.
    registerFirstCheck("loops_fanned_into_body",
        binding([](int nBody) { return makeLoopsFeedingBody(127, 2, nBody, 7u); }), {1000000});
    registerFirstCheck("complete_group_repeated_wires",
        binding([](int nRepeat) { return makeCompleteGroupRepeated(16, nRepeat); }), {12});
    registerFirstCheck(
        "ring_through_complete_core", binding([](int nRing) { return makeRingThroughCore(nRing, 16); }), {128, 129});

    // Never refused where a plain walk is quick: rings of 250-300 below 14
    // pairs, MIMO couplings of 45-100 blocks, loops fanned into one block
    // (apart or chained), chained loops below pairs, loops feeding bodies of
    // up to 10,000 blocks.
    registerFamilySweep("rings_below_14_pairs", binding([](int n) { return makeRingBelowPairs(250 + n, 14); }), 51);
    registerFamilySweep(
        "mimo_couplings", binding([](int n) { return makeMimoCoupling(9, 9 + n, 1000u + std::uint32_t(n)); }), 56);
    registerFamilySweep(
        "mimo_couplings_10", binding([](int n) { return makeMimoCoupling(10, 5 * n, 2000u + std::uint32_t(n)); }), 19);
    registerFamilySweep("loops_fanned_into_one_block",
        binding([](int n) { return makeLoopsFannedIntoBlock(5 + n, n % 2 == 1, n % 21); }), 60);
    registerFamilySweep(
        "chained_loops_below_pairs", binding([](int n) { return makeChainedLoopsBelowPairs(20 + 10 * n, 20); }), 19);
    registerFamilySweep("loops_feeding_bodies", binding([](int n) {
        return makeLoopsFeedingBody(2 + (n * 13) % 150, 2 + n % 3, 10 + (n * 499) % 10000, std::uint32_t(n));
    }),
        40);

    benchmark::RegisterBenchmark("FirstCheckAgainstPlainWalk/coupled_plant",
        [](benchmark::State& state) { runFirstCheckAgainstPlainWalk(state, bound<coupledPlant>); })
        ->Arg(2000)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);

    // The check against what any check must do (the contract floor), by turns.
    const std::pair<EEdit, const char*> edits[] = {{EEdit::None, "ContractFloorRepeated/"},
        {EEdit::LoneBlock, "ContractFloorAfterEdit/"}, {EEdit::WiredBlock, "ContractFloorAfterWiredEdit/"}};
    // Each family: how the floor finds its levels (the acyclic plant by a
    // longest-path pass, the diagrams with loops by the plain walk), its
    // sizes, its iterations when repeated and after an edit.
    struct SContractFamily
    {
        const char* pFamily;
        FMake make;
        CContractFloor::ELevels eLevels;
        std::vector<int64_t> vecSizes;
        int64_t nRepeated;
        int64_t nAfterEdit;
    };
    const SContractFamily families[] = {
        {"plant", plant, CContractFloor::ELevels::Kahn, {10000, 100000, 1000000}, 100, 20},
        {"cascaded_loops", bound<cascadedLoops>, CContractFloor::ELevels::PlainWalk, {25000}, 100, 20},
        {"coupled_plant", bound<coupledPlant>, CContractFloor::ELevels::PlainWalk, {2000}, 20, 5}};
    for (const auto& edit : edits) {
        const EEdit eEdit = edit.first;
        const bool bEdit = eEdit != EEdit::None;
        for (const SContractFamily& family : families) {
            auto* pRatio = benchmark::RegisterBenchmark(
                (edit.second + std::string(family.pFamily)).c_str(), [=](benchmark::State& state) {
                    runContractRatio(state, eEdit, family.pFamily, family.make, family.eLevels);
                });
            for (const int64_t nSize : family.vecSizes)
                pRatio->Arg(nSize);
            pRatio->Iterations(bEdit ? family.nAfterEdit : family.nRepeated)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("KeptMemory/plant", [](benchmark::State& state) { runKeptMemory(state, plant); })
        ->Arg(100000)
        ->Arg(1000000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "EditsAgainstRepeated/plant", [](benchmark::State& state) { runEditsAgainstRepeated(state, "plant", plant); })
        ->Arg(100000)
        ->Iterations(1000)
        ->Unit(benchmark::kMillisecond);

    // The dataflow order against its floor, by turns: plant-like diagrams,
    // and control plants with 10 loops each closed through a unit delay.
    for (const bool bWired : {false, true}) {
        const std::string strRoute = bWired ? "DataflowFirstAfterWire/" : "DataflowRepeated/";
        benchmark::RegisterBenchmark((strRoute + "plant").c_str(),
            [=](benchmark::State& state) { runDataflowRatio(state, bWired, "plant", plant); })
            ->Arg(100000)
            ->Arg(1000000)
            ->Iterations(bWired ? 20 : 100)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((strRoute + "control_plant").c_str(),
            [=](benchmark::State& state) { runDataflowRatio(state, bWired, "control_plant", controlPlant); })
            ->Arg(200)
            ->Arg(700)
            ->Arg(1000)
            ->Arg(20000)
            ->Iterations(bWired ? 200 : 1000)
            ->Unit(benchmark::kMillisecond);
    }

    // Edits and copies on the two 30,000-wire acyclic families.
    for (const auto& family : {std::make_pair("dag", bound<dag>), std::make_pair("dag_by_block", bound<dagByBlock>)}) {
        const std::string strName = family.first;
        const auto make = family.second;
        auto* pEdit = benchmark::RegisterBenchmark(("FirstAfterEdit/" + strName).c_str(),
            [=](benchmark::State& state) { runFirstAfterEdit(state, strName, make); });
        auto* pCopy = benchmark::RegisterBenchmark(
            ("FirstOfCopy/" + strName).c_str(), [=](benchmark::State& state) { runFirstOfCopy(state, strName, make); });
        for (const int64_t nSize : vecSizes) {
            pEdit->Arg(nSize);
            pCopy->Arg(nSize);
        }
        for (auto* p : {pEdit, pCopy})
            p->Unit(benchmark::kMicrosecond)->Iterations(200)->Complexity(benchmark::oAuto);
        for (const bool bEdit : {false, true})
            benchmark::RegisterBenchmark(((bEdit ? "RatioAfterEdit/" : "RatioRepeated/") + strName).c_str(),
                [=](benchmark::State& state) { runRatio(state, bEdit, strName, make); })
                ->Arg(10000)
                ->Iterations(300)
                ->Unit(benchmark::kMicrosecond);
    }

    // Removing, each removal followed by its check, against a repeated check:
    // a wire or a block of a plant, a wire on a loop.
    struct SRemoval
    {
        const char* pWhat; // the name is "Remove", this, the order, "/", the family
        const char* pFamily;
        FMake make;
        ERemove eRemove;
        bool bInLoop;
        std::vector<int64_t> vecSizes;
        int64_t nIterations;
    };
    const SRemoval removals[] = {{"Wire", "plant", plant, ERemove::Wire, false, {100000, 1000000}, 20},
        {"Block", "plant", plant, ERemove::Block, false, {100000, 1000000}, 20},
        {"LoopWire", "cascaded_loops", bound<cascadedLoops>, ERemove::Wire, true, {25000}, 20},
        {"LoopWire", "coupled_plant", bound<coupledPlant>, ERemove::Wire, true, {2000}, 5}};
    for (const bool bDataflow : {false, true}) {
        const std::string strOrder = bDataflow ? "Dataflow" : "Walk";
        for (const SRemoval& removal : removals) {
            auto* pRemove = benchmark::RegisterBenchmark(
                ("Remove" + std::string(removal.pWhat) + strOrder + "/" + removal.pFamily).c_str(),
                [=](benchmark::State& state) {
                    runRemoveAgainstRepeated(
                        state, removal.pFamily, removal.make, removal.eRemove, removal.bInLoop, bDataflow);
                });
            for (const int64_t nSize : removal.vecSizes)
                pRemove->Arg(nSize);
            pRemove->Iterations(removal.nIterations)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("MixedEditsAgainstRepeated/plant",
        [](benchmark::State& state) { runMixedEditsAgainstRepeated(state, "plant", plant); })
        ->Arg(100000)
        ->Iterations(1000)
        ->Unit(benchmark::kMillisecond);
    for (const auto& what : {std::make_pair(ERemove::Wire, "Wire"), std::make_pair(ERemove::Block, "Block")}) {
        const ERemove eRemove = what.first;
        benchmark::RegisterBenchmark(("RemoveCallAlone" + std::string(what.second) + "/plant").c_str(),
            [=](benchmark::State& state) { runRemoveCallAlone(state, "plant", plant, eRemove); })
            ->Arg(1000000)
            ->Iterations(100000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(
        "MemoryAfterCycles/plant", [](benchmark::State& state) { runMemoryAfterCycles(state, "plant", plant); })
        ->Args({100000, 1000000})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CTree::destoryInstance();
    return 0;
}
