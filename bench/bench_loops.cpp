// SPDX-License-Identifier: BSD-3-Clause
// The loop report (getFeedbackLoops()) beside the dataflow check before it,
// by turns in one process: what telling the loops adds to ordering them,
// each loop's shortest cycles searched within a budget of its own. On a
// control plant (10 delayed loops), on many small loops (cascaded stages,
// algebraic: the check refuses them and the report tells each), and on one
// large loop (a ring of gains closed through one unit delay, with an
// output on it), alone and with a wire back halfway round that closes a
// two-block algebraic cycle there, where the cycle searches run to their
// budget.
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

// A ring of nBlocks gains, one of them a unitdelay, and an output it feeds;
// bChord: and a wire back from the block after the middle one into it.
SDiagram delayedRing(int nBlocks, bool bChord)
{
    SDiagram diagram;
    for (int b = 0; b < nBlocks; ++b)
        diagram.addBlock(
            QStringLiteral("R%1").arg(b), 1, b == nBlocks / 2 ? QStringLiteral("unitdelay") : QStringLiteral("gain"));
    for (int b = 0; b < nBlocks; ++b)
        diagram.wire(b, (b + 1) % nBlocks, 0);
    if (bChord) {
        const int nMiddle = nBlocks / 4;
        diagram.vecBlock[std::size_t(nMiddle)].nInPorts = 2;
        diagram.wire(nMiddle + 1, nMiddle, 1);
    }
    const int nOut = diagram.addBlock(QStringLiteral("OUT"), 1, QStringLiteral("output"));
    diagram.vecBlock[std::size_t(nOut)].varOutputKey = QStringLiteral("AO-0");
    diagram.wire(0, nOut, 0);
    return diagram;
}

SDiagram make(const std::string& strKind, int nSize)
{
    if (strKind == "control_plant")
        return makeControlPlant(nSize, 10, 7u);
    if (strKind == "cascaded")
        return makeCascadedLoops(nSize, false);
    return delayedRing(nSize, strKind == "delayed_ring_chord");
}

// One diagram at a time; its delaying blocks named.
const SLoaded& loaded(const std::string& strKind, int nSize)
{
    return ::loaded(strKind, nSize, [&](int n) { return make(strKind, n); });
}

// By turns: the check (after a change of a cost, so that nothing is kept),
// then the loop report.
void runReport(benchmark::State& state, const std::string& strKind)
{
    const SLoaded& diagram = loaded(strKind, int(state.range(0)));
    CTree tree(*CTree::instance());
    QSet<CBlock*> setErr;
    FClock::duration check{}, report{};
    bool bOk = true; // every check levelled the diagram
    int nLoops = 0;
    int nLongest = 0;
    bool bShortest = true;
    for (auto _ : state) {
        tree.SetCost(diagram.pHost->block(0), 1);
        const auto t0 = FClock::now();
        bOk = tree.CheckDataflow(setErr) && bOk;
        const auto t1 = FClock::now();
        const QVector<SFeedbackLoop> vecLoop = tree.getFeedbackLoops();
        const auto t2 = FClock::now();
        check += t1 - t0;
        report += t2 - t1;
        nLoops = vecLoop.size();
        nLongest = 0;
        bShortest = true;
        for (const SFeedbackLoop& loop : vecLoop) {
            nLongest = std::max(nLongest, int(loop.vecCycle.size()));
            bShortest = bShortest && loop.bCycleShortest;
        }
    }
    if (nLoops == 0)
        state.SkipWithError("the diagram has no loop");
    state.counters["check_ms"] = ms(check, state);
    state.counters["report_ms"] = ms(report, state);
    state.counters["ratio"] = ms(report, state) / ms(check, state);
    state.counters["loops"] = nLoops;
    state.counters["longest_cycle"] = nLongest;
    state.counters["all_shortest"] = bShortest ? 1 : 0;
    state.counters["levelled"] = bOk ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const struct
    {
        const char* pKind;
        std::vector<int64_t> vecSizes;
    } kinds[] = {{"control_plant", {20000, 200000}}, {"cascaded", {25000}}, {"delayed_ring", {100000, 800000}},
        {"delayed_ring_chord", {100000, 800000}}};
    for (const auto& kind : kinds) {
        const std::string strKind = kind.pKind;
        auto* pBench = benchmark::RegisterBenchmark(
            ("LoopReport/" + strKind).c_str(), [=](benchmark::State& state) { runReport(state, strKind); });
        for (const int64_t nSize : kind.vecSizes)
            pBench->Arg(nSize);
        pBench->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
