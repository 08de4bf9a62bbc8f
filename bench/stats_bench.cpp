#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

namespace
{
    // A little work so the loop is not empty; every variant does the same.
    uint64_t work(uint64_t value) { return value * 2654435761u + 1; }

    // The floor of a timer that may be switched off: one relaxed read of the
    // switch, and while it is on, the clock read twice and the time added to
    // the named total under a lock.
    struct PlainTimings
    {
        std::atomic<bool> paused{ true };
        std::mutex mutex;
        absl::flat_hash_map<std::string, int64_t> totals;

        template<typename Work>
        void time(std::string_view name, Work work)
        {
            if (paused.load(std::memory_order_relaxed)) {
                work();
                return;
            }
            const auto start = std::chrono::steady_clock::now();
            work();
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
            const std::lock_guard guard(mutex);
            totals[absl::string_view(name.data(), name.size())] += micros;
        }
    };

    void BM_StatsScopePaused_Baseline(benchmark::State& state)
    {
        PlainTimings timings;
        uint64_t value = 1;
        for (auto _ : state) {
            timings.time("Event", [&] { value = work(value); });
            benchmark::DoNotOptimize(value);
        }
    }

    // While paused, timing must cost next to nothing: within 8 times the
    // floor (some 8 ns). A paused scope is still a call in and a call out,
    // 47 instructions an iteration against the floor's 7 (valgrind's count),
    // which a core runs beside the work's chain of multiplications as far as
    // its width lets it: on a 15-core machine from 2.4 to 5.8 by the process
    // and the run (4.43 with a little other work beside it, 5.56 and 5.84 in
    // the medians of two runs of make bench).
    void BM_StatsScopePaused(benchmark::State& state)
    {
        Stats stats;
        uint64_t value = 1;
        for (auto _ : state) {
            StatsScope scope(stats, 3, "Event");
            value = work(value);
            benchmark::DoNotOptimize(value);
        }
        state.counters["target_ratio"] = 8;
    }

    void BM_StatsScopeRunning_Baseline(benchmark::State& state)
    {
        PlainTimings timings;
        timings.paused = false;
        uint64_t value = 1;
        for (auto _ : state) {
            timings.time("Event", [&] { value = work(value); });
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
