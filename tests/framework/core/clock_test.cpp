#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <framework/core/clock.h>
#include <framework/stdext/time.h>

#include "fakeclock.h"

TEST(Clock, ZeroBeforeFirstUpdate)
{
    const Clock clock;
    EXPECT_EQ(clock.micros(), 0);
    EXPECT_EQ(clock.millis(), 0);
    EXPECT_EQ(clock.seconds(), 0.0f);
}

TEST(Clock, UpdateFreezesOneFrameTime)
{
    Clock clock;
    clock.update();
    const int64_t micros = clock.micros();
    EXPECT_EQ(clock.millis(), micros / 1000);
    EXPECT_FLOAT_EQ(clock.seconds(), static_cast<float>(micros) / 1000000.0f);

    const int64_t frozen = clock.millis();
    const int64_t realBefore = clock.realMillis();
    stdext::millisleep(5);
    EXPECT_EQ(clock.millis(), frozen);
    EXPECT_EQ(clock.micros(), micros);
    EXPECT_GE(clock.realMillis(), realBefore + 5);
    EXPECT_GE(clock.realMicros(), micros + 5000);

    clock.update();
    EXPECT_GE(clock.micros(), micros + 5000);
}

TEST(Clock, ConcurrentUpdatesAndReads)
{
    Clock clock;
    std::atomic<bool> stop{ false };
    std::thread writer([&] {
        while (!stop)
            clock.update();
    });
    int64_t last = 0;
    for (int i = 0; i < 10000; ++i) {
        const int64_t now = clock.micros();
        EXPECT_GE(now, 0);
        last = std::max(last, now);
    }
    stop = true;
    writer.join();
    EXPECT_LE(last, clock.realMicros());
}

TEST(Clock, AFakeClockDrivesTheFrameClockAndGivesItBack)
{
    g_clock.setFrameTime(7000);
    {
        FakeClock fake;
        fake.set(1500);
        EXPECT_EQ(g_clock.millis(), 1500);
        fake.advance(250);
        EXPECT_EQ(g_clock.millis(), 1750);
        EXPECT_EQ(dispatcherhooks::millis(), 1750);
    }
    EXPECT_EQ(g_clock.micros(), 7000);
}
