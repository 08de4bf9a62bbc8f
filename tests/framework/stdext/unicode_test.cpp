#include <gtest/gtest.h>

#include <framework/stdext/unicode.h>

TEST(StdextUnicode, Utf8ToLatin1KeepsOnlyLatin1Text)
{
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        { "i\xC3\xAF\xE2\x82\xAC!", "i\xEF!" },       // i with diaeresis kept, euro sign dropped
        { "a\tb\nc\rd", "a\tb\nc\rd" },
        { std::string("\x01\x1F\x7F", 3), "\x7F" },  // controls dropped, DEL kept
        { "\xC2\x80\xC2\x9F\xC2\xA0\xC3\xBF", "\xA0\xFF" },
        { "\xF0\x9F\x98\x80x", "x" },
        { "abc\xE2\x82", "" },                       // truncated sequence
        { "\xC0\xAF", "" },                          // overlong
        { "\xED\xA0\x80", "" },                      // encoded surrogate
        { "\xFF", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stdext::utf8ToLatin1(c.in), c.out) << c.in;
}

TEST(StdextUnicode, Latin1ToUtf8)
{
    EXPECT_EQ(stdext::latin1ToUtf8("a\xEF\xFF"), "a\xC3\xAF\xC3\xBF");
    EXPECT_EQ(stdext::latin1ToUtf8(std::string("\0x", 2)), std::string("\0x", 2));
}

TEST(StdextUnicode, Utf16RoundTrip)
{
    const std::string utf8 = "a\xC3\xAF\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::u16string utf16 = u"a\u00EF\u20AC\U0001F600";
    EXPECT_EQ(stdext::utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(stdext::utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(stdext::latin1ToUtf16("\xEF"), u"\u00EF");
    EXPECT_EQ(stdext::utf16ToLatin1(utf16), "a\xEF");
}

TEST(StdextUnicode, MalformedGivesEmpty)
{
    EXPECT_EQ(stdext::utf8ToUtf16("ok\xE2\x82"), u"");
    EXPECT_EQ(stdext::utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800)), "");
    EXPECT_EQ(stdext::utf16ToUtf8(std::u16string(1, char16_t(0xDC00)) + u"a"), "");
    EXPECT_EQ(stdext::utf16ToUtf8(std::u16string{ char16_t(0xD800), u'a' }), "");
    EXPECT_TRUE(stdext::isValidUtf8("plain \xC3\xAF"));
    EXPECT_TRUE(stdext::isValidUtf8(""));
    EXPECT_FALSE(stdext::isValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}
