#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <client/base/gamefeatures.h>
#include <client/game/attachableobject.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/statictext.h>
#include <client/map/lightview.h>
#include <client/map/map.h>
#include <client/map/tile.h>
#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <client/widgets/uimap.h>
#include <framework/core/filestream.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/shadermanager.h>

#include "../ui/uidisplaysupport.h"
#include "client/things/datfixture.h"
#include "support/nativepng.h"

// A small world made here (a ground, a wall, a lamp and a creature, each
// drawn from a solid picture) shown through a map widget the way a frame is
// drawn: the map, light and text pools, then the interface over them with a
// hole where the map shows.
namespace
{
    constexpr Position MapCamera{ 100, 100, 7 };
    constexpr uint16_t GroundId = 100, WallId = 101, LampId = 102;
    const std::string MapGoldenImage = BRISQUEL_SOURCE_DIR "/tests/display/client/golden/mapview.png";

    // The widget's map rectangle at 1:1: 4 × 3 tiles of the 5 × 3 visible,
    // the camera's tile at (64, 44).
    const Rect MapWidgetRect(15, 11, 130, 98);
    const Rect MapRect(16, 12, 128, 96);

    ImagePtr readGolden(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.empty() ? nullptr : Image::loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    class MapOnDisplay : public GraphicsOnDisplay
    {
    protected:
        void SetUp() override
        {
            GraphicsOnDisplay::SetUp();
            m_savedFeatures = g_gameFeatures;
            g_gameFeatures.storeClientVersion(1098);
            g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
            writePicture("ground.png", { 0, 200, 0 });
            writePicture("wall.png", { 0, 0, 255 });
            writePicture("lamp.png", { 255, 255, 0 });
            writePicture("creature.png", { 255, 0, 0 });

            g_things.init();
            using datfixture::Bytes;
            const datfixture::Format format;
            Bytes dat;
            dat.header(1, LampId, 1, 0, 0);
            dat.record(Bytes().u8(ThingAttrGround).u16(150), format);
            dat.record(Bytes().u8(ThingAttrOnBottom), format);
            // From 1000 on, the file's codes past 16 stand one higher.
            dat.record(Bytes().u8(ThingAttrLight + 1).u16(3).u16(215), format);
            dat.record(Bytes(), format, true);
            FileStream stream("world.dat", dat.str());
            g_things.readDat(stream);
            g_things.rawGetThingType(GroundId, ThingCategoryItem)->editDetails().customImage = "/ground.png";
            g_things.rawGetThingType(WallId, ThingCategoryItem)->editDetails().customImage = "/wall.png";
            g_things.rawGetThingType(LampId, ThingCategoryItem)->editDetails().customImage = "/lamp.png";
            g_things.rawGetThingType(1, ThingCategoryCreature)->editDetails().customImage = "/creature.png";
            ASSERT_TRUE(g_things.rawGetThingType(LampId, ThingCategoryItem)->hasLight());
        }

        void TearDown() override
        {
            g_things.terminate();
            g_gameFeatures = m_savedFeatures;
            GraphicsOnDisplay::TearDown();
        }

        static void writePicture(const std::string& name, uidisplay::Rgb rgb)
        {
            Image picture(Size(32, 32), 4);
            auto& pixels = picture.getPixels();
            for (size_t i = 0; i < pixels.size(); i += 4) {
                pixels[i] = static_cast<uint8_t>(rgb[0]);
                pixels[i + 1] = static_cast<uint8_t>(rgb[1]);
                pixels[i + 2] = static_cast<uint8_t>(rgb[2]);
                pixels[i + 3] = 255;
            }
            work->write(name, picture.encodePNG());
        }

        // A map widget inside a grey panel that fills the screen, over the
        // world made now that scripts can hear of it.
        std::shared_ptr<UIMap> showMap()
        {
            g_lua.registerClass<AttachableObject>();
            g_lua.registerClass<Thing, AttachableObject>();
            g_lua.registerClass<Item, Thing>();
            g_lua.registerClass<Tile, AttachableObject>();
            g_lua.registerClass("Creature", "Thing");
            g_lua.registerClass<UIMap, UIWidget>();
            g_dispatcher.init();
            g_drawDispatcher.init();
            g_map.init();
            g_map.setCentralPosition(MapCamera);
            for (int x = -4; x <= 4; ++x)
                for (int y = -3; y <= 3; ++y)
                    g_map.addThing(Item::create(GroundId), MapCamera.translated(x, y));
            g_map.addThing(Item::create(WallId), MapCamera.translated(-1, 0));
            g_map.addThing(Item::create(LampId), MapCamera.translated(1, 1));
            m_creature = std::make_shared<Creature>();
            m_creature->setId(7);
            Outfit outfit;
            outfit.setCategory(ThingCategoryCreature);
            outfit.setId(1);
            m_creature->setOutfit(outfit, false);
            g_map.addCreature(m_creature);
            g_map.addThing(m_creature, MapCamera, -1);
            // A dark night: only the lamp lights its tiles.
            g_map.setLight({ 40, 215 });

            const auto panel = std::make_shared<UIWidget>();
            g_ui.getRootWidget()->addChild(panel);
            panel->setRect(Rect(0, 0, uidisplay::ScreenWidth, uidisplay::ScreenHeight));
            panel->setBackgroundColor(Color(128, 128, 128));
            auto map = std::make_shared<UIMap>();
            panel->addChild(map);
            map->setDrawNames(false);
            map->setDrawHealthBars(false);
            map->setDrawManaBar(false);
            map->setCameraPosition(MapCamera);
            map->setZoom(3);
            map->setRect(MapWidgetRect);
            g_dispatcher.poll();
            return map;
        }

        // While scripts can still hear of it.
        void dropWorld(UIMap& map)
        {
            map.destroy();
            m_creature.reset();
            g_map.terminate();
            g_map.setCentralPosition({});
            g_map.setLight({});
            g_dispatcher.poll();
            g_drawDispatcher.poll();
        }

        // One frame as the application draws it: the map's pools, the interface,
        // the screen. The application records the texts on a worker thread:
        // so do frames asked to.
        static Image frame(UIMap& map, bool textsOnWorker = false)
        {
            g_graphicsDispatcher.poll();
            map.prepareMapFrame();
            for (const DrawPoolType type : { DrawPoolType::MAP, DrawPoolType::LIGHT })
                map.draw(type);
            if (textsOnWorker)
                std::thread([&map] { map.draw(DrawPoolType::FOREGROUND_MAP); }).join();
            else
                map.draw(DrawPoolType::FOREGROUND_MAP);
            g_ui.render();
            uidisplay::Screen::draw();
            return uidisplay::Screen::read();
        }

        CreaturePtr m_creature;

    private:
        GameFeatures m_savedFeatures;
    };

    struct MapProbe
    {
        const char* what;
        Point at;
        uidisplay::Rgb color;
    };
}

TEST_F(MapOnDisplay, ASmallWorldLooksAsItsGoldenPicture)
{
    Image shot(Size(1, 1), 4);
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        const auto map = showMap();
        ASSERT_EQ(map->getMapRect(), MapRect);
        frame(*map);
        // The light map of a new view is uploaded with the frame after it is computed.
        shot = frame(*map);
        dropWorld(*map);
    }

