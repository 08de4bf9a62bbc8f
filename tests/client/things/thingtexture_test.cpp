#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/things/spriteappearances.h>
#include <client/things/spritesheet.h>
#include <client/things/thingtexturebuilder.h>
#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/core/filestream.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/garbagecollection.h>
#include <framework/qvml/qvmlnode.h>

#include "datfixture.h"
#include "framework/ui/recordeddraws.h"
#include "spritefixtures.h"
#include "thingtexturetest.h"
#include "support/lastlogmessage.h"

using datfixture::Bytes;
using datfixture::FrameGroup;

// Found by the test framework next to the type it prints.
[[maybe_unused]] static void PrintTo(const FrameRect& r, std::ostream* out)
{
    *out << "opaque " << r.opaqueLeft << "," << r.opaqueTop << "-" << r.opaqueRight << "," << r.opaqueBottom << " frame " << r.frameLeft
         << "," << r.frameTop << "-" << r.frameRight << "," << r.frameBottom;
}

namespace
{
    constexpr int S = 32;
    constexpr uint32_t Clear = 0;
    const uint32_t red = 0xff0000ff, green = 0x00ff00ff, blue = 0x0000ffff, yellow = 0xffff00ff, white = 0xffffffffu;

    // RGBA packed with red in the high byte; 0 is a transparent pixel.
    using Picture = std::function<uint32_t(int x, int y)>;

    // One 32 × 32 sprite record without alpha bytes: transparent pixels
    // become the gaps of the runs.
    std::string encodeSprite(const Picture& picture)
    {
        std::vector<spritefixtures::Run> runs;
        spritefixtures::Run run;
        for (int i = 0; i < S * S; ++i) {
            const uint32_t pixel = picture(i % S, i / S);
            if (pixel == Clear) {
                if (run.coloured != 0) {
                    runs.push_back(run);
                    run = {};
                }
                ++run.transparent;
                continue;
            }
            ++run.coloured;
            run.pixels += { char(pixel >> 24), char(pixel >> 16), char(pixel >> 8) };
        }
        if (run.coloured != 0 || run.transparent != 0)
            runs.push_back(run);
        return spritefixtures::encodeRuns(runs);
    }

    Picture solid(uint32_t colour) { return [colour](int, int) { return colour; }; }

    // Coloured from (left, top) to the sprite's bottom-right corner.
    Picture corner(uint32_t colour, int left, int top)
    {
        return [=](int x, int y) { return x >= left && y >= top ? colour : Clear; };
    }

    uint32_t pixelAt(const Image& image, int x, int y)
    {
        const uint8_t* p = image.getPixels().data() + (size_t(y) * image.getWidth() + x) * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    FrameRect frameRect(int left, int top, int width, int height, int opaqueLeft, int opaqueTop, int opaqueRight, int opaqueBottom)
    {
        return FrameRect{ opaqueLeft, opaqueTop, opaqueRight, opaqueBottom, left, top, left + width - 1, top + height - 1,
                          opaqueLeft - left, opaqueTop - top };
    }

    // Thing types over a sprite file of the scratch directory.
    class ThingTextureTest : public ThingTextureTestBase
    {
    protected:
        // Sprite id i + 1 is pictures[i].
        void loadSprites(const std::vector<Picture>& pictures)
        {
            std::vector<std::optional<std::string>> records;
            for (const Picture& picture : pictures)
                records.emplace_back(encodeSprite(picture));
            work.write("things.spr", spritefixtures::writeSpriteFile(1, records, true));
            ASSERT_TRUE(g_sprites.loadSpr("/things"));
        }
    };
}

TEST(ThingTypeTextures, BestDimensionIsTheSmallestPowerOfTwoGridThatHoldsTheFrames)
{
    struct Case
    {
        int width, height, count;
        Size expected;
    };
    for (const Case& c : { Case{ 1, 1, 1, { 1, 1 } }, Case{ 1, 1, 4, { 2, 2 } }, Case{ 1, 1, 8, { 2, 4 } }, Case{ 2, 2, 20, { 8, 16 } },
                           Case{ 3, 1, 2, { 4, 2 } }, Case{ 1, 1, 1024, { 32, 32 } },
                           // Nothing fits: the largest canvas, which the builder then refuses.
                           Case{ 1, 1, 1025, { 32, 32 } }, Case{ 64, 1, 1, { 32, 32 } } }) {
        EXPECT_EQ(ThingType::getBestTextureDimension(c.width, c.height, c.count), c.expected)
            << c.width << "x" << c.height << " count " << c.count;
    }
}

// A 2 × 1 item with two patterns: each frame is 64 × 32 pixels, one above
// the other, and cell (0, 0) of a sprite-file frame is its right cell.
TEST_F(ThingTextureTest, FramesAreLaidOutCellByCellAndMeasuredByTheirVisiblePixels)
{
    loadSprites({ corner(red, 5, 3), solid(green), corner(blue, 0, 30), [](int x, int) { return x < 2 ? yellow : Clear; } });
    FrameGroup group;
    group.width = 2;
    group.patternX = 2;
    group.sprites = { 1, 2, 3, 4 }; // pattern 0: cells (0, 0), (1, 0); pattern 1 likewise
    const auto type = makeType(group);

    const auto canvas = ThingTextureBuilder::build(*type, 0);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->image->getSize(), Size(2 * S, 2 * S));
    const Image& image = *canvas->image;
    EXPECT_EQ(pixelAt(image, 0, 0), green) << "cell 1 of pattern 0 on the left";
    EXPECT_EQ(pixelAt(image, S + 4, 2), Clear);
    EXPECT_EQ(pixelAt(image, S + 5, 3), red) << "cell 0 on the right";
    EXPECT_EQ(pixelAt(image, 0, S), yellow);
    EXPECT_EQ(pixelAt(image, 2, S), Clear);
    EXPECT_EQ(pixelAt(image, S, 2 * S - 2), blue);
    EXPECT_TRUE(canvas->transparent) << "cell (0, 0) of pattern 0 has transparent pixels";

