#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <framework/core/eventdispatcher.h>

#include "allocationcounter.h"

// Posting work through the dispatcher and polling it, against the floor a
// reader would write for the same job: a mutex-guarded queue of callables,
// each with a shared cancel flag as its handle, drained by swapping the list.
namespace
{
    class PlainQueue
    {
    public:
        using Handle = std::shared_ptr<std::atomic<bool>>;

        Handle add(std::function<void()> callback)
        {
            auto canceled = std::make_shared<std::atomic<bool>>(false);
            const std::lock_guard guard(m_mutex);
            m_pending.emplace_back(std::move(callback), canceled);
            return canceled;
        }

        void poll()
        {
            {
                const std::lock_guard guard(m_mutex);
                m_running.swap(m_pending);
            }
            for (auto& [callback, canceled] : m_running) {
                if (!canceled->load(std::memory_order_acquire))
                    callback();
            }
            m_running.clear();
        }

    private:
        std::mutex m_mutex;
        std::vector<std::pair<std::function<void()>, Handle>> m_pending, m_running;
    };

    // One of each for the producer threads of a run; the first thread polls.
    EventDispatcher& sharedDispatcher()
    {
        static EventDispatcher dispatcher;
        static std::once_flag ready;
        std::call_once(ready, [] { dispatcher.init(); });
        return dispatcher;
    }

    PlainQueue& sharedQueue()
    {
        static PlainQueue queue;
        return queue;
    }

    // What the callbacks count. It outlives every run, so that no callback
    // writes into the frame of a producer that has left its run.
    std::atomic<int64_t> ranCallbacks{ 0 };

    // The polls of the current run. A producer runs at most MaxLag batches
    // ahead of them: unchecked, the other threads outpace the one poller, the
    // queue grows for as long as the run lasts, and both sides measure the
    // heap growing instead of posting and polling.
    std::atomic<int64_t> polls{ 0 };
    constexpr int64_t MaxLag = 2;
    // The batches each producer of the current run has posted. The first
    // thread goes on polling while one of them is more than MaxLag batches
    // behind it, and at its last batch until all are in. Unchecked, a producer
    // that falls behind posts its batches in bursts while the first thread is
    // off the processor (or after its polling has stopped), and both sides
    // measure the heap growing instead of posting and polling.
    constexpr int MaxThreads = 4;
    std::array<std::atomic<int64_t>, MaxThreads> postedBatches{};

    int64_t slowestProducer(int threads)
    {
        int64_t slowest = INT64_MAX;
        for (int i = 1; i < threads; ++i)
            slowest = std::min(slowest, postedBatches[static_cast<size_t>(i)].load(std::memory_order_acquire));
        return slowest;
    }

    // Allocations per event the dispatcher may make: a fresh dispatcher's lists
    // grow and the pool fills during a run's first batches, far under this;
    // the posting path itself allocates nothing once they have.
    constexpr double MaxAllocationsPerEvent = 0.001;

    template<typename Queue, typename Add>
    void addAndPoll(benchmark::State& state, Queue& queue, Add add)
    {
        const auto batch = state.range(0);
        if (state.threads() > MaxThreads) {
            state.SkipWithError("more threads than the benchmark tracks");
            return;
        }
        // Reset before the run's threads meet at the start of their loops.
        if (state.thread_index() == 0) {
            polls.store(0, std::memory_order_relaxed);
            for (auto& posted : postedBatches)
                posted.store(0, std::memory_order_relaxed);
        }
        auto& posted = postedBatches[static_cast<size_t>(state.thread_index())];
        int64_t batches = 0;
        const benchalloc::Count allocations;
        for (auto _ : state) {
            for (int64_t i = 0; i < batch; ++i)
                benchmark::DoNotOptimize(add(queue, [] { ranCallbacks.fetch_add(1, std::memory_order_relaxed); }));
            ++batches;
            if (state.thread_index() == 0) {
                const int64_t awaited = batches == state.max_iterations ? batches : batches - MaxLag;
                while (slowestProducer(state.threads()) < awaited)
                    queue.poll();
                queue.poll();
                polls.fetch_add(1, std::memory_order_release);
            } else {
                posted.store(batches, std::memory_order_release);
                while (batches > polls.load(std::memory_order_acquire) + MaxLag)
                    std::this_thread::yield();
            }
        }
        const double allocationsPerItem = allocations.perItem(state.iterations() * batch);
        state.SetItemsProcessed(state.iterations() * batch);
        // Each thread counts its own: the average over threads is the whole run's figure.
        state.counters["allocs_per_item"] = benchmark::Counter(allocationsPerItem, benchmark::Counter::kAvgThreads);
    }

    auto addToDispatcher = [](EventDispatcher& dispatcher, std::function<void()> callback) {
        return dispatcher.addEvent(std::move(callback));
    };
    auto addToQueue = [](PlainQueue& queue, std::function<void()> callback) { return queue.add(std::move(callback)); };

    void BM_DispatcherAddPoll(benchmark::State& state)
    {
        EventDispatcher dispatcher;
        dispatcher.init();
        addAndPoll(state, dispatcher, addToDispatcher);
        // Within 2 times, and 2.5 for a batch of one: an event alone runs 1.86
        // times the floor's instructions (valgrind's count), 1.85 to 2.08 in
        // the medians of runs on a 15-core machine.
        state.counters["target_ratio"] = state.range(0) == 1 ? 2.5 : 2;
        state.counters["allocs_target"] = MaxAllocationsPerEvent;
    }

    void BM_DispatcherAddPoll_Baseline(benchmark::State& state)
    {
        PlainQueue queue;
        addAndPoll(state, queue, addToQueue);
    }

    // Four producers at once, the first of them also polling.
    void BM_DispatcherAddPollThreads(benchmark::State& state)
    {
        addAndPoll(state, sharedDispatcher(), addToDispatcher);
        // Counters of several threads are summed unless averaged.
        state.counters["target_ratio"] = benchmark::Counter(2, benchmark::Counter::kAvgThreads);
        // Five times the single thread's allowance: how far the four threads'
        // queues and blocks grow before they hold enough follows how often
        // the machine's other work takes the poller off its core (0.0000 a
        // quiet machine, 0.0017 and 0.0021 with a build or the soak beside on
        // a 15-core one, most of it in a process's first repetition). An
        // allocation on the posting path itself would still be one an event.
        state.counters["allocs_target"] = benchmark::Counter(5 * MaxAllocationsPerEvent, benchmark::Counter::kAvgThreads);
    }

    void BM_DispatcherAddPollThreads_Baseline(benchmark::State& state)
    {
        addAndPoll(state, sharedQueue(), addToQueue);
    }
}

BENCHMARK(BM_DispatcherAddPoll)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(BM_DispatcherAddPoll_Baseline)->Arg(1)->Arg(100)->Arg(1000);
BENCHMARK(BM_DispatcherAddPollThreads)->Arg(1)->Arg(100)->Arg(1000)->Threads(4)->UseRealTime();
BENCHMARK(BM_DispatcherAddPollThreads_Baseline)->Arg(1)->Arg(100)->Arg(1000)->Threads(4)->UseRealTime();
