#include <atomic>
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

    // What the callbacks count. It outlives every run: the first thread's last
    // poll runs callbacks of threads that have already left their run, so a
    // counter on a producer's stack would be written after its frame is gone.
    std::atomic<int64_t> ranCallbacks{ 0 };

    // The polls of the current run. A producer runs at most MaxLag batches
    // ahead of them: unchecked, the other threads outpace the one poller, the
    // queue grows for as long as the run lasts, and both sides measure the
    // heap growing instead of posting and polling.
    std::atomic<int64_t> polls{ 0 };
    constexpr int64_t MaxLag = 2;

    template<typename Queue, typename Add>
    void addAndPoll(benchmark::State& state, Queue& queue, Add add)
    {
        const auto batch = state.range(0);
        // Reset before the run's threads meet at the start of their loops.
        if (state.thread_index() == 0)
            polls.store(0, std::memory_order_relaxed);
        int64_t batches = 0;
        const benchalloc::Count allocations;
        for (auto _ : state) {
            for (int64_t i = 0; i < batch; ++i)
                benchmark::DoNotOptimize(add(queue, [] { ranCallbacks.fetch_add(1, std::memory_order_relaxed); }));
            if (state.thread_index() == 0) {
                queue.poll();
                polls.fetch_add(1, std::memory_order_release);
            } else {
                ++batches;
                while (batches > polls.load(std::memory_order_acquire) + MaxLag)
                    std::this_thread::yield();
            }
        }
        const double allocationsPerItem = allocations.perItem(state.iterations() * batch);
        // What other threads added after the last poll.
        if (state.thread_index() == 0)
            queue.poll();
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
        state.counters["target_ratio"] = 2;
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
