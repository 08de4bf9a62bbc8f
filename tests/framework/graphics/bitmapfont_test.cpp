#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/bitmapfont.h>

#include "fontfixtures.h"

namespace
{
    constexpr int Center = BitmapFont::AlignHorizontalCenter;

    struct LayoutCase
    {
        const char* name;
        std::string text;
        int align;
        int glyphWidth;
        Size spacing;
        std::vector<std::pair<size_t, Point>> positions;
        Size box;
    };

    class BitmapFontLayout : public testing::TestWithParam<LayoutCase>
    {
    };

    TEST_P(BitmapFontLayout, PlacesEveryByteAndSizesTheBox)
    {
        const LayoutCase& c = GetParam();
        const BitmapFontPtr font = fontfixtures::uniformFont(c.glyphWidth, 16, c.spacing, 3);
        std::vector<Point> positions;
        Size box;
        font->layoutGlyphs(c.text, c.align, positions, &box);
        ASSERT_GE(positions.size(), c.text.size());
        // A widget keeps its positions as long as it lives: they take the
        // text's room, not a scratch buffer's (an empty text leaves them alone).
        EXPECT_EQ(positions.capacity(), c.text.size());
        for (const auto& [index, expected] : c.positions)
            EXPECT_EQ(positions[index], expected) << "byte " << index;
        EXPECT_EQ(box, c.box);
    }

    INSTANTIATE_TEST_SUITE_P(Table, BitmapFontLayout, testing::Values(
        LayoutCase{ "TopLeft", "ab", BitmapFont::AlignTopLeft, 10, Size(0, 0), { { 0, { 0, 0 } }, { 1, { 10, 0 } } }, Size(20, 19) },
        // The spacing follows every glyph but the last one of a line.
        LayoutCase{ "Spacing", "ab\nc", BitmapFont::AlignTopLeft, 10, Size(1, 2), { { 1, { 11, 0 } }, { 3, { 0, 18 } } }, Size(21, 37) },
        LayoutCase{ "TrailingLineFeed", "ab\n", BitmapFont::AlignTopLeft, 10, Size(0, 4), {}, Size(20, 3 + 2 * 16 + 4) },
        // Lines 10 and 15 wide in a 15-wide text: the first starts at 2.
        LayoutCase{ "Centred", "aa\naaa", Center, 5, Size(0, 0), { { 0, { 2, 0 } }, { 3, { 0, 16 } } }, Size(15, 35) },
        LayoutCase{ "Right", "a\naaa", BitmapFont::AlignRight, 5, Size(0, 0), { { 0, { 10, 0 } }, { 2, { 0, 16 } } }, Size(15, 35) },
        // Control and high bytes: controls are skipped, every other byte is a glyph.
        LayoutCase{ "BytesAsCodes", "\x01\xff\xc3", BitmapFont::AlignTopLeft, 10, Size(0, 0), { { 1, { 0, 0 } }, { 2, { 10, 0 } } }, Size(20, 19) },
        LayoutCase{ "Empty", "", BitmapFont::AlignTopLeft, 10, Size(0, 0), {}, Size(0, 19) }),
        [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

    TEST(BitmapFontTest, MeasureTextIsTheTopLeftBox)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont(7, 12);
        EXPECT_EQ(font->measureText("abc\nde"), Size(21, 24));
    }

    TEST(BitmapFontTest, QuadsAreAlignedInTheDestinationAndCutAtItsEdges)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        std::vector<Point> positions;
        Size box;
        const std::string text = "ab c";
        font->layoutGlyphs(text, BitmapFont::AlignTopLeft, positions, &box);

        // The space has a glyph of its own in this font: four quads.
        auto quads = font->buildGlyphQuads(text, box, BitmapFont::AlignTopLeft, Rect(100, 50, 200, 40), positions);
        ASSERT_EQ(quads.size(), 4u);
        EXPECT_EQ(quads[0].first, Rect(100, 50, 10, 16));
        EXPECT_EQ(quads[0].second, font->getGlyphsTextureCoords()['a']);
        EXPECT_EQ(quads[3].first, Rect(130, 50, 10, 16));

        // Bottom right: the text's box sits in the destination's corner.
        quads = font->buildGlyphQuads(text, box, BitmapFont::AlignRight | BitmapFont::AlignBottom, Rect(0, 0, 100, 40), positions);
        ASSERT_EQ(quads.size(), 4u);
        EXPECT_EQ(quads[0].first.topLeft(), Point(60, 24));

        // 25 wide: "a" and "b" fit, the space is cut to 5 columns, "c" starts outside.
        quads = font->buildGlyphQuads(text, box, BitmapFont::AlignTopLeft, Rect(0, 0, 25, 10), positions);
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_EQ(quads[2].first, Rect(20, 0, 5, 10));
        const Rect space = font->getGlyphsTextureCoords()[' '];
        EXPECT_EQ(quads[2].second, Rect(space.left(), space.top(), 5, 10));

        EXPECT_TRUE(font->buildGlyphQuads(text, box, BitmapFont::AlignTopLeft, Rect(), positions).empty());
    }

