// SPDX-License-Identifier: BSD-3-Clause
// Two things timed by turns in one loop, so that their ratio holds however
// the machine's load drifts during the run: what each took, and the
// counters that report it.
#ifndef BLOCKORDER_BENCH_BYTURNS_H
#define BLOCKORDER_BENCH_BYTURNS_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <ratio>

class CByTurns
{
public:
    using FClock = std::chrono::steady_clock;

    /** @short One turn: @p first, then @p second, each timed. */
    template <class FFirst, class FSecond> void turn(FFirst first, FSecond second)
    {
        const auto t0 = FClock::now();
        first();
        const auto t1 = FClock::now();
        second();
        const auto t2 = FClock::now();
        m_first += t1 - t0;
        m_second += t2 - t1;
    }

    /**
     * @short Each one's mean per iteration under its counter name, in
     * milliseconds (or @p TUnit), and "ratio": the first's over the second's.
     */
    template <class TUnit = std::milli>
    void report(benchmark::State& state, const char* pFirst, const char* pSecond) const
    {
        const double dFirst = perIteration<TUnit>(state, m_first);
        const double dSecond = perIteration<TUnit>(state, m_second);
        state.counters[pFirst] = dFirst;
        state.counters[pSecond] = dSecond;
        state.counters["ratio"] = dFirst / dSecond;
    }

private:
    template <class TUnit> static double perIteration(const benchmark::State& state, FClock::duration d)
    {
        return std::chrono::duration<double, TUnit>(d).count() / double(state.iterations());
    }

    FClock::duration m_first{};
    FClock::duration m_second{};
};

#endif // BLOCKORDER_BENCH_BYTURNS_H
