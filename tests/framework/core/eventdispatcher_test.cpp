#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <framework/core/eventblockpool.h>
#include <framework/core/eventdispatcher.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/stats.h>

#include "../qvml/qvmltestsupport.h"
#include "fakeclock.h"

namespace
{
    class EventDispatcherTest : public testing::Test
    {
    protected:
        EventDispatcherTest() { dispatcher.init(); }

        std::function<void()> record(std::string what)
        {
            return [this, what = std::move(what)] { log.push_back(what); };
        }

        FakeClock clock;
        EventDispatcher dispatcher;
        std::vector<std::string> log;
    };

    using Log = std::vector<std::string>;
}

TEST_F(EventDispatcherTest, PollRunsImmediateThenDueScheduledThenDeferred)
{
    dispatcher.deferEvent(record("deferred"));
    dispatcher.cycleEvent(record("cycle"), 0);
    dispatcher.scheduleEvent(record("scheduled"), 0);
    dispatcher.scheduleEvent(record("later"), 50);
    dispatcher.addEvent(record("immediate"));

    dispatcher.poll();
    EXPECT_EQ(log, (Log{ "immediate", "cycle", "scheduled", "deferred" }));
}

TEST_F(EventDispatcherTest, ScheduledEventsRunWhenDueEarliestFirstTiesInArrivalOrder)
{
    dispatcher.scheduleEvent(record("30"), 30);
    dispatcher.scheduleEvent(record("10a"), 10);
    dispatcher.scheduleEvent(record("20"), 20);
    dispatcher.scheduleEvent(record("10b"), 10);
    dispatcher.scheduleEvent(record("50"), 50);

    dispatcher.poll();
    EXPECT_TRUE(log.empty());

    clock.set(9);
    dispatcher.poll();
    EXPECT_TRUE(log.empty());

    clock.set(30);
    dispatcher.poll();
    EXPECT_EQ(log, (Log{ "10a", "10b", "20", "30" }));

    clock.set(50);
    dispatcher.poll();
    dispatcher.poll();
    EXPECT_EQ(log.back(), "50");
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(EventDispatcherTest, LateCyclicEventCatchesUpOnePollAtATime)
{
    int runs = 0;
    const auto event = dispatcher.cycleEvent([&] { ++runs; }, 100);
    dispatcher.poll(); // brings it into the due set
    clock.set(450);    // due at 100: 350 ms late

    std::vector<int> runsPerPoll;
    for (int i = 0; i < 5; ++i) {
        const int before = runs;
        dispatcher.poll();
        runsPerPoll.push_back(runs - before);
    }
    EXPECT_EQ(runsPerPoll, (std::vector<int>{ 1, 1, 1, 1, 0 }));
    EXPECT_EQ(event->ticks(), 500);

    clock.set(500);
    dispatcher.poll();
    dispatcher.poll();
    EXPECT_EQ(runs, 5);
}

TEST_F(EventDispatcherTest, WorkAddedDuringAPollWaitsExceptDeferred)
{
    dispatcher.addEvent([&] {
        log.push_back("first");
        dispatcher.addEvent(record("next immediate"));
        dispatcher.scheduleEvent(record("next scheduled"), 0);
        dispatcher.deferEvent([&] {
            log.push_back("deferred");
            dispatcher.deferEvent(record("deferred by deferred"));
        });
    });

    dispatcher.poll();
    EXPECT_EQ(log, (Log{ "first", "deferred", "deferred by deferred" }));

    log.clear();
    dispatcher.poll();
    EXPECT_EQ(log, (Log{ "next immediate", "next scheduled" }));
}

TEST_F(EventDispatcherTest, CancelStopsEveryKindOfEvent)
{
    int runs = 0;
    const auto immediate = dispatcher.addEvent([&] { ++runs; });
    const auto scheduled = dispatcher.scheduleEvent([&] { ++runs; }, 20);
    const auto cycle = dispatcher.cycleEvent([&] { ++runs; }, 10);
    immediate->cancel();
    scheduled->cancel();

    dispatcher.poll();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(immediate->isCanceled());
    EXPECT_FALSE(immediate->isExecuted());

    clock.set(10);
    dispatcher.poll();
    EXPECT_EQ(runs, 1);
    cycle->cancel();

    // The canceled scheduled event is visited once due and then dropped.
    EXPECT_EQ(scheduled->cyclesExecuted(), 0);
    clock.set(40);
    for (int i = 0; i < 4; ++i)
        dispatcher.poll();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scheduled->cyclesExecuted(), 1);
    EXPECT_FALSE(scheduled->isExecuted());
}

