#include <gtest/gtest.h>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/things/spritefiledecoder.h>
#include <client/things/spritemanager.h>
#include <client/things/zpkarchive.h>
#include <framework/core/filestream.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/exception.h>

#include "spritefixtures.h"
#include "spritestoretest.h"
#include "support/lastlogmessage.h"

using RleRun = spritefixtures::Run;

namespace
{
    std::string rgb(uint8_t r, uint8_t g, uint8_t b, int count = 1)
    {
        std::string pixels;
        for (int i = 0; i < count; ++i)
            pixels += { char(r), char(g), char(b) };
        return pixels;
    }

    uint32_t pixelAt(const ImagePtr& image, int x, int y)
    {
        const uint8_t* p = image->getPixelData() + (size_t(y) * image->getWidth() + x) * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    void setSpriteSize(uint8_t size)
    {
        ASSERT_TRUE(g_gameConfig.assign(*GameConfig::findKey("game", "sprite-size"), GameConfig::Value(size)));
    }

    class SpriteManagerTest : public SpriteStoreTest
    {
    protected:
        void SetUp() override
        {
            SpriteStoreTest::SetUp();
            // The events land in a table the test reads back.
            g_lua.runBuffer("events = {} g_sprites = { onLoadSpr = function(p) table.insert(events, 'spr ' .. p) end,"
                            " onLoadZPKSpr = function(p) table.insert(events, 'zpk ' .. p) end }", "events");
        }
        void TearDown() override
        {
            setSpriteSize(32);
            SpriteStoreTest::TearDown();
        }

        static std::string events()
        {
            g_lua.runBuffer("result = table.concat(events, ';')", "events");
            g_lua.getGlobal("result");
            return g_lua.popValue<std::string>();
        }
    };
}

// Pixel runs at the edges of the picture and of the data: 2 × 2 pictures.
TEST(SpriteFileDecoder, RunsFillThePictureAndStopAtItsEdges)
{
    struct Case
    {
        const char* name;
        std::vector<RleRun> runs;
        std::string extra; // appended after the runs
        std::vector<uint32_t> pixels; // RGBA, row by row
        bool transparent;
    };
    const uint32_t red = 0xff0000ff, green = 0x00ff00ff;
    const std::vector<Case> cases = {
        { "all opaque", { { 0, 4, rgb(255, 0, 0, 4) } }, "", { red, red, red, red }, false },
        { "a transparent gap", { { 1, 1, rgb(255, 0, 0) }, { 1, 1, rgb(0, 255, 0) } }, "", { 0, red, 0, green }, false },
        { "empty runs until the data ends", { { 0, 0, "" }, { 0, 0, "" } }, "", { 0, 0, 0, 0 }, false },
        { "transparent run past the picture", { { 1, 1, rgb(255, 0, 0) }, { 9, 1, rgb(0, 255, 0) } }, "",
          { 0, red, 0, 0 }, true },
        { "coloured run past the picture", { { 0, 6, rgb(255, 0, 0, 6) } }, "", { red, red, red, red }, false },
        { "run claiming more pixels than the data", { { 1, 3, rgb(255, 0, 0, 2) } }, "", { 0, 0, 0, 0 }, false },
        { "data shorter than one run header", {}, "\x01", { 0, 0, 0, 0 }, false },
        { "a trailing partial header", { { 0, 1, rgb(255, 0, 0) } }, "\x01\x00", { red, 0, 0, 0 }, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string data = spritefixtures::encodeRuns(test.runs) + test.extra;
        const ImagePtr image = SpriteFileDecoder::decodeRuns(reinterpret_cast<const uint8_t*>(data.data()),
                                                             data.size(), 2, false);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->getSize(), Size(2, 2));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixelAt(image, i % 2, i / 2), test.pixels[i]) << "pixel " << i;
        EXPECT_EQ(image->hasTransparentPixel(), test.transparent);
    }
}