    TEST(BitmapFontTest, AGlyphHalfOutsideTheLeftEdgeIsCutWithItsTexture)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        const Rect source = font->getGlyphsTextureCoords()['a'];
        font->setGlyph('a', source, Size(10, 16), Point(-4, 0), 10);
        std::vector<Point> positions;
        Size box;
        font->layoutGlyphs("a", BitmapFont::AlignTopLeft, positions, &box);
        const auto quads = font->buildGlyphQuads("a", box, BitmapFont::AlignTopLeft, Rect(20, 0, 50, 50), positions);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].first, Rect(20, 0, 6, 16));
        EXPECT_EQ(quads[0].second, Rect(source.left() + 4, source.top(), 6, 16));
    }

    TEST(BitmapFontTest, PositionsShorterThanTheTextAreNotReadPastTheirEnd)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont();
        const std::vector<Point> positions(2);
        EXPECT_EQ(font->buildGlyphQuads("abcdef", Size(60, 16), BitmapFont::AlignTopLeft, Rect(0, 0, 100, 100), positions).size(), 2u);
    }

    TEST(BitmapFontTest, AFontWithoutSheetLaysOutButDrawsNothing)
    {
        BitmapFont font("none");
        std::vector<Point> positions;
        Size box;
        font.layoutGlyphs("abc", BitmapFont::AlignTopLeft, positions, &box);
        EXPECT_EQ(box, Size(0, 0));
        EXPECT_TRUE(font.buildGlyphQuads("abc", box, BitmapFont::AlignTopLeft, Rect(0, 0, 10, 10), positions).empty());
    }

    // A sheet of 4 x 3 cells: "A" is opaque red with a half-transparent last
    // column, "B" a blue block with a half-transparent first column. With a
    // spacing of -1 the two half columns overlap.
    BitmapFontPtr paintedFont(ImagePtr& sheet)
    {
        sheet = std::make_shared<Image>(Size(16 * 4, 8 * 3), 4);
        auto font = std::make_shared<BitmapFont>("painted");
        font->setGlyphHeight(3);
        font->setGlyphSpacing(Size(-1, 0));
        font->setTexture(std::make_shared<Texture>(sheet));
        font->setSheetSource("painted", [sheet] { return sheet; });
        const auto paint = [&](int code, int x, int y, uint8_t r, uint8_t b, uint8_t a) {
            uint8_t* p = sheet->getPixelData() + (size_t((code / 16) * 3 + y) * 64 + size_t((code % 16) * 4 + x)) * 4;
            p[0] = r;
            p[1] = 0;
            p[2] = b;
            p[3] = a;
        };
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                paint('A', x, y, 255, 0, x == 3 ? 128 : 255);
                paint('B', x, y, 0, 255, x == 0 ? 128 : 255);
            }
        for (const int code : { int('A'), int('B') })
            font->setGlyph(code, Rect((code % 16) * 4, (code / 16) * 3, 4, 3), Size(4, 3), Point(0, 0), 4);
        return font;
    }

    TEST(BitmapFontTest, ATextPaintedIntoAPictureBlendsAsItsGlyphQuadsWould)
    {
        ImagePtr sheet;
        const BitmapFontPtr font = paintedFont(sheet);
        std::vector<Point> positions;
        Size box;
        font->layoutGlyphs("AB", BitmapFont::AlignTopLeft, positions, &box);
        ASSERT_EQ(box, Size(7, 3));
        Point origin(-9, -9);
        const ImagePtr picture = font->renderText("AB", box, positions, origin);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->getSize(), box);
        EXPECT_EQ(origin, Point(0, 0));
        const auto at = [&](int x, int y) { return picture->getPixels().data() + (size_t(y) * 7 + size_t(x)) * 4; };
        for (int y = 0; y < 3; ++y) {
            // "A"'s opaque columns, then "B"'s past the overlap.
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(at(x, y)[0], 255) << x;
                EXPECT_EQ(at(x, y)[3], 255) << x;
            }
            for (int x = 4; x < 7; ++x) {
                EXPECT_EQ(at(x, y)[0], 0) << x;
                EXPECT_EQ(at(x, y)[2], 255) << x;
                EXPECT_EQ(at(x, y)[3], 255) << x;
            }
            // Column 3: half blue over half red. Over black, the picture must
            // give what the two quads give drawn one after the other.
            const uint8_t* p = at(3, y);
            const double a = p[3] / 255.0;
            const double red = 255 * (128 / 255.0) * (1 - 128 / 255.0);
            const double blue = 255 * (128 / 255.0);
            EXPECT_NEAR(p[0] * a, red, 1.5);
            EXPECT_NEAR(p[2] * a, blue, 1.5);
            EXPECT_NEAR(p[3], 128 + 128 * (255 - 128) / 255.0, 1);
        }

        EXPECT_FALSE(font->renderText("", Size(0, 3), positions, origin));
        const BitmapFontPtr withoutPixels = fontfixtures::uniformFont(4, 3);
        std::vector<Point> other;
        Size otherBox;
        withoutPixels->layoutGlyphs("AB", BitmapFont::AlignTopLeft, other, &otherBox);
        EXPECT_FALSE(withoutPixels->renderText("AB", otherBox, other, origin)) << "no sheet pixels were kept";
    }

    TEST(BitmapFontTest, CoordsBuffersHoldTwoTrianglesPerGlyph)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        std::vector<Point> positions;
        Size box;
        font->layoutGlyphs("abc", BitmapFont::AlignTopLeft, positions, &box);
        CoordsBuffer coords;
        coords.addRect(Rect(0, 0, 1, 1));
        font->fillCoordsBuffer(coords, "abc", box, BitmapFont::AlignTopLeft, Rect(0, 0, 100, 100), positions);
        ASSERT_EQ(coords.getVertexCount(), 18);
        const std::vector<float> firstQuad(coords.getVertices().begin(), coords.getVertices().begin() + 12);
        EXPECT_EQ(firstQuad, (std::vector<float>{ 0, 0, 10, 0, 0, 16, 0, 16, 10, 0, 10, 16 }));
        const Rect a = font->getGlyphsTextureCoords()['a'];
        EXPECT_EQ(coords.getTextureCoords()[0], static_cast<float>(a.left()));
        EXPECT_EQ(coords.getTextureCoords()[5], static_cast<float>(a.bottom() + 1));
    }

    TEST(BitmapFontTest, ColouredBuffersAreOnePerDistinctColour)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont();
        std::vector<Point> positions;
        Size box;
        const std::string text = "abcdef";
        font->layoutGlyphs(text, BitmapFont::AlignTopLeft, positions, &box);
        const Color red(255, 0, 0);
        const Color blue(0, 0, 255);
        // Bytes before the first run take its colour; a colour seen again shares its buffer.
        const auto buffers = font->fillColoredCoordsBuffers(text, { { 1, red }, { 2, blue }, { 4, red } }, box, BitmapFont::AlignTopLeft,
                                                            Rect(0, 0, 100, 100), positions);
        ASSERT_EQ(buffers.size(), 2u);
        for (const auto& [color, coords] : buffers) {
            if (color.rgba() == red.rgba())
                EXPECT_EQ(coords->getVertexCount(), 4 * 6);
            else
                EXPECT_EQ(coords->getVertexCount(), 2 * 6);
        }
    }

    struct WrapCase
    {
        const char* name;
        std::string text;
        int width;
        TextWrapOptions options;
        std::string expected;
        // Line feeds and hyphens inserted (1), zero-width spaces and soft hyphens dropped (-3, -2).
        std::vector<TextWrapEdit> edits;
    };

    TextWrapOptions hyphensAlways()
    {
        TextWrapOptions o;
        o.hyphens = 2;
        return o;
    }

    TextWrapOptions normalOverflow()
    {
        TextWrapOptions o;
        o.overflowWrap = 0;
        o.hyphens = 2;
        return o;
    }

    TextWrapOptions noSoftHyphen()
    {
        TextWrapOptions o;
        o.softHyphen = false;
        return o;
    }

    class BitmapFontWrap : public testing::TestWithParam<WrapCase>
    {
    };

    TEST_P(BitmapFontWrap, BreaksLinesAtTheWidth)
    {
        const WrapCase& c = GetParam();
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        std::vector<TextWrapEdit> edits;
        EXPECT_EQ(font->wrapText(c.text, c.width, c.options, &edits), c.expected);
        EXPECT_EQ(edits, c.edits);
    }

    INSTANTIATE_TEST_SUITE_P(Table, BitmapFontWrap, testing::Values(
        WrapCase{ "AtASpace", "aaa bbb", 50, {}, "aaa \nbbb", { { 4, 1 } } },
        WrapCase{ "FitsAlready", "aaa bb", 60, {}, "aaa bb", {} },
        WrapCase{ "NarrowerThanOne", "aaa bbb", 0, {}, "aaa bbb", {} },
        WrapCase{ "LongWordForced", "aaaaaaa", 50, {}, "aaaaa\naa", { { 5, 1 } } },
        WrapCase{ "LongWordHyphenated", "aaaaaaa", 50, hyphensAlways(), "aaaaa-\naa", { { 5, 1 }, { 6, 1 } } },
        // Overflow "normal": the word moves on without a hyphen.
        WrapCase{ "NormalOverflow", "aaaaaaa", 50, normalOverflow(), "aaaaa\naa", { { 5, 1 } } },
        WrapCase{ "SoftHyphenShows", "aaa\xc2\xad" "bbb", 50, {}, "aaa-\nbbb", { { 3, -2 }, { 3, 1 }, { 4, 1 } } },
        WrapCase{ "SoftHyphenOff", "aa\xc2\xad" "b", 50, noSoftHyphen(), "aa\xc2\xad" "b", {} },
        WrapCase{ "ZeroWidthSpaceHides", "aaa\xe2\x80\x8b" "bbb", 50, {}, "aaa\nbbb", { { 3, -3 }, { 3, 1 } } },
        // Dropped where no line breaks too: what follows moves back.
        WrapCase{ "SoftHyphenWithinALine", "a\xc2\xad" "b\xe2\x80\x8b" "c", 100, {}, "abc", { { 1, -2 }, { 2, -3 } } },
        WrapCase{ "HyphenIsABreak", "aa-bbbb", 50, {}, "aa-\nbbbb", { { 3, 1 } } },
        WrapCase{ "TabIsASpace", "aa\tbb", 100, {}, "aa bb", {} },
        WrapCase{ "LineFeedStartsAgain", "aaaa\naaaa", 50, {}, "aaaa\naaaa", {} },
        // The no-break space (two bytes, 20 wide here) never offers a break.
        WrapCase{ "NoBreakSpaceGlues", "aa bb\xc2\xa0" "c", 50, {}, "aa \nbb\xc2\xa0" "c", { { 3, 1 } } },
        // Cut and malformed sequences count byte by byte and stay in the text.
        WrapCase{ "InvalidUtf8", "a\xe2\x82\xff\xc3", 30, {}, "a\xe2\x82\n\xff\xc3", { { 3, 1 } } },
        WrapCase{ "CutAtTheEnd", "ab\xf0\x9f", 100, {}, "ab\xf0\x9f", {} }),
        [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });
}
