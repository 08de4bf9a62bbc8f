#include <gtest/gtest.h>

#include <framework/stdext/exception.h>
#include <framework/stdext/hex.h>

TEST(StdextHex, ToHex)
{
    EXPECT_EQ(stdext::toHex(0), "0");
    EXPECT_EQ(stdext::toHex(255), "ff");
    EXPECT_EQ(stdext::toHex(0x10), "10");
    EXPECT_EQ(stdext::toHex(UINT64_MAX), "ffffffffffffffff");
}

TEST(StdextHex, FromHexReadsLeadingDigits)
{
    struct Case { const char* text; uint64_t value; };
    const Case cases[] = {
        { "ff", 255 }, { "FFzz", 255 }, { "0", 0 }, { "00000000000000000001", 1 },
        { "ffffffffffffffff", UINT64_MAX }, { "aB", 0xab }, { "0x10", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stdext::fromHex(c.text), c.value) << c.text;
}

TEST(StdextHex, FromHexRejects)
{
    for (const char* bad : { "zz", "", "fffffffffffffffff", "1ffffffffffffffff", " 1", "-1" }) {
        try {
            stdext::fromHex(bad);
            ADD_FAILURE() << bad;
        } catch (const stdext::string_error& e) {
            EXPECT_STREQ(e.what(), "Invalid hexadecimal input") << bad;
        }
    }
}
