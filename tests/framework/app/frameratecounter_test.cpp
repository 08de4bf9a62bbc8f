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
