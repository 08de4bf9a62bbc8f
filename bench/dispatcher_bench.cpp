#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include <framework/core/eventdispatcher.h>

// Posting work through the dispatcher against running the same callbacks from
// a plain list: the cost of shared events, the slot lock and the merge.
namespace
{
    void BM_DispatcherAddPoll(benchmark::State& state)
    {
        EventDispatcher dispatcher;
        dispatcher.init();
        const auto batch = state.range(0);
        int64_t counter = 0;
        for (auto _ : state) {
            for (int64_t i = 0; i < batch; ++i)
                dispatcher.addEvent([&counter] { ++counter; });
            dispatcher.poll();
        }
        benchmark::DoNotOptimize(counter);
        state.SetItemsProcessed(state.iterations() * batch);
    }

    void BM_DispatcherAddPoll_Baseline(benchmark::State& state)
    {
        std::vector<std::function<void()>> callbacks;
        callbacks.reserve(2000);
        const auto batch = state.range(0);
        int64_t counter = 0;
        for (auto _ : state) {
            for (int64_t i = 0; i < batch; ++i)
                callbacks.emplace_back([&counter] { ++counter; });
            for (const auto& callback : callbacks)
                callback();
            callbacks.clear();
        }
        benchmark::DoNotOptimize(counter);
        state.SetItemsProcessed(state.iterations() * batch);
    }
}

BENCHMARK(BM_DispatcherAddPoll)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(BM_DispatcherAddPoll_Baseline)->Arg(1)->Arg(100)->Arg(1000);