    ASSERT_EQ(canvas->frames.size(), 2u);
    EXPECT_EQ(canvas->frames[0], frameRect(0, 0, 2 * S, S, 0, 0, 2 * S - 1, S - 1));
    EXPECT_EQ(canvas->frames[1], frameRect(0, S, 2 * S, S, 0, S, 2 * S - 1, 2 * S - 1));

    // The published entry holds the same frames beside its texture.
    const PhaseTexturePtr entry = type->getTexture(0);
    ASSERT_TRUE(entry->texture);
    EXPECT_EQ(entry->texture->getSize(), Size(2 * S, 2 * S));
    EXPECT_EQ(entry->frames[1], canvas->frames[1]);
    EXPECT_EQ(type->getOpaque(), 0);
    EXPECT_EQ(type->getPhaseTextureCount(), 1u);
}

// Whether the texture holds a pixel neither opaque nor clear is told by the
// finished canvas: a later layer may cover a translucent pixel of an earlier one.
TEST_F(ThingTextureTest, TranslucencyIsThatOfTheFinishedCanvas)
{
    const auto pixels = [](uint8_t alpha, int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += { char(200), char(100), char(50), char(alpha) };
        return bytes;
    };
    // Layer 0 has a translucent first row; layer 1 paints the given alpha over it.
    struct Case
    {
        const char* name;
        bool alphaFile;
        std::vector<spritefixtures::Run> over;
        bool translucent;
    };
    for (const Case& c : {
             Case{ "covered by opaque pixels", true, { { 0, S, pixels(255, S) } }, false },
             Case{ "under clear pixels", true, { { 0, S, pixels(0, S) } }, true },
             Case{ "partly uncovered", true, { { 0, S - 1, pixels(255, S - 1) } }, true },
             Case{ "without alpha bytes", false, { { 0, S, pixels(255, S) } }, false },
         }) {
        SCOPED_TRACE(c.name);
        g_gameFeatures.setFeature(Bsq::GameSpritesAlphaChannel, c.alphaFile);
        std::vector<spritefixtures::Run> under{ { 0, S, pixels(128, S) }, { 0, S * (S - 1), pixels(255, S * (S - 1)) } };
        std::vector<spritefixtures::Run> over = c.over;
        if (!c.alphaFile) {
            // Three bytes a pixel: every pixel painted is opaque.
            for (auto* runs : { &under, &over })
                for (spritefixtures::Run& run : *runs)
                    run.pixels.resize(size_t(run.coloured) * 3);
        }
        work.write("things.spr", spritefixtures::writeSpriteFile(1, { spritefixtures::encodeRuns(under), spritefixtures::encodeRuns(over) }, true));
        ASSERT_TRUE(g_sprites.loadSpr("/things"));
        FrameGroup group;
        group.layers = 2;
        group.sprites = { 1, 2 };
        const auto type = makeType(group);

        const auto canvas = ThingTextureBuilder::build(*type, 0);
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->translucent, c.translucent);
        EXPECT_EQ(type->getTexture(0)->translucentPixels, c.translucent);
    }
}

