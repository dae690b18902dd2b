// SPDX-License-Identifier: BSD-3-Clause
// The command-line host on generated diagram files, beside the JSON parser
// alone with a handler that does nothing: read, order and write the table,
// each and all together; and the check alone on a given file, for the
// comparison with the Python module (bench/bench_python.py).
#include "DiagramHost.h"
#include "Generators.h"

#include "format/ResultFormat.h"
#include "order/OrderResult.h"
#include "read/DiagramReader.h"
#include "read/SaxIgnoreAll.h"

#include <CBlock.h>
#include <CTree.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

// A plant-like diagram (makePlant) as a diagram file.
QByteArray diagramFile(int nBlocks)
{
    const SDiagram diagram = makePlant(nBlocks, 7u);
    return diagramFile(diagram);
}

const QByteArray& file(int nBlocks)
{
    static std::map<int, QByteArray> s_mapFile;
    QByteArray& baFile = s_mapFile[nBlocks];
    if (baFile.isEmpty())
        baFile = diagramFile(nBlocks);
    return baFile;
}

void setCounters(benchmark::State& state, const QByteArray& baFile)
{
    state.counters["MB"] = double(baFile.size()) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * baFile.size());
}

void parserAlone(benchmark::State& state)
{
    const QByteArray& baFile = file(int(state.range(0)));
    blockorder::SSaxIgnoreAll handler;
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::sax_parse(baFile.constBegin(), baFile.constEnd(), &handler));
    setCounters(state, baFile);
}

void readerAlone(benchmark::State& state)
{
    const QByteArray& baFile = file(int(state.range(0)));
    for (auto _ : state) {
        CDiagramReader reader;
        if (!reader.read(baFile, QStringLiteral("bench")))
            state.SkipWithError("refused");
    }
    setCounters(state, baFile);
}

void orderAlone(benchmark::State& state)
{
    const QByteArray& baFile = file(int(state.range(0)));
    CDiagramReader reader;
    reader.read(baFile, QStringLiteral("bench"));
    for (auto _ : state)
        benchmark::DoNotOptimize(orderDiagram(reader.diagram()).bOk);
}

void tableAlone(benchmark::State& state)
{
    const QByteArray& baFile = file(int(state.range(0)));
    CDiagramReader reader;
    reader.read(baFile, QStringLiteral("bench"));
    const SOrderResult result = orderDiagram(reader.diagram());
    for (auto _ : state)
        benchmark::DoNotOptimize(formatTable(reader.diagram(), result).size());
}

void endToEnd(benchmark::State& state)
{
    const QByteArray& baFile = file(int(state.range(0)));
    for (auto _ : state) {
        CDiagramReader reader;
        if (!reader.read(baFile, QStringLiteral("bench")))
            state.SkipWithError("refused");
        const SOrderResult result = orderDiagram(reader.diagram());
        benchmark::DoNotOptimize(formatTable(reader.diagram(), result).size());
    }
    setCounters(state, baFile);
}

// The thread's CPU time: a share of a machine that others load too is
// timed by what the run itself spent.
struct SThreadClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<SThreadClock, duration>;
    static time_point now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return time_point(duration(std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec));
    }
};