TEST(SpriteFileDecoder, TransparencyFlagCountsFivePixelsOrAnAlpha)
{
    // 3 × 3: four transparent pixels stay opaque, five do not.
    for (const auto& [gaps, flagged] : { std::pair{ 4, false }, std::pair{ 5, true } }) {
        const std::string data = spritefixtures::encodeRuns({ { uint16_t(gaps), uint16_t(9 - gaps),
                                                                rgb(1, 2, 3, 9 - gaps) } });
        const ImagePtr image = SpriteFileDecoder::decodeRuns(reinterpret_cast<const uint8_t*>(data.data()),
                                                             data.size(), 3, false);
        EXPECT_EQ(image->hasTransparentPixel(), flagged) << gaps;
    }
    const std::string alpha = spritefixtures::encodeRuns({ { 0, 1, std::string("\x0a\x0b\x0c\x80", 4) } });
    const ImagePtr image = SpriteFileDecoder::decodeRuns(reinterpret_cast<const uint8_t*>(alpha.data()),
                                                         alpha.size(), 1, true);
    EXPECT_EQ(pixelAt(image, 0, 0), 0x0a0b0c80u);
    EXPECT_TRUE(image->hasTransparentPixel());
}

// Painted straight onto a canvas, a sprite must leave the canvas as a blit of
// its decoded picture does: 4 × 4 sprites, so runs cross rows, on a 7 × 6
// canvas that holds other pixels already, in places inside and reaching past it.
TEST(SpriteFileDecoder, PaintingOntoACanvasLeavesWhatBlittingThePictureLeaves)
{
    constexpr int Side = 4;
    const auto rgba = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return std::string{ char(r), char(g), char(b), char(a) }; };
    struct Case
    {
        const char* name;
        bool alpha;
        std::vector<RleRun> runs;
        std::string extra; // appended after the runs
        bool partialAlpha;
    };
    const std::vector<Case> cases = {
        { "runs across rows", false, { { 1, 6, rgb(10, 20, 30, 6) }, { 3, 2, rgb(40, 50, 60, 2) }, { 0, 4, rgb(1, 2, 3, 4) } }, "", false },
        { "a gap over whole rows", false, { { 1, 1, rgb(9, 9, 9) }, { 9, 2, rgb(7, 7, 7, 2) } }, "", false },
        { "transparent run past the picture", false, { { 2, 1, rgb(5, 5, 5) }, { 20, 1, rgb(6, 6, 6) } }, "", false },
        { "coloured run past the picture", false, { { 3, 20, rgb(8, 8, 8, 20) } }, "", false },
        { "run claiming more pixels than the data", false, { { 1, 2, rgb(1, 1, 1) }, { 0, 5, rgb(2, 2, 2, 2) } }, "", false },
        { "a trailing partial header", false, { { 0, 3, rgb(4, 4, 4, 3) } }, std::string("\x01\x00", 2), false },
        { "clear, partial and opaque alpha", true,
          { { 1, 5, rgba(1, 2, 3, 0) + rgba(4, 5, 6, 128) + rgba(7, 8, 9, 255) + rgba(0, 0, 0, 0) + rgba(10, 11, 12, 1) } }, "", true },
        { "opaque alpha across rows", true, { { 2, 4, rgba(20, 21, 22, 255) + rgba(23, 24, 25, 255) + rgba(26, 27, 28, 255) + rgba(29, 30, 31, 255) } },
          "", false },
    };
    const Size canvasSize(7, 6);
    const auto background = [&] {
        Image canvas(canvasSize, 4);
        for (size_t i = 0; i < canvas.getPixels().size(); ++i)
            canvas.getPixels()[i] = static_cast<uint8_t>(i * 37 + 11);
        return canvas;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string record = spritefixtures::encodeRuns(test.runs) + test.extra;
        std::string file = spritefixtures::writeSpriteFile(1, { record, std::nullopt, record }, false);
        // Sprite 3's record claims more pixel bytes than the file holds.
        file[file.size() - record.size() - 1] = '\x7f';
        FileStream stream("paint.spr", file);
        const SpriteFileDecoder::Format format{ 6, Side, test.alpha };
        const ImagePtr picture = SpriteFileDecoder::decode(stream, 1, format);
        ASSERT_TRUE(picture);
        for (const Point& at : { Point(0, 0), Point(3, 2), Point(5, -1), Point(-2, 3) }) {
            SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
            Image painted = background();
            Image blitted = background();
            const auto result = SpriteFileDecoder::paint(stream, 1, format, painted, at);
            blitted.blit(at, picture);
            EXPECT_EQ(painted.getPixels(), blitted.getPixels());
            ASSERT_TRUE(result);
            EXPECT_EQ(result->transparent, picture->hasTransparentPixel());
            const bool inside = at.x >= 0 && at.y >= 0 && at.x + Side <= canvasSize.width() && at.y + Side <= canvasSize.height();
            EXPECT_EQ(result->partialAlpha, inside ? test.partialAlpha : true);
        }
        // No picture, or an unreadable one: the canvas stays as it was.
        Image untouched = background();
        EXPECT_FALSE(SpriteFileDecoder::paint(stream, 2, format, untouched, Point(0, 0)));
        EXPECT_FALSE(SpriteFileDecoder::paint(stream, 0, format, untouched, Point(0, 0)));
        EXPECT_THROW(SpriteFileDecoder::paint(stream, 3, format, untouched, Point(0, 0)), stdext::exception);
        EXPECT_EQ(untouched.getPixels(), background().getPixels());
    }
}