TEST_F(ThingTextureTest, CreatureMasksKeepOnlyTheirColourAsWhite)
{
    const Picture outfit = solid(0x102030ff);
    const Picture masks = [](int x, int) {
        const uint32_t colours[] = { red, green, blue, yellow, 0x808080ff };
        return colours[x / 7 % 5];
    };
    loadSprites({ outfit, masks });
    FrameGroup group;
    group.layers = 2;
    group.sprites = { 1, 2 };
    const auto type = makeType(group, ThingCategoryCreature);

    const auto canvas = ThingTextureBuilder::build(*type, 0);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->frames.size(), 5u);
    ASSERT_EQ(canvas->image->getSize(), Size(2 * S, 4 * S)) << "5 frames in a 2 × 4 grid";
    EXPECT_EQ(pixelAt(*canvas->image, 10, 10), 0x102030ffu) << "the outfit frame holds layer 0 alone";
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        const Point origin(slot % 2 * S, slot / 2 * S);
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(pixelAt(*canvas->image, origin.x + band * 7, origin.y), band == slot - 1 ? white : Clear) << "band " << band;
        EXPECT_EQ(canvas->frames[size_t(slot)].opaqueLeft, origin.x + (slot - 1) * 7);
    }
}

// The asset catalogue gives one picture per frame, placed at the frame's
// bottom-right corner: here a whole 2 × 2 frame and a single cell.
TEST_F(ThingTextureTest, SheetPicturesMeetTheirFramesBottomRightCorner)
{
    const std::string sheet = spritefixtures::writeSheet(spritefixtures::writePatternBitmap());
    work.write("large.bin", sheet);
    work.write("small.bin", sheet);
    g_spriteAppearances.setPath("/");
    g_spriteAppearances.addSpriteSheet(std::make_shared<SpriteSheet>(100, 135, 3, "large.bin")); // 64 × 64
    g_spriteAppearances.addSpriteSheet(std::make_shared<SpriteSheet>(200, 343, 0, "small.bin")); // 32 × 32
    FrameGroup group;
    group.width = group.height = 2;
    group.patternX = 2;
    group.sprites.assign(group.spriteCount(), 0);
    group.sprites[0] = 100; // frames are addressed one id each
    group.sprites[1] = 200;
    const auto type = makeType(group);
    g_gameFeatures.storeClientVersion(1281);
    g_gameFeatures.storeProtocolVersion(1281);

    const auto canvas = ThingTextureBuilder::build(*type, 0);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->image->getSize(), Size(2 * S, 4 * S));
    // The fixture's pixel at (x, y) of the sheet.
    const auto sheetPixel = [](int x, int y) { return uint32_t((x + y) / 3 % 251) << 24 | uint32_t(y % 251) << 16 | uint32_t(x % 251) << 8 | 0xff; };
    for (const auto& [x, y] : { std::pair{ 0, 0 }, std::pair{ 63, 0 }, std::pair{ 17, 63 } })
        EXPECT_EQ(pixelAt(*canvas->image, x, y), sheetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(pixelAt(*canvas->image, 31, 64 + 31), Clear);
    EXPECT_EQ(pixelAt(*canvas->image, 32, 64 + 32), sheetPixel(0, 0));
    EXPECT_EQ(pixelAt(*canvas->image, 63, 127), sheetPixel(31, 31));
    EXPECT_EQ(canvas->frames[1], frameRect(0, 2 * S, 2 * S, 2 * S, S, 3 * S, 2 * S - 1, 4 * S - 1));
    EXPECT_FALSE(canvas->transparent);
}