    // The hole: the grey panel stops at the map's black frame, and inside it
    // the world shows, dimmed by the night except round the lamp.
    const auto dim = [](int value, int light) { return value * light / 255; };
    const MapProbe probes[] = {
        { "the panel outside the map", { 5, 5 }, { 128, 128, 128 } },
        { "the panel right of the map", { 150, 60 }, { 128, 128, 128 } },
        { "the frame round the map", { 15, 60 }, uidisplay::black },
        { "ground far from the lamp, at the ambient light", { 20, 14 }, { 0, dim(200, 40), 0 } },
    };
    for (const MapProbe& probe : probes) {
        const uidisplay::Rgb seen = uidisplay::at(shot, probe.at.x, probe.at.y);
        EXPECT_TRUE(uidisplay::near(seen, probe.color)) << probe.what << " at (" << probe.at.x << ", " << probe.at.y << "): " << seen[0]
                                                        << " " << seen[1] << " " << seen[2];
    }

    EXPECT_GT(uidisplay::at(shot, 112, 92)[1], 3 * uidisplay::at(shot, 20, 14)[1]) << "the lamp lights its own tile";
    EXPECT_GT(uidisplay::at(shot, 80, 60)[0], dim(255, 40) + 12) << "the creature beside the lamp, lit by it";
    // The map's source starts half a tile into its frame buffer (the view is
    // cropped to the widget's shape): the light still lies on its tiles.
    EXPECT_LE(std::abs(uidisplay::at(shot, 100, 92)[1] - uidisplay::at(shot, 124, 92)[1]), 4) << "the lamp's light centred on its own tile";