// Feature 18 widens the sprite count, feature 56 adds an alpha byte per pixel.
TEST_F(SpriteManagerTest, SpriteFileFormsFollowFeatures18And56)
{
    struct Case
    {
        bool u32Count;
        bool alpha;
        uint32_t expected;
    };
    for (const Case& test : { Case{ false, false, 0x102030ffu }, Case{ true, false, 0x102030ffu },
                              Case{ false, true, 0x10203040u }, Case{ true, true, 0x10203040u } }) {
        SCOPED_TRACE(testing::Message() << "u32 " << test.u32Count << " alpha " << test.alpha);
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, test.u32Count);
        g_gameFeatures.setFeature(Bsq::GameSpritesAlphaChannel, test.alpha);
        std::string pixel = test.alpha ? std::string("\x10\x20\x30\x40", 4) : rgb(0x10, 0x20, 0x30);
        std::string pixels;
        for (int i = 0; i < 32 * 32; ++i)
            pixels += pixel;
        work.write("things.spr", spritefixtures::writeSpriteFile(
                                     0xabcd1234, { std::nullopt, spritefixtures::encodeRuns({ { 0, 1024, pixels } }) },
                                     test.u32Count));
        ASSERT_TRUE(g_sprites.loadSpr("/things"));
        EXPECT_TRUE(g_sprites.isLoaded());
        EXPECT_FALSE(g_sprites.isArchive());
        EXPECT_EQ(g_sprites.getFileName(), "/things.spr");
        EXPECT_EQ(g_sprites.getSprSignature(), 0xabcd1234u);
        EXPECT_EQ(g_sprites.getSpritesCount(), 2);

        bool loading = false;
        EXPECT_FALSE(g_sprites.getSpriteImage(1, loading)); // address 0
        EXPECT_FALSE(g_sprites.getSpriteImage(0, loading));
        const ImagePtr image = g_sprites.getSpriteImage(2, loading);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getSize(), Size(32, 32));
        EXPECT_EQ(pixelAt(image, 31, 31), test.expected);
        EXPECT_EQ(image->hasTransparentPixel(), test.alpha);
        EXPECT_FALSE(loading);
    }
}

