// SPDX-License-Identifier: BSD-3-Clause
// The sequence after a dataflow check: what the sequence, stage widths and
// level wires add to the check that came before them, and how close the
// list schedule for P cores comes to its lower bound (against stages run
// with a barrier between levels), with what it costs beside a check. Each
// pair of times is taken by turns in one process.
#include "CBlock.h"
#include "CTree.h"
#include "DiagramHost.h"
#include "Generators.h"
#include "LoadedDiagram.h"

#include <QSet>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using FClock = std::chrono::steady_clock;

// One diagram at a time; its delaying blocks named.
const SLoaded& loaded(const std::string& strKey, int nSize)
{
    return ::loaded(
        strKey, nSize, [&](int n) { return strKey == "plant" ? makePlant(n, 7u) : makeControlPlant(n, 10, 7u); });
}

// By turns: an edit, the check, then the sequence with its stages and level
// wires. Each turn adds a block; bAnew: and a wire from an early block into
// one levelled before (a new input on an old block), so the check makes its
// order anew; otherwise the new block is fed by block 0, and the check takes
// it into the order it kept.
void runOverhead(benchmark::State& state, bool bAnew)
{
    const SLoaded& diagram = loaded("plant", int(state.range(0)));
    CTree tree(*CTree::instance());
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    QSet<CBlock*> setErr;
    bool bOk = tree.CheckDataflow(setErr);
    // The sequence of the first check, made whole before the turns: they
    // time what each edit adds (the whole pass is the "anew" row's).
    bOk = !tree.getSequence().isEmpty() && bOk;
    FClock::duration check{}, sequence{};
    std::size_t nBlocks = 0;
    const int nTarget = int(diagram.diagram.vecBlock.size()) / 2;
    for (auto _ : state) {
        vecExtra.push_back(std::make_unique<CBlock>());
        CBlock* pExtra = vecExtra.back().get();
        tree.AddNode(pExtra);
        if (bAnew) {
            CBlock* pTarget = diagram.pHost->block(nTarget);
            tree.AddConnnection(pTarget, diagram.pHost->block(int(vecExtra.size())), 1000 + int(vecExtra.size()), 0);
            pTarget->setInPortSize(pTarget->getInPortSize() + 1);
        } else {
            pExtra->setInPortSize(1);
            tree.AddConnnection(pExtra, diagram.pHost->block(0), 0, 0);
        }
        const auto t0 = FClock::now();
        bOk = tree.CheckDataflow(setErr) && bOk;
        const auto t1 = FClock::now();
        const QVector<CBlock*> vecSequence = tree.getSequence();
        const STreeStages stages = tree.getStages();
        const auto t2 = FClock::now();
        benchmark::DoNotOptimize(stages.vecWidth.data());
        nBlocks = std::size_t(vecSequence.size());
        check += t1 - t0;
        sequence += t2 - t1;
    }
    if (bAnew) {
        CBlock* pTarget = diagram.pHost->block(nTarget);
        pTarget->setInPortSize(pTarget->getInPortSize() - int(vecExtra.size()));
    }
    if (!bOk || nBlocks == 0)
        state.SkipWithError("the diagram was refused");
    state.counters["check_ms"] = ms(check, state);
    state.counters["sequence_ms"] = ms(sequence, state);
    state.counters["ratio"] = ms(sequence, state) / ms(check, state);
    state.counters["blocks"] = double(nBlocks);
}

// By turns: the check, then the schedule for P cores; its length against
// the lower bound, and the length of stages with a barrier between levels
// against the same. bAnew: each turn adds a block and a wire from an early
// block into a new input of a middle one, so that the check makes its
// order anew and the schedule starts from nothing (unit costs); otherwise
// each turn changes a cost, and the check repeats the order it kept.
void runSchedule(benchmark::State& state, bool bAnew)
{
    const SLoaded& diagram = loaded("control_plant", int(state.range(0)));
    const int nCores = int(state.range(1));
    CTree tree(*CTree::instance());
    std::vector<std::unique_ptr<CBlock>> vecExtra;
    vecExtra.reserve(std::size_t(state.max_iterations) + 1);
    const int nTarget = int(diagram.diagram.vecBlock.size()) / 2;
    CBlock* pTarget = diagram.pHost->block(nTarget);
    QSet<CBlock*> setErr;
    FClock::duration check{}, schedule{};
    STreeSchedule result;
    bool bOk = true;
    for (auto _ : state) {
        if (bAnew) {
            vecExtra.push_back(std::make_unique<CBlock>());
            tree.AddNode(vecExtra.back().get());
            tree.AddConnnection(pTarget, diagram.pHost->block(int(vecExtra.size())), 1000 + int(vecExtra.size()), 0);
            pTarget->setInPortSize(pTarget->getInPortSize() + 1);
        } else {
            tree.SetCost(diagram.pHost->block(0), 1);
        }
        const auto t0 = FClock::now();
        bOk = tree.CheckDataflow(setErr) && bOk;
        const auto t1 = FClock::now();
        result = tree.getSchedule(nCores);
        const auto t2 = FClock::now();
        check += t1 - t0;
        schedule += t2 - t1;
    }
    pTarget->setInPortSize(pTarget->getInPortSize() - int(vecExtra.size()));
    if (!bOk || !result.bValid)
        state.SkipWithError("the diagram was refused");
    const STreeStages stages = tree.getStages();
    qint64 nBarrier = 0;
    for (const int nWidth : stages.vecWidth)
        nBarrier += (nWidth + nCores - 1) / nCores;
    state.counters["check_ms"] = ms(check, state);
    state.counters["schedule_ms"] = ms(schedule, state);
    state.counters["cost_ratio"] = ms(schedule, state) / ms(check, state);
    state.counters["length"] = double(result.nLength);
    state.counters["bound"] = double(result.nLowerBound);
    state.counters["quality"] = double(result.nLength) / double(result.nLowerBound);
    state.counters["barrier_quality"] = double(nBarrier) / double(result.nLowerBound);
    state.counters["parallelism"] = double(stages.nWork) / double(stages.vecWidth.size());
}

} // namespace

int main(int argc, char** argv)
{
    for (const bool bAnew : {false, true})
        benchmark::RegisterBenchmark(bAnew ? "SequenceOverhead/plant/anew" : "SequenceOverhead/plant/taken_in",
            [=](benchmark::State& state) { runOverhead(state, bAnew); })
            ->Arg(100000)
            ->Arg(1000000)
            ->Iterations(20)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    for (const bool bAnew : {false, true})
        benchmark::RegisterBenchmark(bAnew ? "Schedule/control_plant/anew" : "Schedule/control_plant/cost_changed",
            [=](benchmark::State& state) { runSchedule(state, bAnew); })
            ->Args({1000, 4})
            ->Args({1000, 8})
            ->Args({20000, 4})
            ->Args({20000, 8})
            ->Iterations(50)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
