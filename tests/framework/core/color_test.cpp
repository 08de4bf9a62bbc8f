#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include <framework/core/color.h>
#include <framework/stdext/cast.h>

namespace
{
    struct ParseCase
    {
        const char* text;
        int r, g, b, a;
    };

    std::string written(const Color& color)
    {
        std::ostringstream out;
        out << color;
        return out.str();
    }

    ::testing::AssertionResult hasBytes(const Color& color, int r, int g, int b, int a)
    {
        if (color == Color(r, g, b, a))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << written(color);
    }
}

TEST(Color, Construction)
{
    EXPECT_EQ(Color().rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(Color(1, 2, 3, 4).rgba(), 0x04030201u);
    EXPECT_EQ(Color(0x80402010u), Color(0x10, 0x20, 0x40, 0x80));
    EXPECT_EQ(Color(0x80402010u).rgba(), 0x80402010u);

    Color color;
    color.setRed(0.0f);
    EXPECT_EQ(color.rgba(), 0xFFFFFF00u);
    color.setRGBA(0x11223344u);
    EXPECT_EQ(color.rgba(), 0x11223344u);
}

TEST(Color, PackingWrapsWithoutClamping)
{
    struct Case { float channel; uint32_t byte; };
    const Case cases[] = {
        { 1.5f, 126 }, { 1.0f, 255 }, { 0.5f, 127 }, { -1.0f / 255.0f, 0xFF }, { 1e30f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { std::numeric_limits<float>::infinity(), 0 },
    };
    for (const auto& c : cases) {
        Color color;
        color.setRed(c.channel);
        EXPECT_EQ(color.rgba() & 0xFF, c.byte) << c.channel;
        // A new alpha repacks its own byte and keeps the others.
        Color faded(0x10, 0x20, 0x40, 0x80);
        faded.setAlpha(c.channel);
        EXPECT_EQ(faded.rgba(), 0x00402010u | c.byte << 24) << c.channel;
        EXPECT_EQ(faded.rgba(), Color(faded.r(), faded.g(), faded.b(), faded.a()).rgba()) << c.channel;
    }
}

TEST(Color, ReadsTextForms)
{
    const ParseCase cases[] = {
        { "#f00", 255, 0, 0, 255 },
        { "#f008", 255, 0, 0, 0x88 },
        { "#ff000080", 255, 0, 0, 128 },
        { "#ff00", 255, 255, 0, 0 },
        { "#102030", 0x10, 0x20, 0x30, 255 },
        { "#1z2z3z", 1, 2, 3, 255 },
        { "rgb(300,-5,50%)", 255, 0, 128, 255 },
        { "rgb(1, 2, 3)", 1, 2, 3, 255 },
        { "rgba(255,0,0,1)", 255, 0, 0, 1 },
        { "rgba(255,0,0,1.0)", 255, 0, 0, 255 },
        { "rgba(255,0,0,50%)", 255, 0, 0, 128 },
        { "rgba(255,0,0,0.5)", 255, 0, 0, 128 },
        { "rgba(255,0,0,5e-1)", 255, 0, 0, 128 },
        { "rgba(0,0,0,7.5)", 0, 0, 0, 255 },
        { "rgb(+7,08,9px)", 7, 8, 9, 255 },
        { "hsl(120,100%,50%)", 0, 255, 0, 255 },
        { "hsl(-120,1,0.5)", 0, 0, 255, 255 },
        { "hsl(0,0%,50%)", 128, 128, 128, 255 },
        { "hsl(480deg,100%,25%)", 0, 128, 0, 255 },
        { "hsla(0, 100%, 50%, 0.5)", 255, 0, 0, 128 },
        { "hsl(0,500%,-1)", 0, 0, 0, 255 },
        { "  rgb(4,5,6)", 4, 5, 6, 255 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(hasBytes(Color(c.text), c.r, c.g, c.b, c.a)) << c.text;
}

TEST(Color, ProgramNamesComeBeforeCssKeywords)
{
    const ParseCase cases[] = {
        { "alpha", 0, 0, 0, 0 },          { "black", 0, 0, 0, 255 },        { "white", 255, 255, 255, 255 },
        { "red", 255, 0, 0, 255 },        { "darkRed", 128, 0, 0, 255 },    { "green", 0, 255, 0, 255 },
        { "darkGreen", 0, 128, 0, 255 },  { "blue", 0, 0, 255, 255 },       { "darkBlue", 0, 0, 128, 255 },
        { "pink", 255, 0, 255, 255 },     { "darkPink", 128, 0, 128, 255 }, { "yellow", 255, 255, 0, 255 },
        { "darkYellow", 128, 128, 0, 255 }, { "teal", 0, 255, 255, 255 },   { "darkTeal", 0, 128, 128, 255 },
        { "gray", 160, 160, 160, 255 },   { "darkGray", 128, 128, 128, 255 }, { "lightGray", 192, 192, 192, 255 },
        { "orange", 255, 140, 0, 255 },
        // Case-sensitive miss of the program names: found as CSS keywords instead.
        { "Orange", 255, 165, 0, 255 },   { "GRAY", 128, 128, 128, 255 },   { "darkgray", 169, 169, 169, 255 },
        { "Green", 0, 128, 0, 255 },      { "darkgreen", 0, 100, 0, 255 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(hasBytes(Color(c.text), c.r, c.g, c.b, c.a)) << c.text;
}

TEST(Color, CssKeywords)
{
    const ParseCase cases[] = {
        { "aliceblue", 240, 248, 255, 255 },   { "yellowgreen", 154, 205, 50, 255 },
        { "rebeccapurple", 102, 51, 153, 255 }, { "aqua", 0, 255, 255, 255 }, { "cyan", 0, 255, 255, 255 },
        { "fuchsia", 255, 0, 255, 255 },        { "magenta", 255, 0, 255, 255 }, { "grey", 128, 128, 128, 255 },
        { "lightgoldenrodyellow", 250, 250, 210, 255 }, { "MediumSeaGreen", 60, 179, 113, 255 },
        { "transparent", 0, 0, 0, 0 },          { "Transparent", 0, 0, 0, 0 },
        { "maroon", 128, 0, 0, 255 },           { "purple", 128, 0, 128, 255 }, { "silver", 192, 192, 192, 255 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(hasBytes(Color(c.text), c.r, c.g, c.b, c.a)) << c.text;
}

TEST(Color, UnrecognisedTextLeavesColourAndStream)
{
    const char* texts[] = {
        "#12345", " #f00", "#", "rgb(1,2)", "rgba(1,2,3)", "rgb()", "notacolor", "aliceblu",
        // Not numbers, or out of the 32-bit range: simply not a colour.
        "rgb(a,b,c)", "rgb(1,2,x)", "rgb(99999999999,0,0)", "rgba(1,2,3,x)", "rgb(x%,0,0)",
        "hsl(x,1,1)", "hsl(0,y,1)", "hsl(inf,1,1)", "hsl(nan,1,1)", "rgba(1,2,3,nan)", "rgb(1e999%,0,0)",
    };
    for (const char* text : texts) {
        std::istringstream in(text);
        // Back to just before the word; leading white space stays consumed.
        const auto before = static_cast<std::streamoff>(std::string_view(text).find_first_not_of(' '));
        Color color(0x01020304u);
        EXPECT_NO_THROW(in >> color) << text;
        EXPECT_EQ(color.rgba(), 0x01020304u) << text;
        in.clear();
        EXPECT_EQ(in.tellg(), before) << text;
        EXPECT_EQ(Color(text), Color()) << text;
    }
}

TEST(Color, InvalidHexDigitsThrowFrameworkError)
{
    for (const char* text : { "#zzzzzz", "#ffzz00", "#ggg" }) {
        try {
            Color color(text);
            ADD_FAILURE() << text;
        } catch (const stdext::string_error& e) {
            EXPECT_STREQ(e.what(), "Invalid hexadecimal input");
        }
    }
}

TEST(Color, StreamPositionAfterReading)
{
    std::istringstream in("#00ff00 rgb(1, 2, 3)  blue x");
    Color first, second, third;
    in >> first >> second >> third;
    EXPECT_EQ(first, Color::green);
    EXPECT_TRUE(hasBytes(second, 1, 2, 3, 255));
    EXPECT_EQ(third, Color::blue);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "x");
}

TEST(Color, WritesEightLowercaseDigits)
{
    EXPECT_EQ(written(Color::white), "#ffffffff");
    EXPECT_EQ(written(Color::alpha), "#00000000");
    EXPECT_EQ(written(Color(0xAB, 0x0C, 0x01, 0x80)), "#ab0c0180");

    std::ostringstream out;
    out << std::hex << Color::red << ' ' << 255;
    EXPECT_EQ(out.str(), "#ff0000ff 255");

    for (int value = 0; value < 256; ++value) {
        const Color color(value, value, value, value);
        EXPECT_EQ(Color(written(color)), color) << value;
        EXPECT_EQ(color.rgba(), static_cast<uint32_t>(value) * 0x01010101u) << value;
    }
}

TEST(Color, CastsThroughTheStreamForms)
{
    Color color;
    EXPECT_TRUE(stdext::cast("#010203", color));
    EXPECT_EQ(color, Color(1, 2, 3));
    EXPECT_TRUE(stdext::cast("rgb(1,2,3) ", color));
    EXPECT_FALSE(stdext::cast("#010203 ", color));
    EXPECT_FALSE(stdext::cast("nonsense", color));

    std::string text;
    EXPECT_TRUE(stdext::cast(Color::orange, text));
    EXPECT_EQ(text, "#ff8c00ff");
}

TEST(Color, HslToRgbWrapsAndClamps)
{
    struct Case { double h, s, l; int r, g, b; };
    const Case cases[] = {
        { 0, 1, 0.5, 255, 0, 0 }, { 360, 1, 0.5, 255, 0, 0 }, { 240, 1, 0.5, 0, 0, 255 },
        { -240, 2, 0.5, 0, 255, 0 }, { 60, 1, 0.5, 255, 255, 0 }, { 0, 0, 2, 255, 255, 255 },
        { std::numeric_limits<double>::quiet_NaN(), 1, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0 },
    };
    for (const auto& c : cases) {
        int r = -1, g = -1, b = -1;
        Color::hslToRgb(c.h, c.s, c.l, r, g, b);
        EXPECT_EQ(r, c.r) << c.h;
        EXPECT_EQ(g, c.g) << c.h;
        EXPECT_EQ(b, c.b) << c.h;
    }
}

// Text read directly answers exactly what the stream reader answers, for the
// forms read directly and for those handed on to the stream.
TEST(Color, TextReadsLikeTheStream)
{
    const char* texts[] = { "#ff0000", "#00ff00ff", "#abc", "#abcd", "#ABCDEF", "#12345", "# fff", "#ff0000 tail",
                            "  darkRed", "Red", "red", "chocolate", "CHOCOLATE", "nosuchcolour", "", "   ",
                            "rgb(1, 2, 3)", "rgba(1,2,3,0.5)", "hsl(120, 100%, 50%)" };
    for (const char* text : texts) {
        Color streamed;
        std::istringstream in(text);
        in >> streamed;
        streamed.updateRgba();
        const Color direct{ std::string_view(text) };
        EXPECT_EQ(direct.rgba(), streamed.rgba()) << '"' << text << '"';
        EXPECT_TRUE(direct == streamed) << '"' << text << '"';
    }
}
