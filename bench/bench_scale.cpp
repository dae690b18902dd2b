// SPDX-License-Identifier: BSD-3-Clause
// The first walk check on plants of 100k to 10M blocks with ten
// delayed loops, each on a fresh tree: its time per block at each size
// (linear: to stay near the 100k figure), whether it was refused, the heap
// it adds at its peak, and what the tree keeps per block once checked. Sizes are kept few and iterations short: a 10M
// plant takes some GiB of a shared machine. Times are the check's CPU time.
#include "DiagramHost.h"
#include "Generators.h"
#include "MemoryCounter.h"

#include "CBlock.h"
#include "CTree.h"
#include "TreeFindings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

// This thread's CPU time: on a machine shared with other builds, wall time
// counts their turns too.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void runScaled(benchmark::State& state, SDiagram (*make)(int))
{
    const int nBlocks = int(state.range(0));
    double dMin = std::numeric_limits<double>::max();
    double dMax = 0.0;
    bool bOk = true;
    int nNotComputable = 0;
    std::size_t nTreeBytes = 0;
    std::size_t nPeak = 0;
    std::size_t nBlocksMade = 0;
    std::size_t nWires = 0;
    {
        const SDiagram diagram = make(nBlocks);
        const CDiagramHost host(diagram);
        nBlocksMade = diagram.vecBlock.size();
        nWires = diagram.vecWire.size();
        QSet<CBlock*> setErr;
        for (auto _ : state) {
            state.PauseTiming();
            CTree::destoryInstance();
            const std::size_t n0 = MemoryCounter::live();
            host.build(*CTree::instance());
            MemoryCounter::reset();
            state.ResumeTiming();
            const double d0 = threadSeconds();
            bOk = CTree::instance()->CheckConnection(setErr) && bOk;
            const double d1 = threadSeconds();
            state.PauseTiming();
            nPeak = std::max(nPeak, MemoryCounter::peakSinceReset());
            nTreeBytes = MemoryCounter::live() - n0;
            for (const SCheckFinding& finding : CTree::instance()->getFindings())
                nNotComputable += finding.eKind == SCheckFinding::LevelsNotComputable ? 1 : 0;
            const double dNs = (d1 - d0) * 1e9 / double(nBlocksMade);
            dMin = std::min(dMin, dNs);
            dMax = std::max(dMax, dNs);
            state.ResumeTiming();
        }
        CTree::destoryInstance();
    }
    if (!bOk)
        state.SkipWithError("the plant was refused");
    state.counters["blocks"] = double(nBlocksMade);
    state.counters["wires"] = double(nWires);
    state.counters["ns_per_block_min"] = dMin;
    state.counters["ns_per_block_max"] = dMax;
    state.counters["not_computable"] = nNotComputable;
    state.counters["peak_MiB"] = double(nPeak) / 1048576.0;
    state.counters["tree_B_per_block"] = double(nTreeBytes) / double(nBlocksMade);
    state.counters["wires_per_block"] = double(nWires) / double(nBlocksMade);
}

SDiagram loopedPlant(int nBlocks)
{
    return makeLoopedPlant(nBlocks, 10, 7u);
}

// Every block below the loop is walked (it has a loop upstream), one state each.
SDiagram loopAboveChain(int nBlocks)
{
    SDiagram diagram = makeLoopsAboveChain(1, nBlocks);
    bindPoints(diagram);
    return diagram;
}

} // namespace

BENCHMARK_CAPTURE(runScaled, looped_plant_10_loops, loopedPlant)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Arg(5000000)
    ->Arg(10000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScaled, loop_above_chain, loopAboveChain)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(3000000)
    ->Arg(10000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CTree::destoryInstance();
    return 0;
}
