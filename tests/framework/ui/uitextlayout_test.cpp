#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/ui/uitextlayout.h>

TEST(TextLayout, OverflowCutNeverSplitsACharacterNorLengthens)
{
    struct Case
    {
        std::string text;
        uint16_t length;
        std::string mark;
        std::string cut;
    };
    const std::vector<Case> cases = {
        { "abcdefghijkl", 10, "...", "abcdefg..." },
        { "abcdefghij", 10, "...", "abcdefghij" },
        { "abc", 0, "...", "abc" },
        // Seven two-byte letters cut at byte 3 would split the second one.
        { "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 6, "...", "\xc3\xa9..." },
        { "\xe2\x82\xac\xe2\x82\xac", 5, "", "\xe2\x82\xac" },
        // A mark longer than the room is left out instead of making the text longer.
        { "abcdef", 2, "...", "ab" },
        { "\xc3\xa9\xc3\xa9", 3, "....", "\xc3\xa9" },
    };
    for (const Case& c : cases) {
        const std::string cut = uitextlayout::overflowCut(c.text, c.length, c.mark);
        EXPECT_EQ(cut, c.cut) << c.text << " " << c.length;
        EXPECT_LE(cut.size(), c.text.size());
    }
}

TEST(TextLayout, TrueTypeFontNames)
{
    EXPECT_EQ(uitextlayout::ttfBaseName("fonts/sans.ttf"), "sans");
    EXPECT_EQ(uitextlayout::ttfBaseName("C:\\fonts\\serif.otf"), "serif");
    // The dot is looked for in the whole path first.
    EXPECT_EQ(uitextlayout::ttfBaseName("data.d/fonts/mono"), "data");
    EXPECT_EQ(uitextlayout::ttfFontName("sans", 12, 0, Color::red), "sans_12");
    EXPECT_EQ(uitextlayout::ttfFontName("sans", 12, 2, Color::red), "sans_12_s2_ff0000ff");
    EXPECT_EQ(uitextlayout::ttfFontName("sans", 14, 1, Color(16, 32, 48, 128)), "sans_14_s1_10203080");
}

TEST(TextLayout, FontNamesAndStrokesReadBack)
{
    struct Case
    {
        std::string name;
        std::string base;
        int size;
    };
    const std::vector<Case> cases = {
        { "sans_12", "sans", 12 },
        { "sans_12_s2_ff0000ff", "sans", 12 },
        { "my_font_16", "my_font", 16 },
        { "verdana-11px", "", 12 },
        { "sans_", "", 12 },
        { "sans_big", "", 12 },
    };
    for (const Case& c : cases) {
        const auto parts = uitextlayout::splitFontName(c.name);
        EXPECT_EQ(parts.baseName, c.base) << c.name;
        EXPECT_EQ(parts.size, c.size) << c.name;
    }

    const auto both = uitextlayout::parseStroke("2 red");
    EXPECT_EQ(both.width, 2);
    ASSERT_TRUE(both.color);
    EXPECT_EQ(*both.color, Color::red);
    const auto widthOnly = uitextlayout::parseStroke("3");
    EXPECT_EQ(widthOnly.width, 3);
    EXPECT_FALSE(widthOnly.color);
    EXPECT_EQ(uitextlayout::parseStroke("thick red").width, 0);
    EXPECT_FALSE(uitextlayout::parseStroke("thick red").color);
}

TEST(TextLayout, MarkupWhiteSpaceCollapsesAndKeepsBoundarySpaces)
{
    struct Case
    {
        std::string text;
        bool keepLineFeeds;
        std::string collapsed;
    };
    const std::vector<Case> cases = {
        { " \t a \v\f\r\n  b \n", false, "a b" },
        { "   \n\t ", false, "" },
        // A kept line feed ends a run: the spaces on each side become one space each.
        { "a  \n  b", true, "a \n b" },
        // Trimming stops at a kept line feed.
        { "\n a \n", true, "\n a \n" },
        { " \t\na\n ", true, "\na\n" },
        { "a\n\nb", true, "a\n\nb" },
        { "\xc2\xa0x", false, "\xc2\xa0x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(uitextlayout::collapseWhiteSpace(c.text, c.keepLineFeeds), c.collapsed) << c.text;

    EXPECT_EQ(uitextlayout::stripLeadingLineBreak("\r\n\nx"), "\nx");
    EXPECT_EQ(uitextlayout::stripLeadingLineBreak("\n\r\nx"), "\r\nx");
    EXPECT_EQ(uitextlayout::stripLeadingLineBreak("\rx"), "\rx");

    EXPECT_EQ(uitextlayout::addBoundarySpaces("a", true, true), " a ");
    EXPECT_EQ(uitextlayout::addBoundarySpaces("a", false, true), "a ");
    // Text that collapsed to nothing between inline neighbours is one space, not two.
    EXPECT_EQ(uitextlayout::addBoundarySpaces("", true, true), " ");
    EXPECT_EQ(uitextlayout::addBoundarySpaces("", false, false), "");
}