TEST_F(SpriteManagerTest, UnreadableSpritesAreLoggedAndTheStoreStaysUsable)
{
    const std::string record = spritefixtures::encodeRuns({ { 0, 1, rgb(1, 2, 3) } });
    std::string file = spritefixtures::writeSpriteFile(1, { record, record }, false);
    // Sprite 2's record claims more pixel bytes than the file holds.
    file[file.size() - record.size() - 2] = '\x7f';
    work.write("cut.spr", file);
    ASSERT_TRUE(g_sprites.loadSpr("/cut.spr"));
    EXPECT_EQ(events(), "spr /cut.spr");

    bool loading = false;
    EXPECT_FALSE(g_sprites.getSpriteImage(2, loading));
    EXPECT_EQ(testsupport::lastLogMessage(), "Failed to get sprite id 2: read failed");
    // An id beyond the table reads past the file.
    EXPECT_FALSE(g_sprites.getSpriteImage(100, loading));
    EXPECT_EQ(testsupport::lastLogMessage(), "Failed to get sprite id 100: in file '/cut.spr': seek failed");
    EXPECT_TRUE(g_sprites.getSpriteImage(1, loading));
    EXPECT_FALSE(loading);

    // Kept false after an unload on purpose: a script that asks isLoaded
    // before loading again would otherwise skip the load and draw nothing.
    g_sprites.unload();
    EXPECT_FALSE(g_sprites.isLoaded());
    EXPECT_EQ(g_sprites.getSpritesCount(), 0);
    EXPECT_FALSE(g_sprites.getSpriteImage(1, loading));

    EXPECT_FALSE(g_sprites.loadSpr("/missing"));
    EXPECT_FALSE(g_sprites.isLoaded());
    work.write("short.spr", "\x01\x02");
    EXPECT_FALSE(g_sprites.loadSpr("/short"));
    EXPECT_EQ(testsupport::lastLogMessage(), "Failed to load sprites from '/short.spr': in file '/short.spr': read failed");

    // Tools and benchmarks load without a scripting state: there is no one to tell.
    g_lua.terminate();
    EXPECT_TRUE(g_sprites.loadSpr("/cut.spr"));
    g_lua.init();
}

TEST_F(SpriteManagerTest, ACountTheFileCannotHoldIsRefused)
{
    struct Case
    {
        bool wideCount;
        uint32_t count;
        bool loads;
    };
    // 70 bytes: the signature, the count, then offsets and padding.
    const Case cases[] = { { false, 65535, false }, { true, 0xFFFFFFFF, false }, { false, 16, true }, { false, 17, false }, { true, 15, true }, { true, 16, false } };
    for (const Case& c : cases) {
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, c.wideCount);
        std::string file = "\x01\x02\x03\x04";
        for (size_t i = 0; i < (c.wideCount ? 4u : 2u); ++i)
            file += static_cast<char>((c.count >> (8 * i)) & 0xFF);
        file.resize(70, '\0');
        work.write("huge.spr", file);
        EXPECT_EQ(g_sprites.loadSpr("/huge.spr"), c.loads) << c.count;
        EXPECT_EQ(g_sprites.isLoaded(), c.loads) << c.count;
        if (!c.loads) {
            EXPECT_EQ(testsupport::lastLogMessage(), "Failed to load sprites from '/huge.spr': the sprite count exceeds the file's size") << c.count;
        }
    }
}