// A custom picture replaces the sprites of phase 0 only; one too small for
// the frames is refused.
TEST_F(ThingTextureTest, CustomImageDrawsPhaseZeroOnly)
{
    loadSprites({ solid(red), solid(green) });
    FrameGroup group;
    group.phases = 2;
    group.sprites = { 1, 2 };
    Image picture(Size(S, S), 4);
    for (size_t i = 0; i < picture.getPixels().size(); i += 4)
        picture.getPixels()[i + 2] = picture.getPixels()[i + 3] = 255;
    work.write("custom.png", picture.encodePNG());
    work.write("small.png", Image(Size(S - 1, S), 4).encodePNG());

    const auto type = makeType(group);
    type->editDetails().customImage = "/custom.png";
    const auto phase0 = ThingTextureBuilder::build(*type, 0);
    const auto phase1 = ThingTextureBuilder::build(*type, 1);
    ASSERT_TRUE(phase0 && phase1);
    EXPECT_EQ(pixelAt(*phase0->image, 3, 3), blue);
    EXPECT_EQ(pixelAt(*phase1->image, 3, 3), green);

    type->editDetails().customImage = "/small.png";
    EXPECT_FALSE(ThingTextureBuilder::build(*type, 0));
    EXPECT_NE(testsupport::lastLogMessage().find("its frames need 32x32"), std::string::npos) << testsupport::lastLogMessage();
    EXPECT_FALSE(type->getTexture(0)->texture);
    EXPECT_FALSE(type->isLoading());
}

TEST_F(ThingTextureTest, RefusedLayoutsAndPhasesBuildNothing)
{
    loadSprites({ solid(red) });
    FrameGroup many;
    many.patternX = 33;
    many.patternY = 32;
    many.sprites.assign(many.spriteCount(), 1);
    const auto tooMany = makeType(many);
    EXPECT_FALSE(tooMany->getTexture(0)->texture);
    EXPECT_NE(testsupport::lastLogMessage().find("1056 frames"), std::string::npos) << testsupport::lastLogMessage();
    const size_t logged = g_logger.getLogMessages().size();
    EXPECT_FALSE(tooMany->getTexture(0)->texture);
    EXPECT_EQ(g_logger.getLogMessages().size(), logged) << "told once";

    const auto type = makeType(FrameGroup{});
    EXPECT_FALSE(type->getTexture(1)->texture);
    EXPECT_EQ(testsupport::lastLogMessage(), "Thing 100 (item) has no animation phase 1");
    EXPECT_EQ(type->getExactSize(0, 0, 0, 0, 5), 0);
    EXPECT_TRUE(type->getTexture(0)->texture);
    EXPECT_FALSE(ThingType().getTexture(0)->texture) << "a null type";
}

// Without sheets, the asset catalogue's sprites are missing: each request
// builds nothing, and only the first logs (every frame asks again).
TEST_F(ThingTextureTest, MissingSheetSpriteGivesUpTheBuildUntilTheNextRequestAndIsLoggedOnce)
{
    g_gameFeatures.storeClientVersion(1281);
    g_gameFeatures.storeProtocolVersion(1281);
    ASSERT_TRUE(g_gameFeatures.isUsingProtobuf());
    FrameGroup group;
    group.sprites = { 77 };
    const auto type = makeType(group);
    type->editDetails().name = "torch";
    const size_t before = g_logger.getLogMessages().size();
    EXPECT_FALSE(type->getTexture(0)->texture);
    EXPECT_EQ(testsupport::lastLogMessage(), "Failed to fetch sprite id 77 for thing torch (100, item), layer 0, pattern 0x0x0, frame 0");
    const size_t logged = g_logger.getLogMessages().size();
    EXPECT_EQ(logged, before + 1);
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_FALSE(type->getTexture(0)->texture);
    EXPECT_EQ(g_logger.getLogMessages().size(), logged) << "logged again";
    EXPECT_FALSE(type->isLoading());
    // Another type tells its own.
    const auto other = makeType(group);
    EXPECT_FALSE(other->getTexture(0)->texture);
    EXPECT_EQ(g_logger.getLogMessages().size(), logged + 1);
}

TEST_F(ThingTextureTest, ExactSizesComeFromTheVisibleBox)
{
    loadSprites({ corner(red, 5, 3) });
    FrameGroup group;
    group.sprites = { 1 };
    const auto type = makeType(group);
    EXPECT_EQ(type->getExactSize(), 29) << "max(32 - 5, 32 - 3)";
    EXPECT_EQ(type->getExactHeight(), 29);
    EXPECT_EQ(type->getCachedExactHeight(), 29);
    EXPECT_EQ(type->getExactSize(7, 0, 0, 0, 0), 29) << "a frame past the last takes the last";
    EXPECT_EQ(ThingType().getExactSize(), 0);
    EXPECT_EQ(ThingType().getExactHeight(), 0);
}

