// A poll of the sound manager inside its 100 ms gate against the one clock
// read that the gate cannot avoid: the logic loop calls the poll on every
// iteration, so a gated call must cost next to nothing.
#include <benchmark/benchmark.h>

#include <framework/core/clock.h>
#include <framework/sound/soundmanager.h>

static void BM_SoundPollGated(benchmark::State& state)
{
    // The clock stands still at its start here, within 100 ms of the
    // manager's last poll time, so every call is gated.
    SoundManager sounds;
    for (auto _ : state) {
        sounds.poll();
        benchmark::ClobberMemory();
    }
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_SoundPollGated);

static void BM_SoundPollGated_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_clock.millis());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoundPollGated_Baseline);
