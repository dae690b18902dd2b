// SPDX-License-Identifier: BSD-3-Clause
// The picture of the command-line host (laid out in its child process)
// beside Graphviz's dot program on the very same graph: a chain, a
// plant-like diagram and a deep plant whose wires span many levels.
#include "DiagramHost.h"
#include "Generators.h"

#include "format/ResultFormat.h"
#include "order/OrderResult.h"
#include "read/DiagramReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <map>

namespace {

enum EKind { kChain, kPlant, kDeep };

// A generated diagram as the tool reads it: the same file the tool is given.
QByteArray diagramFile(EKind eKind, int nBlocks)
{
    SDiagram diagram = eKind == kChain ? makeChain(nBlocks)
        : eKind == kPlant              ? makePlant(nBlocks, 7u)
                                       : makeDeepPlant(nBlocks, 200, 7u);
    if (eKind == kChain)
        bindPoints(diagram);
    return diagramFile(diagram);
}

struct SCase
{
    CDiagramReader reader;
    SOrderResult result;
};

SCase& diagramCase(EKind eKind, int nBlocks)
{
    static std::map<std::pair<int, int>, SCase> s_mapCase;
    const auto key = std::make_pair(int(eKind), nBlocks);
    auto it = s_mapCase.find(key);
    if (it == s_mapCase.end()) {
        it = s_mapCase.emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()).first;
        it->second.reader.read(diagramFile(eKind, nBlocks), QStringLiteral("bench"));
        it->second.result = orderDiagram(it->second.reader.diagram());
    }
    return it->second;
}

void toolPicture(benchmark::State& state)
{
    SCase& diagramCaseRef = diagramCase(EKind(state.range(0)), int(state.range(1)));
    SLayoutLimits limits;
    limits.dSeconds = 120;
    for (auto _ : state) {
        QByteArray baSvg;
        QString strError;
        if (!formatSvg(diagramCaseRef.reader.diagram(), diagramCaseRef.result, limits, &baSvg, &strError))
            state.SkipWithError(strError.toUtf8().constData());
        benchmark::DoNotOptimize(baSvg.size());
    }
}

// Graphviz's own program on the graph of --format dot, as another tool would run it.
void dotProgram(benchmark::State& state)
{
    SCase& diagramCaseRef = diagramCase(EKind(state.range(0)), int(state.range(1)));
    const QByteArray baDot = formatDot(diagramCaseRef.reader.diagram(), diagramCaseRef.result);
    const QString strDot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (strDot.isEmpty()) {
        state.SkipWithError("no dot program");
        return;
    }
    for (auto _ : state) {
        QProcess dot;
        dot.start(strDot, {QStringLiteral("-Tsvg")});
        dot.write(baDot);
        dot.closeWriteChannel();
        if (!dot.waitForFinished(120000) || dot.exitCode() != 0)
            state.SkipWithError("dot failed");
        benchmark::DoNotOptimize(dot.readAllStandardOutput().size());
    }
}

void cases(benchmark::internal::Benchmark* pBench)
{
    pBench->ArgNames({"kind", "blocks"})->Args({kChain, 1000})->Args({kPlant, 500})->Args({kDeep, 500});
    pBench->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
}

} // namespace

BENCHMARK(toolPicture)->Apply(cases);
BENCHMARK(dotProgram)->Apply(cases);

BENCHMARK_MAIN();
