#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>

#include <framework/stdext/random.h>

TEST(StdextRandom, IntCoversReversedRangeInclusive)
{
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = stdext::randomInt(5, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(stdext::randomInt(3, 3), 3);
    EXPECT_EQ(stdext::randomInt(-4, -4), -4);
}

TEST(StdextRandom, IntHandlesExtremeRanges)
{
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = stdext::randomInt(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        const int w = stdext::randomInt(INT_MAX - 1, INT_MAX);
        ASSERT_GE(w, INT_MAX - 1);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(StdextRandom, FloatStaysInHalfOpenRange)
{
    for (int i = 0; i < 5000; ++i) {
        const float v = stdext::randomFloat(2.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LT(v, 2.0f);
    }
    EXPECT_EQ(stdext::randomFloat(0.5f, 0.5f), 0.5f);
}

TEST(StdextRandom, ChanceRejectsProbabilitiesOutsideUnitRange)
{
    for (const double p : { 1.5, -0.1, std::numeric_limits<double>::quiet_NaN() }) {
        try {
            stdext::randomChance(p);
            ADD_FAILURE() << p;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Probability must be between 0 and 1");
        }
    }
    for (int i = 0; i < 2000; ++i) {
        ASSERT_FALSE(stdext::randomChance(0.0));
        ASSERT_TRUE(stdext::randomChance(1.0));
    }
}

TEST(StdextRandom, NormalIntStaysInRangeAndPeaksInTheMiddle)
{
    std::array<int, 11> counts{};
    for (int i = 0; i < 20000; ++i) {
        const int v = stdext::randomNormalInt(10, 0);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 10);
        ++counts[v];
    }
    EXPECT_GT(counts[5], 3 * counts[0]);
    EXPECT_GT(counts[5], 3 * counts[10]);
    EXPECT_GT(counts[5], counts[2]);
    EXPECT_GT(counts[5], counts[8]);
}

TEST(StdextRandom, EachThreadHasItsOwnEngine)
{
    std::mt19937* other = nullptr;
    std::thread([&] { other = &stdext::randomEngine(); }).join();
    EXPECT_NE(other, &stdext::randomEngine());
}