// Draw geometry, colour and light point recorded in a draw pool.
TEST_F(ThingTextureTest, DrawPlacesTheVisibleBoxAndItsLight)
{
    loadSprites({ corner(red, 5, 3), corner(green, 0, 16) });
    FrameGroup group;
    group.width = 2;
    group.patternX = 2;
    group.sprites = { 1, 1, 2, 2 };
    Bytes attributes;
    // The file codes of this version: one above the attribute past 16.
    attributes.u8(ThingAttrLight + 1).u16(3).u16(180);
    attributes.u8(ThingAttrDisplacement + 1).u16(4).u16(6);
    const auto type = makeType(group, ThingCategoryItem, attributes);
    ASSERT_TRUE(type->hasLight() && type->hasDisplacement());

    static std::vector<std::pair<Point, Light>> lights;
    lights.clear();
    ThingType::setLightSourceAdder([](LightView&, const Point& point, const Light& light, float) { lights.emplace_back(point, light); });
    // Never read: the adder above takes the light.
    LightView* const view = reinterpret_cast<LightView*>(&lights);

    g_atlas.init(0);
    struct Case
    {
        const char* name;
        float scale;
        float opacity;
        Color color;
        int xPattern;
        Rect dest;
        Rect src;
        Color drawn;
    };
    const Color tint(0.5f, 0.25f, 1.0f, 0.8f);
    for (const Case& c : {
             // Frame 0: the box starts 5, 3 into the right cell; the frame is drawn from its bottom-right cell.
             Case{ "plain", 1.0f, 1.0f, tint, 0, Rect(100 + 5 - 4 - S, 200 + 3 - 6, 2 * S - 5, S - 3), Rect::fromEdges(5, 3, 2 * S - 1, S - 1), tint },
             Case{ "half scale", 0.5f, 1.0f, tint, 0, Rect(100 - 15, 200 - 1, 29, 14), Rect::fromEdges(5, 3, 2 * S - 1, S - 1), tint },
             Case{ "translucent", 1.0f, 0.5f, tint, 1, Rect(100 - 4 - S, 200 + 16 - 6, 2 * S, 16), Rect::fromEdges(0, S + 16, 2 * S - 1, 2 * S - 1),
                   Color(0.5f, 0.25f, 1.0f, 0.5f) },
         }) {
        SCOPED_TRACE(c.name);
        const QVMLNodePtr overrides = QVMLNode::create();
        overrides->addChild(QVMLNode::create("opacity", std::to_string(c.opacity)));
        type->unserializeQvml(overrides);
        lights.clear();
        const auto quads = uidrawtest::record([&] {
            g_atlas.getCurrentPool()->setScaleFactorValue(c.scale);
            type->draw(Point(100, 200), 0, c.xPattern, 0, 0, 0, c.color, true, view);
        });
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].dest, c.dest);
        EXPECT_EQ(quads[0].src, c.src);
        EXPECT_EQ(quads[0].texture, type->getTexture(0)->texture.get());
        EXPECT_EQ(quads[0].color.rgba(), c.drawn.rgba());
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights[0].first, Point((2 * c.dest.x() - 1 + c.dest.width()) / 2, (2 * c.dest.y() - 1 + c.dest.height()) / 2));
        EXPECT_EQ(lights[0].second, (Light{ 3, 180 }));
    }

    // Without sprites only the light; without a light view no light.
    lights.clear();
    EXPECT_TRUE(uidrawtest::record([&] { type->draw(Point(0, 0), 0, 0, 0, 0, 0, Color::white, false, view); }).empty());
    EXPECT_EQ(lights.size(), 1u);
    EXPECT_EQ(uidrawtest::record([&] { type->draw(Point(0, 0), 0, 0, 0, 0, 3, Color::white, true, nullptr); }).size(), 1u)
        << "the phase wraps";
    EXPECT_EQ(lights.size(), 1u);
    EXPECT_TRUE(uidrawtest::record([&] { type->draw(Point(0, 0), 0, 2, 0, 0, 0, Color::white, true, view); }).empty())
        << "a pattern past the frames";

    g_atlas.terminate();
}