TEST_F(SpriteManagerTest, ArchiveEntriesKeepTheirOwnPictureSizes)
{
    const auto png = [](int side, uint8_t shade) {
        Image image(Size(side, side), 4);
        for (size_t i = 0; i < image.getPixels().size(); ++i)
            image.getPixels()[i] = (i % 4 == 3) ? 255 : shade;
        return image.encodePNG();
    };
    work.write("things.spr", spritefixtures::writeSpriteFile(1, {}, false));
    work.write("things.zpk", spritefixtures::writeZpk(3, { { "7", png(32, 10) }, { "007", png(64, 20) },
                                                           { " +9x", png(32, 30) } }));

    // The archive is tried first, and only with sprites of 64 pixels or more.
    EXPECT_FALSE(g_sprites.loadSpr("/things"));
    EXPECT_EQ(testsupport::lastLogMessage(), "Change your sprite size to 64x64 or larger for ZPK support '/things.zpk'");

    setSpriteSize(64);
    ASSERT_TRUE(g_sprites.loadSpr("/things"));
    EXPECT_TRUE(g_sprites.isArchive());
    EXPECT_EQ(g_sprites.getFileName(), "/things.zpk");
    EXPECT_EQ(g_sprites.getSprSignature(), 0u);
    EXPECT_EQ(g_sprites.getSpritesCount(), 3);

    bool loading = false;
    const ImagePtr seven = g_sprites.getSpriteImage(7, loading);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->getSize(), Size(64, 64)); // "007" replaced "7"
    EXPECT_EQ(seven->getPixels()[0], 20);
    const ImagePtr nine = g_sprites.getSpriteImage(9, loading);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->getSize(), Size(32, 32));
    EXPECT_EQ(nine->getPixels()[0], 30);
    EXPECT_FALSE(g_sprites.getSpriteImage(8, loading));
    EXPECT_EQ(events(), "zpk /things.zpk");

    // Painted onto a canvas, an entry is blitted whole at its own size.
    Image canvas(Size(96, 96), 4);
    ASSERT_TRUE(g_sprites.paintSprite(7, canvas, Point(32, 32), loading));
    EXPECT_EQ(canvas.getPixels()[(size_t(95) * 96 + 95) * 4], 20);
    EXPECT_EQ(canvas.getPixels()[(size_t(31) * 96 + 31) * 4 + 3], 0);
    EXPECT_FALSE(g_sprites.paintSprite(8, canvas, Point(0, 0), loading));
    EXPECT_FALSE(loading);
}

TEST_F(SpriteManagerTest, MalformedArchivesAreRefused)
{
    setSpriteSize(64);
    std::string beyond = spritefixtures::writeZpk(1, { { "1", "0123456789" } });
    beyond.resize(beyond.size() - 1);
    std::string hugeCount = spritefixtures::writeZpk(1, {});
    hugeCount[3] = hugeCount[4] = hugeCount[5] = hugeCount[6] = '\xff';

    struct Case
    {
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        { spritefixtures::writeZpk(1, {}, 2), "Invalid ZPK file version - /bad.zpk" },
        { spritefixtures::writeZpk(0, { { "1", "x" } }), "Failed to load sprites from '/bad.zpk' - no sprites" },
        { spritefixtures::writeZpk(1, { { "abc", "x" } }), "Failed to load sprites from '/bad.zpk': invalid stoi argument" },
        { spritefixtures::writeZpk(1, { { "4294967296", "x" } }),
          "Failed to load sprites from '/bad.zpk': stoi argument out of range" },
        { hugeCount, "Failed to load sprites from '/bad.zpk': entry count 4294967295 exceeds the file" },
        { spritefixtures::writeZpk(1, { { "1", "x" } }).substr(0, 5), "Failed to load sprites from '/bad.zpk': in file '/bad.zpk': read failed" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        work.write("bad.zpk", test.file);
        EXPECT_FALSE(g_sprites.loadSpr("/bad"));
        EXPECT_EQ(testsupport::lastLogMessage(), test.message);
        bool loading = false;
        EXPECT_FALSE(g_sprites.getSpriteImage(1, loading));
    }

    // An entry reaching past the file is refused when it is read, before its buffer is sized.
    work.write("bad.zpk", beyond);
    ASSERT_TRUE(g_sprites.loadSpr("/bad"));
    bool loading = false;
    EXPECT_FALSE(g_sprites.getSpriteImage(1, loading));
    EXPECT_EQ(testsupport::lastLogMessage(), "Failed to get sprite id 1: entry '1' reaches past the end of the file");
}

TEST(ZpkArchive, IdsParseAsDecimalNumbers)
{
    EXPECT_EQ(ZpkArchive::parseId("42"), 42);
    EXPECT_EQ(ZpkArchive::parseId("  -3"), -3);
    EXPECT_EQ(ZpkArchive::parseId("+12abc"), 12);
    EXPECT_EQ(ZpkArchive::parseId("2147483647"), 2147483647);
    EXPECT_THROW(ZpkArchive::parseId(""), stdext::exception);
    EXPECT_THROW(ZpkArchive::parseId("2147483648"), stdext::exception);
}
