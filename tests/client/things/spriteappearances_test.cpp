#include <gtest/gtest.h>

#include <client/things/spriteappearances.h>
#include <client/things/spritesheet.h>
#include <client/things/spritesheetdecoder.h>
#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>

#include "spritefixtures.h"
#include "spritestoretest.h"
#include "support/lastlogmessage.h"

namespace
{
    // The pattern bitmap's pixel at (x, y) as R, G, B, A after decoding.
    uint32_t patternPixel(int x, int y)
    {
        return uint32_t((x + y) / 3 % 251) << 24 | uint32_t(y % 251) << 16 | uint32_t(x % 251) << 8 | 0xff;
    }

    uint32_t pixelAt(const uint8_t* pixels, size_t rowBytes, int x, int y)
    {
        const uint8_t* p = pixels + size_t(y) * rowBytes + size_t(x) * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    const std::string& patternSheet()
    {
        static const std::string sheet = spritefixtures::writeSheet(spritefixtures::writePatternBitmap());
        return sheet;
    }

    class SpriteAppearancesTest : public SpriteStoreTest
    {
    protected:
        void SetUp() override
        {
            SpriteStoreTest::SetUp();
            ASSERT_TRUE(g_resources.setWriteDir(work.str()));
            g_spriteAppearances.setPath("/");
        }

        SpriteSheetPtr addSheet(int32_t first, int32_t last, int32_t layout, const std::string& file)
        {
            auto sheet = std::make_shared<SpriteSheet>(first, last, layout, file);
            g_spriteAppearances.addSpriteSheet(sheet);
            return sheet;
        }
    };
}

TEST(SpriteSheet, LayoutsGiveSpriteSizes)
{
    const int heights[] = { 32, 64, 96, 128, 192, 384 };
    std::vector<Size> expected = { { 32, 32 }, { 32, 64 }, { 64, 32 }, { 64, 64 } };
    for (const int width : { 32, 64 })
        for (int h = 2; h < 6; ++h)
            expected.emplace_back(width, heights[h]);
    for (const int width : { 96, 128, 192, 384 })
        for (const int height : heights)
            expected.emplace_back(width, height);
    ASSERT_EQ(expected.size(), size_t(SpriteSheet::LayoutCount));
    for (int layout = 0; layout < SpriteSheet::LayoutCount; ++layout) {
        EXPECT_EQ(SpriteSheet::getSpriteSize(layout), expected[layout]) << layout;
        const SpriteSheet sheet(1, 1, layout, "s");
        EXPECT_EQ(sheet.getSpritesPerSheet(), (384 / expected[layout].width()) * (384 / expected[layout].height()));
    }
    for (const int layout : { -1, 36, 99 })
        EXPECT_EQ(SpriteSheet(1, 1, layout, "s").getSpritesPerSheet(), 144) << layout;
}

// Rows land top-down as R, G, B, A; magenta alone becomes transparent black.
TEST(SpriteSheetDecoder, FlipsRowsSwapsChannelsAndKeysMagenta)
{
    const std::string bitmap = spritefixtures::writeBitmap([](int x, int y) -> uint32_t {
        if (y == 0 && x == 0) return 0xffff00ff; // magenta, opaque
        if (y == 0 && x == 1) return 0x10ff00ff; // magenta, nearly transparent
        if (y == 0 && x == 2) return 0xffff01ff; // one green step from magenta
        return 0xff000000u | uint32_t(y) << 8 | uint32_t(x % 256);
    });
    std::vector<uint8_t> pixels(SpriteSheet::PixelBytes);
    for (const size_t zeros : { size_t(0), size_t(3) }) {
        SCOPED_TRACE(zeros);
        std::fill(pixels.begin(), pixels.end(), 0xee);
        SpriteSheetDecoder::decode(spritefixtures::writeSheet(bitmap, zeros), pixels.data());
        EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 0, 0), 0u);
        EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 1, 0), 0u);
        EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 2, 0), 0xff01ffffu);
        EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 5, 0), 0x000005ffu);
        // The file's first stored row is the picture's last.
        EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 7, 383), 0x017f07ffu);
        EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 300, 200), 0x00c82cffu);
    }
}