    const std::string actualPath = BRISQUEL_TEST_BINARY_DIR "/mapview_actual.png";
    testsupport::saveNativePNG(shot, actualPath);
    const ImagePtr golden = readGolden(MapGoldenImage);
    ASSERT_NE(golden, nullptr) << "no golden image; the frame is in " << actualPath;
    ASSERT_EQ(shot.getSize(), golden->getSize()) << actualPath;
    // Software rendering may round a filtered edge differently: a few pixels
    // may differ a lot, the picture as a whole only a little.
    const auto& a = shot.getPixels();
    const auto& b = golden->getPixels();
    size_t farOff = 0;
    uint64_t totalDifference = 0;
    for (size_t i = 0; i + 4 <= a.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int difference = std::abs(int{ a[i + c] } - int{ b[i + c] });
            worst = std::max(worst, difference);
            totalDifference += static_cast<uint64_t>(difference);
        }
        if (worst > 32)
            ++farOff;
    }
    const size_t pixels = shot.getPixelCount();
    EXPECT_LE(farOff, pixels / 500) << "pixels far from the golden picture; the frame is in " << actualPath;
    EXPECT_LT(static_cast<double>(totalDifference) / static_cast<double>(pixels * 3), 1.0) << actualPath;
}

namespace
{
    // Uses every map uniform, so that none is optimised away.
    const std::string MapProbeFragment = R"(
        uniform vec2 u_MapCenterCoord;
        uniform vec2 u_MapGlobalCoord;
        uniform vec2 u_WalkOffset;
        uniform float u_MapZoom;
        varying vec2 v_TexCoord;
        uniform sampler2D u_Tex0;
        void main()
        {
            vec2 mixed = u_MapCenterCoord + u_MapGlobalCoord + u_WalkOffset;
            gl_FragColor = texture2D(u_Tex0, v_TexCoord) + vec4(mixed, u_MapZoom, 0.0) * 0.001;
        }
    )";

    std::array<float, 2> uniformOf(const PainterShaderProgram& program, int slot)
    {
        std::array<float, 2> values{ -99.0f, -99.0f };
        glGetUniformfv(program.getProgramId(), program.getUniformLocation(slot), values.data());
        return values;
    }
}

// The map shader's uniforms as the MAP pool sets them before it is drawn,
// after the camera walked two tiles east and one south of where the shader
// was set: the frame buffer is 8 × 6 tiles of 32 pixels, the source
// rectangle (48, 32) 128 × 96, the virtual centre (3, 2).
TEST_F(MapOnDisplay, TheMapShaderTakesThePlacementAndTheWalkSinceItWasSet)
{
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    const auto map = showMap();
    frame(*map);
    g_shaders.createFragmentShaderFromCode("map-probe", MapProbeFragment, false);
    g_shaders.setupMapShader("map-probe");
    g_graphicsDispatcher.poll();
    map->setShader("map-probe", 0, 0);
    g_graphicsDispatcher.poll();
    const PainterShaderProgramPtr program = map->getShader();
    ASSERT_TRUE(program);
    map->setCameraPosition(MapCamera.translated(2, 1));
    frame(*map);

    struct Case
    {
        const char* name;
        int slot;
        std::array<float, 2> expected;
    };
    const Case cases[] = {
        { "u_MapCenterCoord: (48 + 175) / 2 of 256, 1 - (32 + 127) / 2 of 192", ShaderManager::MAP_CENTER_COORD_UNIFORM, { 111 / 256.0f, 1 - 79 / 192.0f } },
        { "u_MapGlobalCoord: (102 - 4) × 32 and (3 - 101) × 32, both of 192", ShaderManager::MAP_GLOBAL_COORD_UNIFORM, { 3136 / 192.0f, -3136 / 192.0f } },
        { "u_WalkOffset: 5 tiles of 256 across, 3 of 192 down", ShaderManager::MAP_WALKOFFSET_UNIFORM, { 160 / 256.0f, -96 / 192.0f } },
    };
    for (const Case& c : cases) {
        const auto seen = uniformOf(*program, c.slot);
        EXPECT_FLOAT_EQ(seen[0], c.expected[0]) << c.name;
        EXPECT_FLOAT_EQ(seen[1], c.expected[1]) << c.name;
    }
    EXPECT_FLOAT_EQ(uniformOf(*program, ShaderManager::MAP_ZOOM_UNIFORM)[0], 1.0f) << "u_MapZoom: the pool's scale";
    dropWorld(*map);
    g_shaders.clear();
}

