#include <gtest/gtest.h>

#include <regex>

#include <framework/stdext/stopwatch.h>
#include <framework/stdext/time.h>

TEST(StdextTime, SteadyClockIsMonotonic)
{
    for (int i = 0; i < 1000; ++i) {
        const int64_t first = stdext::millis();
        const int64_t micros = stdext::micros();
        const int64_t second = stdext::millis();
        EXPECT_LE(first, second);
        EXPECT_LE(micros / 1000, second);
    }
}

TEST(StdextTime, SleepsWaitAtLeastTheirDuration)
{
    const int64_t start = stdext::micros();
    stdext::millisleep(2);
    EXPECT_GE(stdext::micros() - start, 2000);

    const int64_t again = stdext::micros();
    stdext::microsleep(500);
    EXPECT_GE(stdext::micros() - again, 500);

    // Non-positive durations return at once rather than sleeping or overflowing.
    stdext::millisleep(0);
    stdext::millisleep(-1);
    stdext::microsleep(INT64_MIN);
}

TEST(StdextTime, WallClockAndDateText)
{
    EXPECT_GT(stdext::time(), 1600000000);
    const std::string text = stdext::dateTimeString();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"([A-Z][a-z]{2} \d{2} \d{4} \d{2}:\d{2}:\d{2})"))) << text;
}

TEST(StdextTime, Stopwatch)
{
    stdext::stopwatch watch;
    stdext::millisleep(50);
    EXPECT_GE(watch.elapsedMillis(), 50);
    watch.restart();
    EXPECT_LT(watch.elapsedMillis(), 50);
}