TEST(SpriteSheetDecoder, CorruptSheetsAreRefused)
{
    const std::string good = patternSheet();
    std::string badProperties = good;
    badProperties[badProperties.size() - spritefixtures::encodeLzmaAlone(spritefixtures::writePatternBitmap()).size()] = '\xe1';
    // A bitmap whose picture reaches past the decoded bytes, and one whose offset does.
    std::string shortBitmap = spritefixtures::writePatternBitmap();
    shortBitmap.resize(shortBitmap.size() - 1);
    std::string farOffset = spritefixtures::writePatternBitmap();
    farOffset[10] = '\x7b';

    struct Case
    {
        const char* name;
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        { "empty", "", "sprite sheet header truncated" },
        { "zeros only", std::string(40, '\0'), "sprite sheet header truncated" },
        { "header cut", good.substr(0, 12), "sprite sheet header truncated" },
        { "properties the decoder refuses", badProperties, "failed to initialize lzma raw decoder result: 11" },
        { "stream cut", good.substr(0, good.size() / 2), "LZMA decompression failed" },
        { "stream of noise", good.substr(0, 30) + std::string(3000, '\x5a'), "LZMA decompression failed" },
        { "picture past the decoded bytes", spritefixtures::writeSheet(shortBitmap), "sprite sheet image offset out of bounds" },
        { "offset past the buffer", spritefixtures::writeSheet(farOffset), "sprite sheet image offset out of bounds" },
        { "decoded bytes fewer than the offset field", spritefixtures::writeSheet("BM12345"), "sprite sheet image offset out of bounds" },
    };
    std::vector<uint8_t> pixels(SpriteSheet::PixelBytes);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A good sheet first fills this thread's buffer: a short one must not reuse its bytes.
        SpriteSheetDecoder::decode(good, pixels.data());
        try {
            SpriteSheetDecoder::decode(test.file, pixels.data());
            ADD_FAILURE() << "decoded";
        } catch (const stdext::exception& e) {
            EXPECT_EQ(std::string(e.what()), test.message);
        }
    }
}

TEST(SpriteSheetDecoder, ForgedDictionarySizeIsBounded)
{
    std::string sheet = patternSheet();
    const size_t lzmaStart = sheet.size() - spritefixtures::encodeLzmaAlone(spritefixtures::writePatternBitmap()).size();
    for (int i = 1; i <= 4; ++i)
        sheet[lzmaStart + i] = '\xff';
    std::vector<uint8_t> pixels(SpriteSheet::PixelBytes);
    SpriteSheetDecoder::decode(sheet, pixels.data());
    EXPECT_EQ(pixelAt(pixels.data(), SpriteSheet::RowBytes, 10, 20), patternPixel(10, 20));
}

TEST_F(SpriteAppearancesTest, SpritesAreCutFromTheirSheets)
{
    work.write("square.bin", patternSheet());
    work.write("whole.bin", patternSheet());
    addSheet(100, 135, 3, "square.bin"); // 64 × 64, 36 a sheet
    addSheet(200, 200, 35, "whole.bin");
    addSheet(300, 500, 0, "square.bin"); // registered without the loader's clamp

    bool loading = false;
    const ImagePtr cut = g_spriteAppearances.getSpriteImage(107, loading);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->getSize(), Size(64, 64));
    // Offset 7: row 1, column 1 of six.
    for (const auto& [x, y] : { std::pair{ 0, 0 }, std::pair{ 63, 0 }, std::pair{ 5, 63 }, std::pair{ 63, 63 } })
        EXPECT_EQ(pixelAt(cut->getPixelData(), 64 * 4, x, y), patternPixel(64 + x, 64 + y)) << x << "," << y;
    EXPECT_FALSE(cut->hasTransparentPixel());

    const ImagePtr whole = g_spriteAppearances.getSpriteImage(200, loading);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getSize(), Size(384, 384));
    EXPECT_EQ(pixelAt(whole->getPixelData(), 384 * 4, 383, 383), patternPixel(383, 383));

    EXPECT_FALSE(g_spriteAppearances.getSpriteImage(444, loading));
    EXPECT_EQ(testsupport::lastLogMessage(), "Sprite id 444 is out of bounds for sheet square.bin (offset 144, max 144)");
    EXPECT_FALSE(g_spriteAppearances.getSpriteImage(0, loading));
    EXPECT_FALSE(g_spriteAppearances.getSpriteImage(150, loading));
    EXPECT_FALSE(loading);
}

