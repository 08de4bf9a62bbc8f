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

TEST(FrameRateCounter, VerticalSyncPacesTheLoopOnlyWithoutALimit)
{
    struct Case
    {
        uint16_t limit;
        bool verticalSync;
        uint16_t displayFps;
        uint16_t pace;
    };
    for (const Case& c : { Case{ 0, false, 60, 0 }, Case{ 0, true, 60, 61 }, Case{ 0, true, 144, 145 }, Case{ 0, true, 0, 61 },
                           Case{ 30, true, 144, 30 }, Case{ 200, false, 60, 200 } })
        EXPECT_EQ(FrameRateCounter::pacedFps(c.limit, c.verticalSync, c.displayFps), c.pace) << c.limit << " " << c.verticalSync << " " << c.displayFps;
}

TEST(FrameRateCounter, ATurnWithNothingPresentedNeverSpins)
{
    struct Case
    {
        uint16_t pace;
        uint16_t displayFps;
        bool presented;
        uint64_t now;
        int32_t micros;
        bool untilFrame;
    };
    // The last turn ended (or was due) at 1,000,000.
    for (const Case& c : {
             // Unpaced: a presented turn goes straight on, one with nothing new
             // waits a display period or for the next frame.
             Case{ 0, 60, true, 1000000, 0, false },
             Case{ 0, 60, false, 1000000, 16666, true },
             Case{ 0, 0, false, 1000500, 16166, true },
             Case{ 0, 144, false, 1000000, 6944, true },
             Case{ 0, 60, false, 1020000, 0, true },
             // Paced: every turn sleeps until the next is due, presented or not.
             Case{ 61, 60, false, 1000000, 16393, false },
             Case{ 61, 60, true, 1010000, 6393, false },
             Case{ 60, 60, true, 1020000, 0, false },
             // A pace of 1 is waited out in one sleep of at most a second.
             Case{ 1, 60, false, 1000000, 1000000, false },
         }) {
        const FrameRateCounter::TurnWait wait = FrameRateCounter::turnWait(c.pace, c.displayFps, c.presented, 1000000, c.now);
        EXPECT_EQ(wait.micros, c.micros) << c.pace << " " << c.presented << " " << c.now;
        EXPECT_EQ(wait.untilFrame, c.untilFrame) << c.pace << " " << c.presented << " " << c.now;
    }
}
