#include <stdexcept>

#include <gtest/gtest.h>

#include <framework/core/event.h>
#include <framework/core/scheduledevent.h>
#include <framework/core/timer.h>

#include "fakeclock.h"

TEST(Event, RunsAtMostOnce)
{
    int runs = 0;
    Event event("Event", [&] { ++runs; });
    event.execute();
    event.execute();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(event.isExecuted());
    EXPECT_FALSE(event.isCanceled());
}

TEST(Event, CanceledEventDoesNothing)
{
    int runs = 0;
    Event event("Event", [&] { ++runs; });
    event.cancel();
    event.execute();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(event.isCanceled());
    EXPECT_FALSE(event.isExecuted());
}

TEST(Event, EmptyCallbackDoesNothing)
{
    Event event("Event", nullptr);
    EXPECT_NO_THROW(event.execute());
    EXPECT_FALSE(event.isExecuted());

    ScheduledEvent scheduled("ScheduledEvent", nullptr, 0, 1);
    EXPECT_NO_THROW(scheduled.execute());
    EXPECT_FALSE(scheduled.isExecuted());
    EXPECT_FALSE(scheduled.nextCycle());
}

TEST(Event, ThrowingCallbackNeverRunsAgain)
{
    int runs = 0;
    Event event("Event", [&] {
        ++runs;
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(event.execute(), std::runtime_error);
    EXPECT_NO_THROW(event.execute());
    EXPECT_EQ(runs, 1);

    runs = 0;
    ScheduledEvent once("ScheduledEvent", [&] {
        ++runs;
        throw std::runtime_error("boom");
    }, 0, 1);
    EXPECT_THROW(once.execute(), std::runtime_error);
    once.execute();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(once.nextCycle());
}

TEST(ScheduledEvent, DueTicksAndRemainingTicks)
{
    FakeClock clock;
    clock.set(1000);
    ScheduledEvent event("ScheduledEvent", [] {}, 30, 1);
    EXPECT_EQ(event.ticks(), 1030);
    EXPECT_EQ(event.remainingTicks(), 30);
    clock.set(1050);
    EXPECT_EQ(event.remainingTicks(), -20);
    EXPECT_TRUE(event.isDue());
}

TEST(ScheduledEvent, KeyDoesNotWrapAfter32Bits)
{
    FakeClock clock;
    clock.set(int64_t{ 1 } << 33);
    ScheduledEvent event("ScheduledEvent", [] {}, 100, 1);
    EXPECT_EQ(event.dueTicks(), (int64_t{ 1 } << 33) + 100);
    EXPECT_EQ(event.remainingTicks(), 100);
    EXPECT_FALSE(event.isDue());
}

TEST(ScheduledEvent, CyclesUpToTheMaximum)
{
    FakeClock clock;
    struct Case
    {
        int32_t maxCycles;
        int executions;
        int expectedRuns;
    };
    for (const Case c : { Case{ 1, 3, 1 }, Case{ 3, 5, 3 }, Case{ 0, 5, 5 } }) {
        SCOPED_TRACE(c.maxCycles);
        int runs = 0;
        ScheduledEvent event("CycleEvent", [&] { ++runs; }, 100, c.maxCycles);
        int cycles = 0;
        for (int i = 0; i < c.executions; ++i) {
            event.execute();
            if (event.nextCycle())
                ++cycles;
        }
        EXPECT_EQ(runs, c.expectedRuns);
        EXPECT_EQ(event.cyclesExecuted(), c.executions);
        // Each granted cycle moves the due time on by one delay from the last one.
        EXPECT_EQ(event.dueTicks(), 100 + 100 * cycles);
        EXPECT_EQ(cycles, c.maxCycles == 0 ? c.executions : c.maxCycles - 1);
    }
}

TEST(ScheduledEvent, CancelFromInsideItsOwnCallback)
{
    FakeClock clock;
    int runs = 0;
    std::shared_ptr<ScheduledEvent> event;
    // The callback owns state that canceling must not destroy while it runs.
    auto owned = std::make_shared<int>(7);
    event = std::make_shared<ScheduledEvent>("CycleEvent", [&runs, &event, owned] {
        event->cancel();
        runs += *owned;
    }, 10, 0);
    owned.reset();
    event->execute();
    EXPECT_EQ(runs, 7);
    EXPECT_TRUE(event->isCanceled());
    EXPECT_FALSE(event->nextCycle());
    event->execute();
    EXPECT_EQ(runs, 7);
}

TEST(Timer, MeasuresOnTheApplicationClock)
{
    FakeClock clock;
    clock.set(500);
    Timer timer;
    EXPECT_EQ(timer.ticksElapsed(), 0);
    clock.advance(120);
    EXPECT_EQ(timer.ticksElapsed(), 120);
    timer.stop();
    EXPECT_TRUE(timer.isStopped());
    timer.restart(30);
    EXPECT_FALSE(timer.isStopped());
    EXPECT_EQ(timer.startTicks(), 590);
    EXPECT_EQ(timer.ticksElapsed(), 30);
}
