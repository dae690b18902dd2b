// SPDX-License-Identifier: BSD-3-Clause
// "blockorder diff OLD NEW" beside ordering one version, by turns in one
// process: each turn reads and orders the new version and writes its table
// (what a run costs), then reads and orders both versions, compares them
// and writes the difference. The new version is the old one with a block
// appended, fed by block 0.
#include "Diagram.h"
#include "Generators.h"
#include "format/DiffFormat.h"
#include "format/ResultFormat.h"
#include "order/OrderDiff.h"
#include "read/DiagramReader.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using FClock = std::chrono::steady_clock;

void runDiff(benchmark::State& state)
{
    SDiagram diagram = makePlant(int(state.range(0)), 7u);
    const QByteArray baOld = diagramFile(diagram);
    const int nNew = diagram.addBlock(QStringLiteral("new block"), 1);
    diagram.wire(0, nNew, 0);
    const QByteArray baNew = diagramFile(diagram);
    FClock::duration one{}, diff{};
    bool bOk = true;
    std::size_t nChanged = 0;
    for (auto _ : state) {
        const auto t0 = FClock::now();
        {
            CDiagramReader reader;
            bOk = reader.read(baNew, QStringLiteral("new")) && bOk;
            const SOrderResult result = orderDiagram(reader.diagram());
            benchmark::DoNotOptimize(formatTable(reader.diagram(), result).size());
            bOk = result.bOk && bOk;
        }
        const auto t1 = FClock::now();
        {
            CDiagramReader oldReader, newReader;
            bOk = oldReader.read(baOld, QStringLiteral("old")) && newReader.read(baNew, QStringLiteral("new")) && bOk;
            const SOrderResult oldResult = orderDiagram(oldReader.diagram());
            const SOrderResult newResult = orderDiagram(newReader.diagram());
            const SOrderDiff result = diffOrders(oldReader.diagram(), oldResult, newReader.diagram(), newResult);
            benchmark::DoNotOptimize(
                formatDiffTable(oldReader.diagram(), oldResult, newReader.diagram(), newResult, result).size());
            nChanged = result.vecChanged.size() + result.vecAdded.size();
        }
        const auto t2 = FClock::now();
        one += t1 - t0;
        diff += t2 - t1;
    }
    if (!bOk)
        state.SkipWithError("a version was refused");
    const auto ms = [&](FClock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["order_one_ms"] = ms(one);
    state.counters["diff_ms"] = ms(diff);
    state.counters["ratio"] = ms(diff) / ms(one);
    state.counters["told"] = double(nChanged);
}

} // namespace

BENCHMARK(runDiff)
    ->Name("DiffByTurns/plant")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