// Pool builds: the request that starts one answers nothing yet, and no
// second build starts while it runs.
TEST_F(ThingTextureTest, PoolBuildRunsOnceAtATimeAndClearsItsFlag)
{
    loadSprites({ solid(red), solid(green) });
    g_sprites.setAsyncQuery([] { return true; });
    FrameGroup group;
    group.phases = 2;
    group.sprites = { 1, 2 };
    auto type = makeType(group);

    // Holds every worker so that builds wait in the queue until released.
    const auto holdWorkers = [] {
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        for (unsigned i = 0; i < g_threadPool->getThreadCount(); ++i)
            g_threadPool->detach([released] { released.wait(); });
        return release;
    };

    auto release = holdWorkers();
    EXPECT_FALSE(type->getTexture(0)->texture);
    EXPECT_TRUE(type->isLoading());
    EXPECT_FALSE(type->getTexture(1)->texture);
    release->set_value();
    g_threadPool->waitForTasks();
    EXPECT_FALSE(type->isLoading());
    EXPECT_TRUE(type->getTexture(0)->texture && type->getTexture(1)->texture) << "one task builds every phase";

    // A type dropped by its owners while its build waits lives until the build ends.
    release = holdWorkers();
    auto dropped = makeType(group);
    dropped->getTexture(0);
    std::weak_ptr<ThingType> watched = dropped;
    dropped.reset();
    EXPECT_FALSE(watched.expired()) << "the queued build holds its type";
    release->set_value();
    g_threadPool->waitForTasks();
    EXPECT_TRUE(watched.expired());

    // A request that finds a build running answers nothing and starts none.
    const auto other = makeType(group);
    ASSERT_TRUE(other->tryStartLoading());
    EXPECT_FALSE(other->getTexture(0)->texture);
    g_threadPool->waitForTasks();
    EXPECT_EQ(other->getTexture(0)->texture, nullptr);
    other->finishLoading();

    // While the game reads the asset catalogue, the interface builds on the spot.
    g_gameFeatures.storeClientVersion(1281);
    g_gameFeatures.storeProtocolVersion(1281);
    DrawPoolManager::select(DrawPoolType::FOREGROUND);
    EXPECT_FALSE(other->getTexture(0)->texture);
    DrawPoolManager::resetSelectedType();
    EXPECT_FALSE(other->isLoading());
    EXPECT_NE(testsupport::lastLogMessage().find("Failed to fetch sprite id 1"), std::string::npos) << "built here, not queued";
}

// The periodic collection reaches g_things: idle textures go 500 types a run.
TEST_F(ThingTextureTest, CollectionReleasesIdleTexturesOfTheManagersTypes)
{
    loadSprites({ solid(red) });
    Bytes file;
    constexpr uint16_t Items = 1200;
    file.header(1, 100 + Items - 1, 0, 0, 0);
    FrameGroup group;
    group.sprites = { 1 };
    for (int i = 0; i < Items; ++i)
        file.record(Bytes(), { group }, datfixture::Format{});
    g_things.init();
    FileStream stream("things.dat", file.str());
    g_things.readDat(stream);
    const ThingTypeList& items = g_things.getThingTypes(ThingCategoryItem);
    ASSERT_EQ(items.size(), 100u + Items);

    g_clock.setFrameTime(1'000'000'000);
    GarbageCollection::reset();
    const auto holding = [&] {
        size_t count = 0;
        for (const ThingTypePtr& item : items)
            count += item->holdsTextures() ? 1 : 0;
        return count;
    };
    for (const ThingTypePtr& item : items)
        item->getTexture(0);
    EXPECT_EQ(holding(), Items);
    items[150]->tryStartLoading();

    g_clock.setFrameTime(1'000'000'000 + 61'000'000);
    items[1000]->getTexture(0); // still in use
    std::vector<size_t> left;
    for (int run = 0; run < 3; ++run) {
        GarbageCollection::sweepThingTextures();
        left.push_back(holding());
    }
    // 100 null entries lead the list; the loading type and the one in use stay.
    EXPECT_EQ(left, (std::vector<size_t>{ 801, 301, 2 })) << "runs over 500, 500 and 300 entries";
    EXPECT_EQ(GarbageCollection::getSweepCategory(), size_t{ ThingCategoryCreature });
    EXPECT_FALSE(items[400]->getTexture(0)->frames.empty()) << "drawn again, it is built again";
    EXPECT_TRUE(items[400]->holdsTextures());
    items[150]->finishLoading();
    g_things.terminate();
    GarbageCollection::reset();
}
