#include <gtest/gtest.h>

#include <framework/stdext/numbers.h>

TEST(StdextNumbers, ToRoundedInteger)
{
    struct Case { const char* text; int64_t value; };
    const Case cases[] = {
        { "12px", 12 }, { "-3.6", -4 }, { "2.5", 3 }, { "2.4", 2 }, { "1.05", 1 }, { "abc", 0 },
        { "-", 0 }, { "1,5", 15 }, { "5-3", 53 }, { "-.5", -1 }, { "", 0 }, { "0.9.9", 1 },
        { "9223372036854775807", INT64_MAX },
        // 2^64 + 5 wraps to 5.
        { "18446744073709551621", 5 },
        { "99999999999999999999999999999999999999", static_cast<int64_t>(0x098A223FFFFFFFFFULL) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stdext::toRoundedInteger(c.text), c.value) << c.text;
}

TEST(StdextNumbers, ParseIntegers)
{
    struct Case { const char* text; std::vector<int64_t> values; };
    const Case cases[] = {
        { "10, -20 and 30", { 10, -20, 30 } },
        { "--5", { -5 } },
        { "no digits", { 0 } },
        { "", { 0 } },
        { "5 -3", { 5, -3 } },
        { "5-3", { 5, 3 } },
        { "- 5", { 5 } },
        { "-9223372036854775808", { INT64_MIN } },
        { "18446744073709551617 2", { 1, 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stdext::parseIntegers(c.text), c.values) << c.text;
}
