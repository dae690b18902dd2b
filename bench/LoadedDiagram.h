// SPDX-License-Identifier: BSD-3-Clause
// One generated diagram at a time, built into the tree once per key and size
// and kept while the benchmarks of that key and size run, with its delaying
// blocks named; and a duration per iteration in milliseconds.
#ifndef BLOCKORDER_BENCH_LOADEDDIAGRAM_H
#define BLOCKORDER_BENCH_LOADEDDIAGRAM_H

#include "CTree.h"
#include "DiagramHost.h"
#include "Generators.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

struct SLoaded
{
    SDiagram diagram;
    std::unique_ptr<CDiagramHost> pHost;
};

/** @short The diagram @p make(@p nSize) gives, loaded into CTree::instance() once for @p strKey and @p nSize. */
template <class FMake> const SLoaded& loaded(const std::string& strKey, int nSize, FMake make)
{
    static std::string s_strKey;
    static int s_nSize = -1;
    static SLoaded s_loaded;
    if (s_strKey != strKey || s_nSize != nSize) {
        s_loaded.pHost.reset();
        s_loaded.diagram = make(nSize);
        s_loaded.pHost = std::make_unique<CDiagramHost>(s_loaded.diagram);
        CTree::destoryInstance();
        s_loaded.pHost->build(*CTree::instance());
        for (std::size_t b = 0; b < s_loaded.diagram.vecBlock.size(); ++b) {
            const QString& strType = s_loaded.diagram.vecBlock[b].strType;
            if (strType == QLatin1String("delay") || strType == QLatin1String("unitdelay")
                || strType == QLatin1String("memory"))
                CTree::instance()->SetDelayedInputs(s_loaded.pHost->block(int(b)));
        }
        s_strKey = strKey;
        s_nSize = nSize;
    }
    return s_loaded;
}

/** @short @p d per iteration of @p state, in milliseconds. */
inline double ms(std::chrono::steady_clock::duration d, const benchmark::State& state)
{
    return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
}

#endif