// The whole run in-process (read, order, the table) and the parser alone
// with a handler that does nothing, timed by turns in one loop, so that
// their ratio holds however the machine's load drifts.
void wholeRunByTurns(benchmark::State& state)
{
    const QByteArray& baFile = file(int(state.range(0)));
    blockorder::SSaxIgnoreAll handler;
    using FClock = SThreadClock;
    FClock::duration parse{};
    FClock::duration whole{};
    FClock::duration aPart[3]{}; // read, order, table
    for (auto _ : state) {
        const auto t0 = FClock::now();
        benchmark::DoNotOptimize(nlohmann::json::sax_parse(baFile.constBegin(), baFile.constEnd(), &handler));
        const auto t1 = FClock::now();
        {
            CDiagramReader reader;
            if (!reader.read(baFile, QStringLiteral("bench")))
                state.SkipWithError("refused");
            const auto tRead = FClock::now();
            const SOrderResult result = orderDiagram(reader.diagram());
            const auto tOrder = FClock::now();
            benchmark::DoNotOptimize(formatTable(reader.diagram(), result).size());
            const auto tTable = FClock::now();
            aPart[0] += tRead - t1;
            aPart[1] += tOrder - tRead;
            aPart[2] += tTable - tOrder;
        }
        const auto t2 = FClock::now();
        parse += t1 - t0;
        whole += t2 - t1;
    }
    const auto ms = [&](FClock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["parse_ms"] = ms(parse);
    state.counters["whole_ms"] = ms(whole);
    state.counters["ratio"] = ms(whole) / ms(parse);
    state.counters["read_ms"] = ms(aPart[0]);
    state.counters["order_ms"] = ms(aPart[1]);
    state.counters["table_ms"] = ms(aPart[2]);
}

double minimum(const std::vector<double>& vec)
{
    return *std::min_element(vec.begin(), vec.end());
}
double maximum(const std::vector<double>& vec)
{
    return *std::max_element(vec.begin(), vec.end());
}
// The check alone on the diagram file that BLOCKORDER_BENCH_DIAGRAM names,
// its blocks made with every property of the file, as bench/bench_python.py
// builds the same file's Tree from Python: the C++ side of that comparison.
struct SBuiltTree
{
    std::vector<std::unique_ptr<CBlock>> vecBlock;
    std::unique_ptr<CTree> pTree;
};

// Texts copied, not shared with the reader's, and each block added as it is
// made: a host's blocks hold their own texts, as the Python side's do.
QString ownCopy(const QString& strText)
{
    return QString(strText.constData(), strText.size());
}

SBuiltTree buildTree(const SToolDiagram& diagram)
{
    SBuiltTree built;
    built.pTree = std::make_unique<CTree>(*CTree::instance());
    built.pTree->Init();
    for (const SToolBlock& source : diagram.vecBlock) {
        auto pBlock = std::make_unique<CBlock>();
        pBlock->setBlockType(ownCopy(source.strType));
        pBlock->setCustomShowName(ownCopy(source.strName));
        pBlock->setInPortSize(source.nInPorts);
        for (auto it = source.mapProperties.constBegin(); it != source.mapProperties.constEnd(); ++it)
            pBlock->setProperty(it.key().toUtf8().constData(),
                it.value().userType() == QMetaType::QString ? QVariant(ownCopy(it.value().toString())) : it.value());
        built.pTree->AddNode(pBlock.get());
        built.vecBlock.push_back(std::move(pBlock));
    }
    for (const SToolWire& wire : diagram.vecWire)
        built.pTree->AddConnnection(built.vecBlock[std::size_t(wire.nTo)].get(),
            built.vecBlock[std::size_t(wire.nFrom)].get(), wire.nInPort, wire.nOutPort);
    return built;
}

const SToolDiagram& fileDiagram()
{
    static CDiagramReader* const s_pReader = [] {
        auto* pReader = new CDiagramReader;
        QFile file(QFile::decodeName(qgetenv("BLOCKORDER_BENCH_DIAGRAM")));
        if (!file.open(QIODevice::ReadOnly) || !pReader->read(file.readAll(), file.fileName()))
            qFatal("cannot read the diagram that BLOCKORDER_BENCH_DIAGRAM names");
        return pReader;
    }();
    return s_pReader->diagram();
}

void fileCheckFirst(benchmark::State& state)
{
    // Once untimed and kept: the heap has grown as in a process that has
    // checked before, as the Python side's has, and this tree takes the
    // holes that reading left, so that the blocks measured lie together.
    const SBuiltTree filler = buildTree(fileDiagram());
    {
        QSet<CBlock*> setErr;
        filler.pTree->CheckConnection(setErr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        SBuiltTree built = buildTree(fileDiagram());
        QSet<CBlock*> setErr;
        state.ResumeTiming();
        benchmark::DoNotOptimize(built.pTree->CheckConnection(setErr));
        state.PauseTiming();
        built = SBuiltTree();
        state.ResumeTiming();
    }
}

void fileCheckRepeated(benchmark::State& state)
{
    // A first tree takes the holes that reading left in the heap, so that
    // the blocks measured lie together, as the Python side's do (scattered
    // through those holes, the same check takes about 1.6 times as long).
    const SBuiltTree filler = buildTree(fileDiagram());
    SBuiltTree built = buildTree(fileDiagram());
    QSet<CBlock*> setErr;
    built.pTree->CheckConnection(setErr);
    for (auto _ : state)
        benchmark::DoNotOptimize(built.pTree->CheckConnection(setErr));
}

const bool s_bFileBenchmarks = [] {
    if (qEnvironmentVariableIsEmpty("BLOCKORDER_BENCH_DIAGRAM"))
        return false;
    benchmark::RegisterBenchmark("FileCheckFirst", fileCheckFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("FileCheckRepeated", fileCheckRepeated)->Unit(benchmark::kMillisecond)->Iterations(20);
    return true;
}();

} // namespace

BENCHMARK(wholeRunByTurns)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(parserAlone)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readerAlone)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(orderAlone)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(tableAlone)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(endToEnd)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