TEST_F(EventDispatcherTest, CyclicEventCanCancelItselfWhileRunning)
{
    int runs = 0;
    ScheduledEventPtr cycle;
    cycle = dispatcher.cycleEvent([&] {
        if (++runs == 2)
            cycle->cancel();
    }, 10);
    for (int t = 0; t <= 100; t += 10) {
        clock.set(t);
        dispatcher.poll();
    }
    EXPECT_EQ(runs, 2);
}

TEST_F(EventDispatcherTest, ThrowingCallbackReachesTheCallerAndRunsOnlyOnce)
{
    int thrown = 0;
    dispatcher.addEvent(record("a"));
    dispatcher.addEvent([&] {
        ++thrown;
        throw std::runtime_error("boom");
    });
    dispatcher.addEvent(record("c"));
    dispatcher.scheduleEvent([&] {
        ++thrown;
        throw std::runtime_error("boom");
    }, 0);
    dispatcher.scheduleEvent(record("s"), 0);

    EXPECT_THROW(dispatcher.poll(), std::runtime_error);
    EXPECT_EQ(log, (Log{ "a" }));
    EXPECT_THROW(dispatcher.poll(), std::runtime_error);
    EXPECT_EQ(log, (Log{ "a", "c" }));
    EXPECT_NO_THROW(dispatcher.poll());
    EXPECT_EQ(log, (Log{ "a", "c", "s" }));
    EXPECT_EQ(thrown, 2);
}

TEST_F(EventDispatcherTest, ProducersOnOtherThreadsReachThePoller)
{
    std::vector<std::thread> producers;
    for (int i = 0; i < 4; ++i)
        producers.emplace_back([&, i] { dispatcher.addEvent(record("thread " + std::to_string(i))); });
    for (auto& producer : producers)
        producer.join();
    dispatcher.poll();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{ "thread 0", "thread 1", "thread 2", "thread 3" }));
}

// Work from several threads' queues in one poll: a throw in one queue's batch
// leaves the other queues' events for the next poll, each runs once, and the
// deferred work of a thread with no immediate work is still found.
TEST_F(EventDispatcherTest, WorkOfSeveralThreadQueuesRunsOnceAcrossAThrow)
{
    dispatcher.addEvent([&] {
        log.push_back("throw");
        throw std::runtime_error("boom");
    });
    std::thread([&] {
        dispatcher.addEvent(record("other"));
        dispatcher.deferEvent(record("other deferred"));
    }).join();
    std::thread([&] { dispatcher.deferEvent(record("third deferred")); }).join();

    EXPECT_THROW(dispatcher.poll(), std::runtime_error);
    EXPECT_NO_THROW(dispatcher.poll());
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{ "other", "other deferred", "third deferred", "throw" }));

    log.clear();
    std::thread([&] { dispatcher.addEvent(record("again")); }).join();
    dispatcher.poll();
    EXPECT_EQ(log, Log{ "again" });
}

TEST_F(EventDispatcherTest, ShutdownRunsPendingImmediateEventsAndDropsTheRest)
{
    dispatcher.addEvent([&] {
        log.push_back("pending");
        dispatcher.addEvent(record("added during shutdown"));
    });
    dispatcher.scheduleEvent(record("scheduled"), 0);
    dispatcher.cycleEvent(record("cycle"), 0);
    dispatcher.deferEvent(record("deferred"));

    dispatcher.shutdown();
    EXPECT_EQ(log, (Log{ "pending", "added during shutdown" }));
    EXPECT_TRUE(dispatcher.isDisabled());
}

TEST_F(EventDispatcherTest, ShutdownEndsWhenAnEventKeepsAddingItself)
{
    // Each run adds the event again, as a walk step does while the clock
    // stands still; the cap only keeps a faulty shutdown from running for ever.
    constexpr int Cap = 100000;
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < Cap)
            dispatcher.addEvent(again);
    };
    dispatcher.addEvent(again);
    dispatcher.addEvent([&] { dispatcher.addEvent(record("added during shutdown")); });

    qvmltest::LogCapture capture;
    dispatcher.shutdown();
    EXPECT_LT(runs, Cap);
    EXPECT_GT(runs, 2);
    EXPECT_EQ(log, Log{ "added during shutdown" });
    EXPECT_EQ(capture.count("EventDispatcher: shutdown dropped 1 events still being added"), 1u) << capture.text();
    EXPECT_TRUE(dispatcher.isDisabled());

    // What was dropped stays dropped.
    const int dropped = runs;
    dispatcher.poll();
    EXPECT_EQ(runs, dropped);
}

