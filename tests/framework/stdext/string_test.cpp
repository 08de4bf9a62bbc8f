#include <gtest/gtest.h>

#include <framework/stdext/string.h>

namespace
{
    using Edit = void (*)(std::string&);
    struct EditCase { Edit edit; const char* in; const char* out; };
}

TEST(StdextString, InPlaceEdits)
{
    const EditCase cases[] = {
        { stdext::tolower, "HeLLo 1\xC3\x89", "hello 1\xC3\x89" },
        { stdext::toupper, "hello \xC3\xA9z", "HELLO \xC3\xA9Z" },
        { stdext::ltrim, " \t\r\n\v\fa b ", "a b " },
        { stdext::rtrim, " a b \t\r\n\v\f", " a b" },
        { stdext::trim, "  a b  ", "a b" },
        { stdext::trim, " \t ", "" },
        { stdext::eraseWhiteSpaces, " a\tb\nc d ", "abcd" },
        { stdext::ucwords, "hello  big world", "Hello  Big World" },
        { stdext::ucwords, "1st place", "1st Place" },
        { stdext::ucwords, "mIXED\tcase", "MIXED\tCase" },
        { stdext::ucwords, "", "" },
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        c.edit(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(StdextString, ReplaceAll)
{
    struct Case { const char* in; const char* search; const char* replacement; const char* out; };
    const Case cases[] = {
        { "aaa", "a", "aa", "aaaaaa" },
        { "abc", "", "x", "abc" },
        { "a.b.c", ".", "", "abc" },
        { "xyxy", "xy", "y", "yy" },
        { "none", "q", "r", "none" },
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        stdext::replaceAll(text, c.search, c.replacement);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(StdextString, JoinAndSplit)
{
    EXPECT_EQ(stdext::join({}, ","), "");
    EXPECT_EQ(stdext::join({ "a" }, ","), "a");
    EXPECT_EQ(stdext::join({ "a", "", "b" }, ", "), "a, , b");

    using Items = std::vector<std::string>;
    EXPECT_EQ(stdext::split(",a,,b,", ","), (Items{ "a", "b" }));
    EXPECT_EQ(stdext::split(",a,,b,", ""), (Items{ ",a,,b," }));
    EXPECT_EQ(stdext::split("", ""), Items{});
    EXPECT_EQ(stdext::split("", ","), Items{});
    EXPECT_EQ(stdext::split(",,,", ","), Items{});
    EXPECT_EQ(stdext::split("a b;c", " ;"), (Items{ "a", "b", "c" }));
}