TEST_F(SpriteAppearancesTest, SheetsLoadOnDemandAndRetryAfterFailures)
{
    const SpriteSheetPtr sheet = addSheet(1, 144, 0, "later.bin");
    bool loading = false;
    // Without load, nothing is read and the flag stays.
    EXPECT_EQ(g_spriteAppearances.getSheetBySpriteId(5, loading, false), sheet);
    EXPECT_EQ(sheet->state.load(), SpriteSheet::NotLoaded);
    // A missing file is no error and is tried again.
    EXPECT_FALSE(g_spriteAppearances.getSheetBySpriteId(5, loading));
    EXPECT_EQ(sheet->state.load(), SpriteSheet::NotLoaded);

    work.write("later.bin", "\x01\x02\x03");
    EXPECT_FALSE(g_spriteAppearances.getSpriteImage(5, loading));
    EXPECT_EQ(testsupport::lastLogMessage(), "Failed to load single sprite sheet 'later.bin': sprite sheet header truncated");
    EXPECT_EQ(sheet->state.load(), SpriteSheet::NotLoaded);
    EXPECT_FALSE(sheet->getPixels());
    // Asked again with the next frame: tried again, not logged again.
    const size_t logged = g_logger.getLogMessages().size();
    EXPECT_FALSE(g_spriteAppearances.getSpriteImage(5, loading));
    EXPECT_EQ(g_logger.getLogMessages().size(), logged);

    work.write("later.bin", patternSheet());
    EXPECT_TRUE(g_spriteAppearances.getSpriteImage(5, loading));
    EXPECT_EQ(sheet->state.load(), SpriteSheet::Loaded);
    EXPECT_FALSE(loading);

    // Another thread loading the sheet: no wait, the flag is set.
    const SpriteSheetPtr busy = addSheet(145, 150, 0, "later.bin");
    busy->state = SpriteSheet::Loading;
    EXPECT_FALSE(g_spriteAppearances.getSpriteImage(146, loading));
    EXPECT_TRUE(loading);
}

TEST_F(SpriteAppearancesTest, SpritesAndSheetsExportAsPng)
{
    work.write("export.bin", patternSheet());
    addSheet(1, 144, 0, "export.bin");
    g_spriteAppearances.saveSpriteToFile(14, "/sprite.png");
    g_spriteAppearances.saveSheetToFileBySprite(14, "/sheet.png");
    g_spriteAppearances.saveSpriteToFile(999, "/none.png");

    const ImagePtr sprite = Image::load("/sprite.png");
    ASSERT_TRUE(sprite);
    ASSERT_EQ(sprite->getSize(), Size(32, 32));
    bool loading = false;
    EXPECT_EQ(sprite->getPixels(), g_spriteAppearances.getSpriteImage(14, loading)->getPixels());
    const ImagePtr sheet = Image::load("/sheet.png");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->getSize(), Size(384, 384));
    EXPECT_EQ(pixelAt(sheet->getPixelData(), 384 * 4, 200, 300), patternPixel(200, 300));
    EXPECT_FALSE(g_resources.fileExists("/none.png"));
}