TEST_F(EventDispatcherTest, ShutdownReleasesWhatTheDroppedEventsHold)
{
    // An owner that keeps its event as a handle while the event holds the owner.
    struct Owner
    {
        EventPtr handle;
    };
    const auto watch = [](const std::function<EventPtr(const std::shared_ptr<Owner>&)>& add) {
        auto owner = std::make_shared<Owner>();
        owner->handle = add(owner);
        return std::weak_ptr<Owner>(owner);
    };
    const auto hold = [](std::shared_ptr<Owner> owner) { return [owner] { (void)owner; }; };
    const std::weak_ptr<Owner> merged = watch([&](const auto& owner) { return dispatcher.scheduleEvent(hold(owner), 60000); });
    dispatcher.poll();
    const std::weak_ptr<Owner> watched[] = {
        merged,
        watch([&](const auto& owner) { return dispatcher.scheduleEvent(hold(owner), 60000); }),
        watch([&](const auto& owner) { return dispatcher.cycleEvent(hold(owner), 60000); }),
    };

    dispatcher.shutdown();
    for (size_t i = 0; i < std::size(watched); ++i)
        EXPECT_TRUE(watched[i].expired()) << i;
}

TEST_F(EventDispatcherTest, NothingRunsAfterShutdown)
{
    dispatcher.shutdown();
    log.clear();

    const auto event = dispatcher.addEvent(record("immediate"));
    const auto scheduled = dispatcher.scheduleEventEx("Named", record("scheduled"), 0);
    const auto cycle = dispatcher.cycleEvent(record("cycle"), 5);
    dispatcher.deferEvent(record("deferred"));
    ASSERT_TRUE(event && scheduled && cycle);
    EXPECT_EQ(scheduled->getName(), "Named");
    EXPECT_EQ(scheduled->maxCycles(), 1);
    EXPECT_EQ(cycle->maxCycles(), 0);

    dispatcher.poll();
    event->execute();
    scheduled->execute();
    cycle->execute();
    dispatcher.init();
    dispatcher.poll();
    EXPECT_TRUE(log.empty());

    EventDispatcher graphics(DispatcherRole::Graphics);
    graphics.shutdown();
    graphics.addEvent(record("graphics"));
    EXPECT_TRUE(log.empty());
}

TEST(EventDispatcher, AddingBeforeInitIsRefused)
{
    EventDispatcher dispatcher;
    EXPECT_THROW(dispatcher.addEvent([] {}), stdext::exception);
    EXPECT_THROW(dispatcher.scheduleEvent([] {}, 0), stdext::exception);
    EXPECT_THROW(dispatcher.deferEvent([] {}), stdext::exception);
    EXPECT_NO_THROW(dispatcher.poll());
}

TEST(GraphicsDispatcher, MainThreadAddRunsAtOnce)
{
    bool ran = false;
    const auto event = g_graphicsDispatcher.addEvent([&] { ran = true; });
    EXPECT_TRUE(ran);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->getName(), "Event");
    EXPECT_NO_THROW(g_graphicsDispatcher.addEvent(nullptr));
}

TEST(GraphicsDispatcher, OtherThreadsQueueForThePoll)
{
    FakeClock clock;
    EventDispatcher graphics(DispatcherRole::Graphics);
    graphics.init();
    std::atomic<bool> ran{ false };
    std::thread producer([&] { graphics.addEvent([&] { ran = true; }); });
    producer.join();
    EXPECT_FALSE(ran);
    graphics.poll();
    EXPECT_TRUE(ran);

    // The main-thread shortcut belongs to the graphics dispatcher only.
    EventDispatcher logic(DispatcherRole::Logic);
    logic.init();
    ran = false;
    logic.addEvent([&] { ran = true; });
    EXPECT_FALSE(ran);
    logic.poll();
    EXPECT_TRUE(ran);
}

