#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <framework/graphics/fontmanager.h>
#include <framework/graphics/ttfloader.h>

#include "resourcefixture.h"

namespace
{
    const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // A 16-column sheet of 8 × 8 cells from code 32: "0" has one opaque column
    // at its cell's left edge, the space cell is full, "A" is 5 columns wide.
    Image glyphSheet()
    {
        Image sheet(Size(128, 8 * 14), 4);
        const auto opaque = [&](int x, int y) { sheet.getPixelData()[(size_t(y) * 128 + size_t(x)) * 4 + 3] = 255; };
        const auto cellOf = [](int code) { return Point(((code - 32) % 16) * 8, ((code - 32) / 16) * 8); };
        for (int y = 0; y < 8; ++y) {
            opaque(cellOf('0').x, cellOf('0').y + y);
            for (int x = 0; x < 8; ++x)
                opaque(cellOf(' ').x + x, cellOf(' ').y + y);
        }
        opaque(cellOf('A').x + 4, cellOf('A').y + 3);
        return sheet;
    }

    std::string descriptor(const std::string& name, const std::string& extra = {})
    {
        return "Font\n  name: " + name + "\n  texture: sheet.png\n  glyph-size: 8 8\n  height: 8\n  space-width: 3\n" + extra;
    }

    class FontManagerTest : public ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            g_fonts.init();
            writeImage("fonts/sheet.png", glyphSheet());
        }
        void TearDown() override
        {
            g_fonts.terminate();
            ResourceFixture::TearDown();
        }

        void copyDejaVu(const std::string& name)
        {
            std::ifstream in(DejaVuSans, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            writeFile(name, bytes.str());
        }
    };

    TEST_F(FontManagerTest, ADescriptorFontMeasuresItsCellsFromTheSheet)
    {
        writeFile("fonts/small.qvfont", descriptor("small"));
        ASSERT_TRUE(g_fonts.importFont("fonts/small")) << log;
        const BitmapFontPtr font = g_fonts.getFont("small");
        ASSERT_TRUE(font);
        // "0" is code 48: the first cell of the second row, one column wide.
        EXPECT_EQ(font->getGlyphsTextureCoords()['0'], Rect(0, 8, 1, 8));
        EXPECT_EQ(font->getGlyphsAdvance()['0'], 1);
        EXPECT_EQ(font->getGlyphsSize()['A'].width(), 5);
        // An empty cell keeps the whole cell; the space keeps its own width although its cell is full.
        EXPECT_EQ(font->getGlyphsSize()['B'].width(), 8);
        EXPECT_EQ(font->getGlyphsAdvance()[' '], 3);
        EXPECT_EQ(font->getGlyphsSize()['\n'], Size(1, 8));
        EXPECT_EQ(font->getGlyphsAdvance()[31], 0);
        EXPECT_EQ(font->getGlyphSpacing(), Size(0, 0));
        // Importing uploads nothing: the sheet waits for its first draw.
        ASSERT_TRUE(font->getTexture());
        EXPECT_EQ(font->getTexture()->getId(), 0u);
        EXPECT_EQ(font->getTexture()->getSize(), Size(128, 112));
    }

    // The sheet's pixels serve only texts painted into pictures: they are
    // read again for the first one, not kept from the import.
    TEST_F(FontManagerTest, ADescriptorFontReadsItsSheetAgainForItsFirstPicture)
    {
        writeFile("fonts/small.qvfont", descriptor("small"));
        writeImage("fonts/changing.png", glyphSheet());
        writeFile("fonts/changing.qvfont", "Font\n  name: changing\n  texture: changing.png\n  glyph-size: 8 8\n  height: 8\n");
        ASSERT_TRUE(g_fonts.importFont("fonts/small")) << log;
        ASSERT_TRUE(g_fonts.importFont("fonts/changing")) << log;
        const BitmapFontPtr font = g_fonts.getFont("small");
        ASSERT_TRUE(font && font->hasSheetImage());
        EXPECT_FALSE(font->holdsSheetPixels());

        std::vector<Point> positions;
        Size box;
        Point origin;
        font->layoutGlyphs("0", BitmapFont::AlignTopLeft, positions, &box);
        const ImagePtr picture = font->renderText("0", box, positions, origin);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->getSize(), Size(1, 8));
        EXPECT_EQ(picture->getPixels()[3], 255) << "the opaque column of the sheet's \"0\"";
        EXPECT_TRUE(font->holdsSheetPixels());

        // A sheet that no longer matches its texture paints nothing, and the log says why.
        writeImage("fonts/changing.png", Image(Size(8, 8), 4));
        const BitmapFontPtr changing = g_fonts.getFont("changing");
        ASSERT_TRUE(changing);
        EXPECT_FALSE(changing->renderText("0", box, positions, origin));
        EXPECT_NE(log.find("can no longer be read as it was"), std::string::npos) << log;
    }

    // A TrueType font keeps no sheet from its import either: its face is
    // rasterised again for its first picture, to the same pixels, and a face
    // that went away meanwhile paints nothing and says why.
    TEST_F(FontManagerTest, ATrueTypeFontRasterisesItsFaceAgainForItsFirstPicture)
    {
        copyDejaVu("fonts/ttf/DejaVuSans.ttf");
        copyDejaVu("fonts/ttf/Gone.ttf");
        ASSERT_EQ(g_fonts.importTTFFont("fonts/ttf/DejaVuSans.ttf", 14), "DejaVuSans_14") << log;
        ASSERT_EQ(g_fonts.importTTFFont("fonts/ttf/Gone.ttf", 14), "Gone_14") << log;
        const BitmapFontPtr font = g_fonts.getFont("DejaVuSans_14");
        ASSERT_TRUE(font && font->hasSheetImage());
        EXPECT_FALSE(font->holdsSheetPixels());

        std::vector<Point> positions;
        Size box;
        Point origin;
        font->layoutGlyphs("l", BitmapFont::AlignTopLeft, positions, &box);
        const ImagePtr picture = font->renderText("l", box, positions, origin);
        ASSERT_TRUE(picture);
        int inked = 0;
        for (size_t i = 3; i < picture->getPixels().size(); i += 4)
            inked += picture->getPixels()[i] >= 128 ? 1 : 0;
        EXPECT_GE(inked, 8) << "the stem of the \"l\"";
        EXPECT_TRUE(font->holdsSheetPixels());

        std::filesystem::remove(dir.path() / "fonts/ttf/Gone.ttf");
        const BitmapFontPtr gone = g_fonts.getFont("Gone_14");
        ASSERT_TRUE(gone);
        EXPECT_FALSE(gone->renderText("l", box, positions, origin));
        EXPECT_NE(log.find("can no longer be read as it was"), std::string::npos) << log;
    }

    TEST_F(FontManagerTest, AFixedWidthAppliesFromTheFirstGlyphOn)
    {
        writeFile("fonts/fixed.qvfont", descriptor("fixed", "  fixed-glyph-width: 6\n  first-glyph: 48\n  spacing: 1 2\n"));
        ASSERT_TRUE(g_fonts.importFont("fonts/fixed.qvfont")) << log;
        const BitmapFontPtr font = g_fonts.getFont("fixed");
        EXPECT_EQ(font->getGlyphsTextureCoords()['0'], Rect(0, 0, 6, 8));
        EXPECT_EQ(font->getGlyphsSize()['A'].width(), 6);
        EXPECT_EQ(font->getGlyphsAdvance()['!'], 0);
        EXPECT_EQ(font->getGlyphSpacing(), Size(1, 2));
    }

    TEST_F(FontManagerTest, DefaultsFollowTheImportOrderAndTheirFlags)
    {
        writeFile("fonts/a.qvfont", descriptor("a"));
        writeFile("fonts/b.qvfont", descriptor("b"));
        writeFile("fonts/c.qvfont", descriptor("c", "  default: true\n"));
        writeFile("fonts/d.qvfont", descriptor("d", "  widget-default: true\n"));
        EXPECT_EQ(g_fonts.getFont("a"), nullptr);
        EXPECT_NE(log.find("Font 'a' not found"), std::string::npos);
        ASSERT_TRUE(g_fonts.importFont("fonts/a") && g_fonts.importFont("fonts/b")) << log;
        EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "a");
        EXPECT_EQ(g_fonts.getDefaultWidgetFont()->getName(), "b");
        ASSERT_TRUE(g_fonts.importFont("fonts/c") && g_fonts.importFont("fonts/d")) << log;
        EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "c");
        EXPECT_EQ(g_fonts.getDefaultWidgetFont()->getName(), "d");
        EXPECT_EQ(g_fonts.getFont("unknown"), g_fonts.getDefaultFont());

        // A second import of one name replaces the font; holders keep the old one.
        const BitmapFontPtr old = g_fonts.getFont("a");
        ASSERT_TRUE(g_fonts.importFont("fonts/a"));
        EXPECT_NE(g_fonts.getFont("a"), old);
        EXPECT_EQ(g_fonts.getFonts().size(), 4u);
        EXPECT_EQ(old->getName(), "a");

        g_fonts.clearFonts();
        EXPECT_FALSE(g_fonts.fontExists("a"));
        EXPECT_EQ(g_fonts.getDefaultFont(), nullptr);
        EXPECT_EQ(g_fonts.getDefaultWidgetFont(), nullptr);
    }

    TEST_F(FontManagerTest, BadDescriptorsAreRefusedWithTheirReason)
    {
        struct Case
        {
            const char* text;
            const char* reason;
        };
        const Case cases[] = {
            { "Font\n  name: zero\n  texture: sheet.png\n  glyph-size: 0 8\n  height: 8\n", "glyph-size 0 8" },
            { "Font\n  name: nosize\n  texture: sheet.png\n  height: 8\n", "glyph-size" },
            { "Font\n  name: noheight\n  texture: sheet.png\n  glyph-size: 8 8\n", "height" },
            { "Font\n  name: huge\n  texture: sheet.png\n  glyph-size: 100000 8\n  height: 8\n", "must be between" },
            { "Font\n  name: word\n  texture: sheet.png\n  glyph-size: 8 8\n  height: tall\n", "tall" },
            { "Nothing\n  name: x\n", "Font" },
        };
        for (const Case& c : cases) {
            log.clear();
            writeFile("fonts/bad.qvfont", c.text);
            EXPECT_FALSE(g_fonts.importFont("fonts/bad")) << c.text;
            EXPECT_NE(log.find("Unable to load font from file 'fonts/bad'"), std::string::npos) << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        }
        EXPECT_FALSE(g_fonts.importFont("fonts/missing"));
        EXPECT_TRUE(g_fonts.getFonts().empty());
    }

    TEST_F(FontManagerTest, ASheetNarrowerThanOneCellLeavesTheFontWithoutTexture)
    {
        writeImage("fonts/narrow.png", Image(Size(4, 16), 4));
        writeFile("fonts/narrow.qvfont", "Font\n  name: narrow\n  texture: narrow.png\n  glyph-size: 8 8\n  height: 8\n");
        ASSERT_TRUE(g_fonts.importFont("fonts/narrow"));
        const BitmapFontPtr font = g_fonts.getFont("narrow");
        EXPECT_EQ(font->getTexture(), nullptr);
        EXPECT_NE(log.find("narrower than one glyph cell"), std::string::npos) << log;
        EXPECT_EQ(font->measureText("ab").height(), 8);
    }

    TEST_F(FontManagerTest, DejaVuSansAt14Pixels)
    {
        copyDejaVu("fonts/ttf/DejaVuSans.ttf");
        ASSERT_TRUE(g_fonts.importFontWithSize("fonts/ttf/DejaVuSans.ttf", 14)) << log;
        ASSERT_TRUE(g_fonts.fontExists("DejaVuSans_14"));
        const BitmapFontPtr font = g_fonts.getFont("DejaVuSans_14");
        EXPECT_EQ(g_fonts.getDefaultFont(), font);
        EXPECT_GE(font->getGlyphHeight(), 14);
        EXPECT_EQ(font->getFirstGlyph(), 32);

        // The space is never drawn but advances the pen.
        EXPECT_EQ(font->getGlyphsSize()[' '], Size(0, 0));
        EXPECT_GT(font->getGlyphsAdvance()[' '], 0);
        EXPECT_EQ(font->getGlyphsAdvance()['\n'], 0);
        EXPECT_EQ(font->getGlyphsAdvance()[127], 1);

        // A 16 × 16 grid of equal cells, each glyph inside its own.
        const TexturePtr sheet = font->getTexture();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->getId(), 0u);
        EXPECT_EQ(sheet->getWidth() % 16, 0);
        EXPECT_EQ(sheet->getHeight() % 16, 0);
        const int cellWidth = sheet->getWidth() / 16;
        const int cellHeight = sheet->getHeight() / 16;
        for (const int code : { int('A'), int('g'), int('W'), 0xE9 }) {
            const Rect rect = font->getGlyphsTextureCoords()[code];
            ASSERT_TRUE(rect.isValid()) << code;
            EXPECT_EQ(rect.topLeft(), Point((code % 16) * cellWidth, (code / 16) * cellHeight)) << code;
            EXPECT_LE(rect.width(), cellWidth - 2);
            EXPECT_GT(font->getGlyphsAdvance()[code], 0);
        }
        EXPECT_FALSE(font->getGlyphsTextureCoords()[' '].isValid());
        const Size text = font->measureText("Zerth");
        EXPECT_GT(text.width(), 25);
        EXPECT_LT(text.width(), 60);

        // The stroked form: its own name, every advance 2 wider.
        const std::string stroked = g_fonts.importTTFFont("fonts/ttf/DejaVuSans.ttf", 14, 2, Color(255, 0, 0));
        EXPECT_EQ(stroked, "DejaVuSans_14_s2_ff0000ff");
        const BitmapFontPtr outlined = g_fonts.getFont(stroked);
        EXPECT_EQ(outlined->getGlyphsAdvance()['A'], font->getGlyphsAdvance()['A'] + 2);
        EXPECT_GT(outlined->getGlyphsSize()['A'].width(), font->getGlyphsSize()['A'].width());
        EXPECT_EQ(g_fonts.getDefaultFont(), font);
    }

    TEST_F(FontManagerTest, TrueTypeFilesAreFoundAndNamedByTheirTitle)
    {
        copyDejaVu("data/fonts/ttf/Title.TTF");
        // Upper case is a TrueType extension too: nothing is appended.
        EXPECT_EQ(g_fonts.importTTFFont("Title.TTF", 12), "Title_12");
        EXPECT_EQ(TTFLoader::fontName("fonts\\title.ttf", 14, 2, Color(255, 0, 0)), "title_14_s2_ff0000ff");

        EXPECT_EQ(g_fonts.importTTFFont("Missing", 12), "");
        EXPECT_NE(log.find("TTF font file not found: Missing (searched in /data/fonts/ and other locations)"), std::string::npos) << log;
        EXPECT_NE(log.find("Failed to load TTF font: Missing"), std::string::npos);

        writeFile("broken.ttf", "not a font");
        EXPECT_EQ(g_fonts.importTTFFont("broken.ttf", 12), "");
        EXPECT_NE(log.find("Failed to load TTF font: broken.ttf"), std::string::npos);

        writeFile("empty.ttf", "");
        EXPECT_EQ(g_fonts.importTTFFont("empty.ttf", 12), "");
        EXPECT_NE(log.find("Failed to read TTF file: empty.ttf"), std::string::npos);

        EXPECT_EQ(g_fonts.importTTFFont("Title.TTF", 100000), "");
        EXPECT_NE(log.find("Failed to set font size: Title.TTF"), std::string::npos);

        g_fonts.terminate();
        log.clear();
        EXPECT_FALSE(g_fonts.importFontWithSize("Title.ttf", 12));
        EXPECT_NE(log.find("FreeType library not initialized. Call TTFLoader::init() first"), std::string::npos) << log;
        g_fonts.init();
    }
}