// A walk moves the view over the map's picture a pixel at a time: the lamp's
// light goes with the ground it lights. Along a row of ground under the
// lamp's tile row (y 100, x 17 to 95 on screen), moved 8 pixels left, each
// pixel's green is what the pixel 8 to its right had, to within the light's
// rounding; a light left where the view was differs there by 10.
TEST_F(MapOnDisplay, TheLightStaysOnTheGroundItLightsWhileTheViewMoves)
{
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    const auto map = showMap();
    frame(*map);
    const Image still = frame(*map);
    map->movePixels(8, 0);
    frame(*map);
    const Image moved = frame(*map);
    dropWorld(*map);

    int largest = 0;
    int at = 0;
    for (int x = 25; x <= 95; ++x) {
        const int difference = std::abs(uidisplay::at(moved, x - 8, 100)[1] - uidisplay::at(still, x, 100)[1]);
        if (difference > largest) {
            largest = difference;
            at = x;
        }
    }
    EXPECT_LE(largest, 3) << "at x " << at;
    EXPECT_GT(uidisplay::at(still, 95, 100)[1], uidisplay::at(still, 25, 100)[1] + 20) << "the row crosses the lamp's light";
}

// The light map of a 10 × 10 view of 32-pixel tiles under a black ambient
// light, a source of 3 moving along a row.
TEST_F(MapOnDisplay, TheLightsTexelsHandedOverTellWhichOfThemChanged)
{
    const uidisplay::Screen screen;
    // Held as the map view holds it: its drawing on the main thread needs it alive.
    const auto light = std::make_shared<LightView>();
    light->resize(Size(10, 10), 32);
    light->applyAmbientLight({ 0, 215 });
    const Rect whole(0, 0, 320, 320);
    const auto tileCenter = [](int x, int y) { return Point(x * 32 + 16, y * 32 + 16); };
    // `taken`: the main thread draws the light, taking the texels handed over.
    const auto frame = [&](const Point& at, bool taken) {
        g_atlas.preDraw(DrawPoolType::LIGHT, [&] {
            light->resetShade();
            light->addLightSource(at, { 3, 215 });
            light->draw(whole, whole);
        });
        if (taken)
            g_atlas.get(DrawPoolType::LIGHT)->drawObjects();
    };
    frame(tileCenter(4, 4), true);
    EXPECT_FALSE(light->getHandedChange()) << "the first texels: all of them";
    // A source of 3 lights the texels within 2.95 tiles of it.
    frame(tileCenter(5, 4), true);
    EXPECT_EQ(light->getHandedChange(), Rect::fromEdges(2, 2, 7, 6)) << "those the source reaches from either tile";
    frame(tileCenter(6, 4), false);
    frame(tileCenter(7, 4), true);
    EXPECT_EQ(light->getHandedChange(), Rect::fromEdges(3, 2, 9, 6)) << "two changes before the main thread took them: both";
    light->applyAmbientLight({ 100, 215 });
    frame(tileCenter(7, 4), true);
    EXPECT_EQ(light->getHandedChange(), Rect(0, 0, 10, 10)) << "the ambient light of every texel";
    light->resize(Size(12, 12), 32);
    frame(tileCenter(7, 4), true);
    EXPECT_FALSE(light->getHandedChange()) << "a light map of another size";
}

// The creature's health bar, recorded into its own pool while the floors
// draw, reaches the screen above the creature's tile (the camera's, whose
// top left is at (64, 44)) in a bright day.
TEST_F(MapOnDisplay, TheCreaturesHealthBarShowsAboveIt)
{
    Image shot(Size(1, 1), 4);
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        const auto map = showMap();
        map->setDrawHealthBars(true);
        g_map.setLight({ 255, 215 });
        m_creature->setHealthPercent(100);
        frame(*map);
        shot = frame(*map);
        dropWorld(*map);
    }
    const MapProbe probes[] = {
        { "the bar's black edge", { 66, 42 }, uidisplay::black },
        { "the bar's fill, a full health's green", { 80, 43 }, { 0, 188, 0 } },
        { "the ground beside the bar", { 60, 43 }, { 0, 200, 0 } },
    };
    for (const MapProbe& probe : probes) {
        const uidisplay::Rgb seen = uidisplay::at(shot, probe.at.x, probe.at.y);
        EXPECT_TRUE(uidisplay::near(seen, probe.color)) << probe.what << " at (" << probe.at.x << ", " << probe.at.y << "): " << seen[0]
                                                        << " " << seen[1] << " " << seen[2];
    }
}