TEST(EventDispatcherStats, PollsAndEventsAreTimedWhileRecording)
{
    struct Case
    {
        DispatcherRole role;
        int pollKind;
    };
    for (const Case c : { Case{ DispatcherRole::Logic, 1 }, Case{ DispatcherRole::Draw, 2 } }) {
        SCOPED_TRACE(c.pollKind);
        EventDispatcher dispatcher(c.role);
        dispatcher.init();
        const auto slowWork = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };

        g_stats.clearAll();
        dispatcher.addEventEx("PausedWork", slowWork);
        dispatcher.poll();
        EXPECT_EQ(g_stats.get(3, 10, false), "");

        g_stats.resume();
        dispatcher.addEventEx("TimedWork", slowWork);
        dispatcher.deferEventEx("TimedDeferred", slowWork);
        dispatcher.poll();
        g_stats.pause();

        const std::string events = g_stats.get(3, 10, false);
        EXPECT_NE(events.find("\nTimedWork|1|"), std::string::npos) << events;
        EXPECT_NE(events.find("\nTimedDeferred|1|"), std::string::npos) << events;
        EXPECT_EQ(events.find("PausedWork"), std::string::npos) << events;
        EXPECT_NE(g_stats.get(c.pollKind, 10, false).find("\nPollDispatcher|1|"), std::string::npos);
        g_stats.clearAll();
    }
}

// Polled events give their memory back for the next ones, up to a bound, so
// posting allocates nothing in the steady state.
TEST_F(EventDispatcherTest, PolledEventsLeaveTheirBlocksForTheNext)
{
    for (int i = 0; i < 8; ++i)
        dispatcher.addEvent(record("e"));
    dispatcher.poll();
    const size_t kept = EventBlockPool::freeBlocks();
    EXPECT_GE(kept, 8u);
    EXPECT_LE(kept, EventBlockPool::freeLimit() + EventBlockPool::MaxLocalBlocks);
    {
        const EventPtr event = dispatcher.addEvent(record("f"));
        EXPECT_EQ(EventBlockPool::freeBlocks(), kept - 1);
        event->cancel();
    }
    dispatcher.poll();
    EXPECT_EQ(EventBlockPool::freeBlocks(), kept);
    EXPECT_EQ(log, Log(8, "e"));

    std::vector<void*> blocks;
    for (size_t i = 0; i < EventBlockPool::MaxFreeBlocks + 10; ++i)
        blocks.push_back(EventBlockPool::allocate());
    for (void* block : blocks)
        EventBlockPool::deallocate(block);
    EXPECT_GE(EventBlockPool::freeBlocks(), EventBlockPool::MaxFreeBlocks);
    EXPECT_LE(EventBlockPool::freeBlocks(), EventBlockPool::freeLimit() + EventBlockPool::MaxLocalBlocks);
}

// More events in flight than the pool first keeps: once the pool has grown
// to them, posting takes every block from it and polling gives every block
// back, so no poll frees what the next posts would take from the heap.
TEST_F(EventDispatcherTest, PostingMoreThanThePoolFirstKeepsReusesItsBlocks)
{
    constexpr size_t InFlight = EventBlockPool::MaxFreeBlocks * 3 / 2;
    const auto postAll = [this] {
        for (size_t i = 0; i < InFlight; ++i)
            dispatcher.addEvent([] {});
    };
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        postAll();
        dispatcher.poll();
    }
    const size_t kept = EventBlockPool::freeBlocks();
    ASSERT_GE(kept, InFlight);
    postAll();
    EXPECT_EQ(EventBlockPool::freeBlocks(), kept - InFlight);
    dispatcher.poll();
    EXPECT_EQ(EventBlockPool::freeBlocks(), kept);
    EXPECT_LE(EventBlockPool::freeLimit(), EventBlockPool::MaxKeptBlocks);
}

// Each thread keeps a few blocks of its own; a thread that ends hands them
// back (LeakSanitizer reports any it drops), and blocks freed by one thread
// serve the next events of another.
TEST(EventBlockPoolTest, BlocksOfAnEndedThreadGoBackToTheSharedList)
{
    const size_t before = EventBlockPool::freeBlocks();
    std::vector<void*> blocks;
    std::thread([&blocks] {
        for (size_t i = 0; i < EventBlockPool::MaxLocalBlocks / 2; ++i)
            blocks.push_back(EventBlockPool::allocate());
        for (void* block : blocks)
            EventBlockPool::deallocate(block);
    }).join();
    EXPECT_GE(EventBlockPool::freeBlocks(), std::min(std::max(before, blocks.size()), EventBlockPool::MaxFreeBlocks));

    // Freed here, taken there: the dispatcher's own pattern.
    std::vector<void*> mine;
    for (int i = 0; i < 8; ++i)
        mine.push_back(EventBlockPool::allocate());
    std::thread([&mine] {
        for (void* block : mine)
            EventBlockPool::deallocate(block);
    }).join();
    std::thread([] {
        void* block = EventBlockPool::allocate();
        EXPECT_NE(block, nullptr);
        EventBlockPool::deallocate(block);
    }).join();
}
