#include <gtest/gtest.h>

#include <framework/app/frameratecounter.h>

TEST(FrameRateCounter, WaitHoldsTheLimitAcrossAClockWrap)
{
    EXPECT_EQ(FrameRateCounter::waitMicros(0, 0, 5000), 0);
    EXPECT_EQ(FrameRateCounter::waitMicros(500, 10000, 10500), 1500);
    EXPECT_LT(FrameRateCounter::waitMicros(60, 0, 20000), 0);
    // The low 32 bits of the microsecond clock wrap between the two readings.
    const uint64_t before = 0xFFFFFF00ull;
    EXPECT_EQ(FrameRateCounter::waitMicros(1000, before, before + 400), 600);
}

TEST(FrameRateCounter, AFrameLateByLessThanAPeriodIsMadeUpByTheNext)
{
    struct Case
    {
        uint64_t now;
        uint64_t due;
    };
    // At 50 a second the frame after one due at 1,000,000 is due at 1,020,000.
    for (const Case& c : { Case{ 1020000, 1020000 }, Case{ 1020300, 1020000 }, Case{ 1039000, 1020000 }, Case{ 1040001, 1040001 } })
        EXPECT_EQ(FrameRateCounter::dueTime(50, 1000000, c.now), c.due) << c.now;
    // Woken 300 µs late, the next wait is that much shorter.
    EXPECT_EQ(FrameRateCounter::waitMicros(50, FrameRateCounter::dueTime(50, 1000000, 1020300), 1020300), 19700);
}

TEST(FrameRateCounter, StartsAtTargetSixtyAndResets)
{
    FrameRateCounter counter;
    EXPECT_EQ(counter.getTargetFps(), 60);
    EXPECT_EQ(counter.getMaxFps(), 0);
    EXPECT_EQ(counter.getFps(), 0);
    counter.setMaxFps(300);
    EXPECT_EQ(counter.getMaxFps(), 300);
    counter.resetTargetFps();
    EXPECT_EQ(counter.getTargetFps(), 0);
}