// Words spoken by the creature, recorded into the map-text pool, reach the
// screen above its tile (top left (64, 44)): the text is centred 20 pixels
// right of the tile's left and ends 5 pixels below its top.
TEST_F(MapOnDisplay, ASpokenTextShowsAboveTheSpeaker)
{
    Image shot(Size(1, 1), 4);
    Size textSize;
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        const auto map = showMap();
        g_map.setLight({ 255, 215 });
        const auto text = std::make_shared<StaticText>();
        text->setFont(uidisplay::blockFont());
        text->setText("WWWW");
        text->setColor(Color(255, 0, 255));
        g_map.addStaticText(text, MapCamera);
        g_drawDispatcher.poll();
        textSize = text->getCachedText().getTextSize();
        frame(*map, true);
        shot = frame(*map, true);
        dropWorld(*map);
    }
    ASSERT_GT(textSize.width(), 0);
    const Rect expected(64 + 20 - textSize.width() / 2, 44 + 5 - textSize.height(), textSize.width(), textSize.height());
    const Rect drawn = uidisplay::extentOf(shot, { 255, 0, 255 });
    EXPECT_EQ(drawn, expected) << "drawn at (" << drawn.left() << ", " << drawn.top() << ") " << drawn.width() << " × " << drawn.height();
}

// The map's picture stretched into its widget (by about 1.23 here) samples
// its nearest texel while the view does not smooth (its first mode), and
// filters in modes 1 and 2 (2 renders it at double scale first): filtering
// mixes the colours where two tiles meet, nearest sampling never does.
TEST_F(MapOnDisplay, TheStretchedMapSamplesItsNearestTexelUnlessTheViewSmoothsIt)
{
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    const auto map = showMap();
    g_map.setLight({ 255, 215 });
    map->setRect(Rect(0, 0, uidisplay::ScreenWidth, uidisplay::ScreenHeight));
    g_dispatcher.poll();
    const uidisplay::Rgb pure[] = { { 0, 200, 0 }, { 0, 0, 255 }, { 255, 0, 0 }, { 255, 255, 0 }, uidisplay::black };
    // The pixels of the map's rectangle that are none of the world's colours.
    const auto mixedPixels = [&map, &pure] {
        frame(*map);
        const Image shot = frame(*map);
        const Rect& rect = map->getMapRect();
        int mixed = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const uidisplay::Rgb seen = uidisplay::at(shot, x, y);
                mixed += std::none_of(std::begin(pure), std::end(pure), [&seen](const uidisplay::Rgb& color) { return uidisplay::near(seen, color); });
            }
        return mixed;
    };
    const auto frameBufferWidth = [] { return g_atlas.get(DrawPoolType::MAP)->getFrameBuffer()->getSize().width(); };
    ASSERT_GT(map->getMapRect().width(), 150);

    EXPECT_EQ(map->mapView()->getAntiAliasingMode(), Bsq::AntialiasingDisabled);
    EXPECT_EQ(mixedPixels(), 0) << "a new view, which does not smooth";
    const int plainWidth = frameBufferWidth();
    struct Case
    {
        Bsq::AntialiasingMode mode;
        bool mixes;
        int scale;
    };
    for (const Case& c : { Case{ Bsq::AntialiasingEnabled, true, 1 }, Case{ Bsq::AntialiasingSmoothRetro, true, 2 },
                           Case{ Bsq::AntialiasingDisabled, false, 1 } }) {
        map->setAntiAliasingMode(c.mode);
        g_graphicsDispatcher.poll();
        const int mixed = mixedPixels();
        EXPECT_EQ(mixed > 20, c.mixes) << "mode " << int{ c.mode } << ": " << mixed << " mixed pixels";
        EXPECT_EQ(frameBufferWidth(), plainWidth * c.scale) << "mode " << int{ c.mode };
    }
    dropWorld(*map);
}
