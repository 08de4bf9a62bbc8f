#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <framework/core/eventdispatcher.h>

// Many producers against one poller; meant to be run under ThreadSanitizer
// (make tsan) as well as in the ordinary build.
namespace
{
    constexpr int Producers = 8;
    constexpr int EventsPerProducer = 2000;

    void joinAll(std::vector<std::thread>& threads)
    {
        for (auto& thread : threads)
            thread.join();
    }
}

TEST(EventDispatcherConcurrency, ManyProducersOnePoller)
{
    EventDispatcher dispatcher;
    dispatcher.init();

    std::atomic<int> immediate{ 0 }, scheduled{ 0 }, deferred{ 0 };
    std::atomic<int> producersDone{ 0 };
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < EventsPerProducer; ++i) {
                dispatcher.addEvent([&] { ++immediate; });
                dispatcher.scheduleEvent([&] { ++scheduled; }, 0);
                dispatcher.deferEvent([&] { ++deferred; });
                // Canceled while the poller may be running it: the cancel can
                // come too late to stop it, but it must never race the call.
                if (i % 16 == 0) {
                    dispatcher.addEvent([] {})->cancel();
                    dispatcher.scheduleEvent([] {}, 0)->cancel();
                }
            }
            ++producersDone;
        });
    }

    constexpr int Expected = Producers * EventsPerProducer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const bool allAdded = producersDone.load() == Producers;
        dispatcher.poll();
        if (allAdded)
            break;
    }
    joinAll(producers);
    dispatcher.poll();

    EXPECT_EQ(immediate.load(), Expected);
    EXPECT_EQ(scheduled.load(), Expected);
    EXPECT_EQ(deferred.load(), Expected);
}

TEST(EventDispatcherConcurrency, ShutdownWhileProducersKeepAdding)
{
    EventDispatcher dispatcher;
    dispatcher.init();

    // Bounded: a poll runs the deferred events and a shutdown the immediate
    // ones that arrive while it works, so endless producers would hold it.
    std::atomic<int> runs{ 0 };
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&] {
            for (int i = 0; i < 4 * EventsPerProducer; ++i) {
                dispatcher.addEvent([&] { ++runs; });
                dispatcher.deferEvent([&] { ++runs; });
                if (i % 64 == 0)
                    dispatcher.cycleEvent([&] { ++runs; }, 0);
            }
        });
    }
    for (int i = 0; i < 3; ++i)
        dispatcher.poll();
    dispatcher.shutdown();

    const int afterShutdown = runs.load();
    for (int i = 0; i < 5; ++i)
        dispatcher.poll();
    joinAll(producers);
    dispatcher.poll();
    EXPECT_EQ(runs.load(), afterShutdown);
}
