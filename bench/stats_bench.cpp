#include <benchmark/benchmark.h>

#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

namespace
{
    // A little work so the loop is not empty; every variant does the same.
    uint64_t work(uint64_t value) { return value * 2654435761u + 1; }

    void BM_StatsScopePaused_Baseline(benchmark::State& state)
    {
        uint64_t value = 1;
        for (auto _ : state) {
            value = work(value);
            benchmark::DoNotOptimize(value);
        }
    }

    // While paused, timing must cost next to nothing.
    void BM_StatsScopePaused(benchmark::State& state)
    {
        Stats stats;
        uint64_t value = 1;
        for (auto _ : state) {
            StatsScope scope(stats, 3, "Event");
            value = work(value);
            benchmark::DoNotOptimize(value);
        }
        state.counters["target_ratio"] = 4;
    }

    void BM_StatsScopeRunning_Baseline(benchmark::State& state)
    {
        uint64_t value = 1;
        for (auto _ : state) {
            value = work(value);
            benchmark::DoNotOptimize(value);
        }
    }

    void BM_StatsScopeRunning(benchmark::State& state)
    {
        Stats stats;
        stats.resume();
        uint64_t value = 1;
        for (auto _ : state) {
            StatsScope scope(stats, 3, "Event");
            value = work(value);
            benchmark::DoNotOptimize(value);
        }
    }
}

BENCHMARK(BM_StatsScopePaused_Baseline);
BENCHMARK(BM_StatsScopePaused);
BENCHMARK(BM_StatsScopeRunning_Baseline);
BENCHMARK(BM_StatsScopeRunning);
