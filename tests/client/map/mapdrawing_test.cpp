#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <client/game/animatedtext.h>
#include <client/game/mappositioninfo.h>
#include <client/game/statictext.h>
#include <client/map/lightview.h>
#include <client/map/mapview.h>
#include <client/things/spritemanager.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>

#include "framework/graphics/fontfixtures.h"
#include "framework/ui/recordeddraws.h"
#include "mapdrawtestsupport.h"

using uidrawtest::Quad;

// Tiles and views drawn into a recorded pool over one solid sprite, which
// every thing of the test map shows: the quads tell where each was drawn.
class MapDrawTest : public MapSpriteTest
{
protected:
    void TearDown() override
    {
        for (const MapViewPtr& view : m_views)
            g_map.removeMapView(view.get());
        m_views.clear();
        MapSpriteTest::TearDown();
    }

    // Without names and bars: the creatures' information goes to a pool of its own.
    MapViewPtr view(const Position& camera, Bsq::FloorViewMode mode = Bsq::FloorViewNormal)
    {
        auto made = std::make_shared<MapView>();
        g_map.addMapView(made.get());
        m_views.push_back(made);
        made->setDrawNames(false);
        made->setDrawHealthBars(false);
        made->setDrawManaBar(false);
        made->setDrawHarmony(false);
        made->setFloorViewMode(mode);
        made->setCameraPosition(camera);
        made->placeInRect(Rect(0, 0, 480, 352));
        made->prepareFrame();
        return made;
    }

    static std::vector<Quad> record(const std::function<void()>& draw) { return uidrawtest::record(draw); }

    static std::vector<Point> corners(const std::vector<Quad>& quads)
    {
        std::vector<Point> out;
        for (const Quad& quad : quads)
            out.push_back(quad.dest.topLeft());
        return out;
    }

    std::vector<MapViewPtr> m_views;
};

TEST_F(MapDrawTest, TheStackIsLiftedByTheElevationUnderEachThing)
{
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Table), Center); // the older one
    g_map.addThing(item(Table), Center); // the newer one
    place(1, Center);
    const TilePtr tile = g_map.getTile(Center);
    const MapPositionInfo info;
    const auto quads = record([&] { tile->drawStack(Point(64, 64), info, MapDrawThings, nullptr); });
    EXPECT_EQ(corners(quads), (std::vector<Point>{ { 64, 64 }, { 64, 64 }, { 56, 56 }, { 48, 48 } }));
    EXPECT_EQ(tile->getLastDrawPoint(), Point(64, 64));

    // A filled tile draws its square alone.
    tile->setFill(Color::red);
    const auto filled = record([&] { tile->drawStack(Point(64, 64), info, MapDrawThings, nullptr); });
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].dest, Rect(64, 64, 32, 32));
    EXPECT_FALSE(filled[0].textured);
    EXPECT_EQ(filled[0].color.rgba(), Color::red.rgba());
}

TEST_F(MapDrawTest, TheLightPassTakesTheStackInStackOrder)
{
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Table), Center);
    g_map.addThing(item(Lamp), Center); // newer: before the table in the stack
    const TilePtr tile = g_map.getTile(Center);
    LightView lights(Size(10, 10));
    lights.resize(Size(10, 10), 32);
    lights.setDimmed(true);
    const MapPositionInfo info;
    record([&] { tile->drawLightPass(Point(64, 64), info, lights); });
    ASSERT_EQ(lights.getSources().size(), 1u);
    const Point unlifted = lights.getSources()[0].position;

    // The main pass draws the lamp over the table, 8 pixels up and left.
    const auto quads = record([&] { tile->drawStack(Point(64, 64), info, MapDrawThings, nullptr); });
    EXPECT_EQ(corners(quads), (std::vector<Point>{ { 64, 64 }, { 64, 64 }, { 56, 56 } }));
    lights.resetShade();
    record([&] { tile->drawStack(Point(64, 64), info, MapDrawThings, &lights); });
    ASSERT_EQ(lights.getSources().size(), 1u);
    EXPECT_EQ(lights.getSources()[0].position, unlifted - Point(8, 8));
}

TEST_F(MapDrawTest, FilterDrawFlagsAtTheEdgeOfTheView)
{
    const MapViewRange range{ 9, 7, 10, 8 };
    const Position edge = Center.translated(10, 0);
    g_map.addThing(item(Ground), edge);
    const TilePtr tile = g_map.getTile(edge);
    const uint32_t all = MapDrawThings | MapDrawLights | MapDrawBars | MapDrawNames | MapDrawManaBar;
    const uint32_t withHarmony = all | MapDrawHarmony;

    uint32_t flags = all;
    EXPECT_FALSE(tile->filterDrawFlags(flags, Center, range));
    EXPECT_EQ(flags, 0u);
    flags = withHarmony;
    EXPECT_TRUE(tile->filterDrawFlags(flags, Center, range)) << "harmony is never trimmed";
    EXPECT_EQ(flags, uint32_t{ MapDrawHarmony });

    // One step in, the same tile is drawn whole.
    const TilePtr inside = g_map.createTile(Center.translated(9, 0));
    g_map.addThing(item(Ground), inside->getPosition());
    flags = all;
    EXPECT_TRUE(inside->filterDrawFlags(flags, Center, range));
    EXPECT_EQ(flags, all);

    // Hidden with a light and a creature: the light and the information stay.
    g_map.addThing(item(Lamp), edge);
    place(1, edge);
    flags = all;
    EXPECT_TRUE(tile->filterDrawFlags(flags, Center, range));
    EXPECT_EQ(flags, all & ~uint32_t{ MapDrawThings });

    // A walker on the edge tile keeps it drawn.
    const TilePtr walked = g_map.createTile(Center.translated(10, 2));
    g_map.addThing(item(Ground), walked->getPosition());
    flags = all;
    EXPECT_FALSE(walked->filterDrawFlags(flags, Center, range));
    walked->registerWalkingCreature(creature(2));
    flags = all;
    EXPECT_TRUE(walked->filterDrawFlags(flags, Center, range));
    EXPECT_EQ(flags, all);
    walked->unregisterWalkingCreature(g_map.getTile(walked->getPosition())->getWalkingCreatures().front());
}

TEST_F(MapDrawTest, ALyingCorpseDrawsTheCreaturesOfTheTilesItCovers)
{
    const Position corpseAt = Center.translated(1, 1);
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), corpseAt);
    place(1, Center); // north-west of the corpse
    g_map.addThing(item(BigCorpse), corpseAt);
    const MapViewPtr mapView = view(Center);
    EXPECT_FALSE(g_map.getTile(Center)->drawsOwnContent());

    // The creature comes after the corpse's tile, at its own tile's point.
    const auto quads = record([&] { mapView->drawMapFloors(); });
    const Point own = mapView->transformPositionTo2D(Center);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.back().dest.topLeft(), own);

    g_map.removeThing(g_map.getTile(corpseAt)->getThing(1));
    mapView->requestUpdateVisibleTiles();
    mapView->prepareFrame();
    EXPECT_TRUE(g_map.getTile(Center)->drawsOwnContent());
}

TEST_F(MapDrawTest, ATileWaitsForItsNorthEastNeighboursWalkers)
{
    const Position tileAt = Center;
    const Position nextAt = Center.translated(1, -1); // the same diagonal, after it
    g_map.addThing(item(Ground), tileAt);
    g_map.addThing(item(Ground), nextAt);
    const Point tilePoint(8 * 32, 6 * 32);
    const Point nextPoint(9 * 32, 5 * 32);
    {
        const MapViewPtr mapView = view(Center);
        EXPECT_EQ(corners(record([&] { mapView->drawMapFloors(); })), (std::vector<Point>{ tilePoint, nextPoint }));
    }
    const CreaturePtr walker = creature(2);
    walker->setPosition(nextAt);
    g_map.getTile(nextAt)->registerWalkingCreature(walker);
    const MapViewPtr mapView = view(Center);
    const auto quads = record([&] { mapView->drawMapFloors(); });
    std::vector<Point> grounds;
    for (const Quad& quad : quads)
        if (quad.dest.topLeft() == tilePoint || quad.dest.topLeft() == nextPoint)
            grounds.push_back(quad.dest.topLeft());
    // The grounds come first (draw order 0), the walker after them.
    ASSERT_EQ(grounds.size(), 3u);
    EXPECT_EQ(grounds[0], nextPoint) << "the waiting tile is drawn after the one that follows it";
    EXPECT_EQ(grounds[1], tilePoint);
    g_map.getTile(nextAt)->unregisterWalkingCreature(walker);
}

TEST_F(MapDrawTest, UpperFloorsOfTheTransparentModeAndTheShadowFloor)
{
    // A roof over the camera makes floor 7 the first visible one; mode 4 still draws floor 6.
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), { 101, 101, 6 });
    g_map.addThing(item(Ground), { 108, 104, 6 });
    const MapViewPtr upper = view(Center, Bsq::FloorViewTransparentUpper);
    ASSERT_EQ(upper->getFirstVisibleFloor(), 7);
    const auto quads = record([&] { upper->drawMapFloors(); });
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].opacity, 1.0f) << "the camera floor";
    const Point near = upper->transformPositionTo2D({ 101, 101, 6 });
    for (const Quad& quad : quads) {
        if (quad.opacity < 1.0f) {
            EXPECT_FLOAT_EQ(quad.opacity, quad.dest.topLeft() == near ? 0.16f : 0.7f);
        }
    }
    EXPECT_FLOAT_EQ(quads[1].opacity * quads[2].opacity, 0.16f * 0.7f);

    // Underground, the floor below the camera gets the shadow once, after its tiles.
    const Position deep{ 100, 100, 8 };
    g_map.setCentralPosition(deep);
    g_map.addThing(item(Ground), deep);
    g_map.addThing(item(Ground), { 99, 99, 9 });
    g_map.addThing(item(Ground), { 98, 98, 10 });
    const MapViewPtr under = view(deep, Bsq::FloorViewAlwaysShowUpper);
    under->setShadowFloorIntensity(0.5f);
    const auto shaded = record([&] { under->drawMapFloors(); });
    std::vector<size_t> shadows;
    for (size_t i = 0; i < shaded.size(); ++i)
        if (!shaded[i].textured)
            shadows.push_back(i);
    ASSERT_EQ(shadows.size(), 1u);
    const Quad& shadow = shaded[shadows[0]];
    EXPECT_EQ(shadow.dest, under->getFrameBufferRect());
    EXPECT_EQ(shadow.color.rgba(), Color::black.rgba());
    EXPECT_FLOAT_EQ(shadow.opacity, 0.5f);
    EXPECT_EQ(shadows[0], 2u) << "after floors 10 and 9, before the camera floor";
}

TEST_F(MapDrawTest, AFloorsMissilesComeAfterItsTilesAndBeforeTheFloorAbove)
{
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), { 101, 101, 6 }); // drawn at the same point, one floor up
    const auto missile = std::make_shared<Missile>();
    missile->setId(1);
    missile->setPath(Center, Center.translated(-3, -4));
    g_map.addThing(missile, Center);
    const MapViewPtr mapView = view(Center, Bsq::FloorViewAlwaysShowUpper);
    const Point point = mapView->transformPositionTo2D(Center);
    const auto alone = record([&] { missile->draw(point); });
    ASSERT_EQ(alone.size(), 1u);

    const auto quads = record([&] { mapView->drawMapFloors(); });
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].dest.topLeft(), point) << "the camera floor's ground";
    EXPECT_EQ(quads[1].dest, alone[0].dest) << "its missile, at the missile's screen point";
    EXPECT_EQ(quads[2].dest.topLeft(), point) << "the floor above";
}

// With a static-text scale of 2, static texts are recorded at half their text
// point under the pool's scale of 2; animated texts keep their text point at
// their own scale, and only those on the camera floor are drawn.
TEST_F(MapDrawTest, TextsLandAtTheirTextPointsEachAtItsOwnScale)
{
    const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
    const auto bubble = std::make_shared<StaticText>();
    bubble->setFont(font);
    ASSERT_TRUE(bubble->addMessage("Ann", 1, "hi"));
    g_map.addStaticText(bubble, Center);
    const auto number = std::make_shared<AnimatedText>("12", 180);
    number->setFont(font);
    g_map.addAnimatedText(number, Center);
    const auto above = std::make_shared<AnimatedText>("34", 180);
    above->setFont(font);
    g_map.addAnimatedText(above, { 101, 101, 6 });
    g_drawDispatcher.poll();
    const MapViewPtr mapView = view(Center);
    const Rect rect(0, 0, 480, 352);
    const Point textPoint = mapView->transformPositionTo2D(Center) - mapView->getDrawOffset();

    struct Drawn
    {
        Rect bubble;
        Rect number;
        Matrix3 bubbleTransform;
        size_t numberQuads;
    };
    const auto drawTexts = [&](float staticScale) {
        g_app.setStaticTextScale(staticScale);
        const auto quads = record([&] { mapView->drawMapTexts(rect); });
        g_app.setStaticTextScale(1.0f);
        Drawn drawn{ Rect(), Rect(), Matrix3(), 0 };
        for (const Quad& quad : quads) {
            if (quad.color.rgba() == number->getColor().rgba()) {
                drawn.number = drawn.number.isValid() ? drawn.number.united(quad.dest) : quad.dest;
                ++drawn.numberQuads;
            } else {
                drawn.bubble = drawn.bubble.isValid() ? drawn.bubble.united(quad.dest) : quad.dest;
                drawn.bubbleTransform = quad.transform;
            }
        }
        return drawn;
    };
    const Drawn plain = drawTexts(1.0f);
    const Drawn scaled = drawTexts(2.0f);
    const Size bubbleSize = bubble->getCachedText().getTextSize();
    EXPECT_EQ(plain.bubble.topLeft(), Point(textPoint.x + 20 - bubbleSize.width() / 2, textPoint.y + 5 - bubbleSize.height()));
    EXPECT_EQ(scaled.bubble.topLeft(), Point(textPoint.x / 2 + 10 - bubbleSize.width() / 2, textPoint.y / 2 + 2 - bubbleSize.height()));
    EXPECT_EQ(plain.bubbleTransform, Matrix3());
    EXPECT_EQ(scaled.bubbleTransform, Matrix3(2, 0, 0, 0, 2, 0, 0, 0, 1));
    EXPECT_EQ(plain.numberQuads, 2u) << "two digits of the camera floor's number, none of the floor above";
    EXPECT_EQ(scaled.number, plain.number) << "the animated text keeps its point";
}

// Two speakers at one position and a third elsewhere: the bubble of a
// creature standing on its tile ends above the creature's name (hung 12
// pixels above a point 2 pixels over the tile, raised by the outfit's
// displacement), the later bubble at a position ends above the earlier one,
// and a bubble whose speaker is not there stands where its point puts it.
TEST_F(MapDrawTest, BubblesStandAboveTheSpeakersNameAndAboveEachOther)
{
    const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
    const auto say = [&](const std::string& name, uint8_t mode, const Position& at) {
        const auto bubble = std::make_shared<StaticText>();
        bubble->setFont(font);
        EXPECT_TRUE(bubble->addMessage(name, mode, "hi"));
        g_map.addStaticText(bubble, at);
        return bubble;
    };
    const CreaturePtr ann = creature(1);
    ann->setName("Ann");
    g_map.addThing(item(Ground), Center);
    g_map.addThing(ann, Center);
    const Position aside = Center.translated(3, 0);
    const auto first = say("Ann", 1, Center);
    const auto second = say("Bob", 1, Center);
    const auto alone = say("Cid", 1, aside);
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);
    const MapViewPtr mapView = view(Center);
    const Rect rect(0, 0, 480, 352);
    const auto textPoint = [&](const Position& at) { return mapView->transformPositionTo2D(at) - mapView->getDrawOffset(); };

    // Each bubble's glyphs, told apart by their place in the drawing order.
    const auto quads = record([&] { mapView->drawMapTexts(rect); });
    std::vector<Rect> drawn;
    const size_t perBubble = quads.size() / 3;
    ASSERT_EQ(quads.size(), 3 * perBubble);
    for (size_t b = 0; b < 3; ++b) {
        Rect united;
        for (size_t q = b * perBubble; q < (b + 1) * perBubble; ++q)
            united = united.isValid() ? united.united(quads[q].dest) : quads[q].dest;
        drawn.push_back(united);
    }
    const Size size = first->getCachedText().getTextSize();
    const int nameTop = textPoint(Center).y - 2 - ann->getDisplacementY() - 12;
    EXPECT_LT(drawn[0].bottom(), nameTop) << "Ann's bubble over Ann's name";
    EXPECT_EQ(drawn[0].bottom(), nameTop - 2) << "one row left free";
    EXPECT_LT(drawn[1].bottom(), drawn[0].top()) << "Bob's bubble over Ann's";
    EXPECT_FALSE(drawn[1].intersects(drawn[0]));
    EXPECT_EQ(drawn[2].topLeft(), Point(textPoint(aside).x + 20 - size.width() / 2, textPoint(aside).y + 5 - size.height())) << "nothing to stand above";
}

// The light map of a 10 × 10 view of 32-pixel tiles under a dark ambient light.
class LightViewTest : public MapDrawTest
{
protected:
    void SetUp() override
    {
        MapDrawTest::SetUp();
        m_light.resize(Size(10, 10), 32);
        m_light.applyAmbientLight({ 0, 215 });
    }

    // The red, green and blue of a tile's texel after the map is computed.
    std::array<int, 3> texel(int x, int y)
    {
        const auto& pixels = m_light.getPixels();
        const size_t at = static_cast<size_t>(y * 10 + x) * 4;
        return { pixels[at + 2], pixels[at + 1], pixels[at] };
    }

    static Point center(int x, int y) { return { x * 32 + 16, y * 32 + 16 }; }

    LightView m_light;
};

TEST_F(LightViewTest, SourcesFadeWithTheirDistanceInTiles)
{
    ASSERT_TRUE(m_light.isDimmed());
    // Colour 215 is white: a source of intensity 3 gives 0.6 at its own tile's centre.
    m_light.addLightSource(center(4, 4), { 3, 215 });
    m_light.computeLightMap();
    EXPECT_EQ(texel(4, 4), (std::array<int, 3>{ 153, 153, 153 }));
    EXPECT_EQ(texel(6, 4), (std::array<int, 3>{ 51, 51, 51 })) << "two tiles away: 0.2";
    EXPECT_EQ(texel(7, 4), (std::array<int, 3>{ 0, 0, 0 })) << "three tiles away is past 2.95";
    EXPECT_EQ(texel(6, 6), (std::array<int, 3>{ 8, 8, 8 })) << "2.83 tiles away: (3 - 2.83) × 0.2";

    // Colours outside the palette add nothing; a red source lights red.
    m_light.resetShade();
    m_light.addLightSource(center(1, 1), { 5, 0 });
    m_light.addLightSource(center(8, 8), { 5, 216 });
    m_light.addLightSource(center(4, 4), { 1, 180 }); // (255, 0, 0)
    m_light.computeLightMap();
    EXPECT_EQ(texel(1, 1), (std::array<int, 3>{ 0, 0, 0 }));
    EXPECT_EQ(texel(8, 8), (std::array<int, 3>{ 0, 0, 0 }));
    EXPECT_EQ(texel(4, 4), (std::array<int, 3>{ 51, 0, 0 }));
}

// Sources past the view's edges still light the tiles they reach, and only those.
TEST_F(LightViewTest, SourcesBeyondTheEdgesLightTheTilesTheyReach)
{
    struct Lit
    {
        Point tile;
        int red;
    };
    struct Case
    {
        const char* what;
        Point source;
        uint8_t intensity;
        std::vector<Lit> tiles;
    };
    const Case cases[] = {
        { "left of the view: 1.75 and 2.75 tiles, then past its reach", { -40, 16 }, 3, { { { 0, 0 }, 63 }, { { 1, 0 }, 12 }, { { 2, 0 }, 0 }, { { 0, 3 }, 0 } } },
        { "above the view", { 16, -40 }, 3, { { { 0, 0 }, 63 }, { { 0, 1 }, 12 }, { { 0, 2 }, 0 } } },
        { "below and right: √2 and √5 tiles, then past its reach", { 336, 336 }, 3, { { { 9, 9 }, 80 }, { { 9, 8 }, 38 }, { { 7, 9 }, 0 }, { { 9, 6 }, 0 } } },
        { "far away and bright enough for all", { -5000, 0 }, 255, { { { 0, 0 }, 255 }, { { 9, 9 }, 255 } } },
    };
    for (const Case& c : cases) {
        m_light.resetShade();
        m_light.addLightSource(c.source, { c.intensity, 215 });
        m_light.computeLightMap();
        for (const Lit& lit : c.tiles)
            EXPECT_EQ(texel(lit.tile.x, lit.tile.y)[0], lit.red) << c.what << ", tile " << lit.tile.x << " " << lit.tile.y;
    }
}

TEST_F(LightViewTest, MergingShadingAndTheBrightAmbient)
{
    m_light.addLightSource(center(2, 2), { 2, 215 });
    m_light.addLightSource(center(2, 2), { 5, 215 });
    ASSERT_EQ(m_light.getSources().size(), 1u);
    EXPECT_EQ(m_light.getSources()[0].intensity, 5);
    m_light.addLightSource(center(3, 3), { 2, 215 });
    m_light.addLightSource(center(2, 2), { 2, 215 });
    EXPECT_EQ(m_light.getSources().size(), 3u) << "only the last source is merged";

    // A tile shaded after three sources is lit by the fourth only.
    m_light.setShade(center(5, 5));
    m_light.addLightSource(center(9, 9), { 6, 215 });
    m_light.computeLightMap();
    EXPECT_EQ(texel(5, 5)[0], 17) << "(6 - 4 × √2) × 0.2 of the far source, not the near ones";
    EXPECT_GT(texel(4, 4)[0], texel(5, 5)[0]);

    // Resizing to the same size keeps the sources; any change empties them.
    m_light.resize(Size(10, 10), 32);
    EXPECT_EQ(m_light.getSources().size(), 4u);
    m_light.resize(Size(10, 10), 16);
    EXPECT_TRUE(m_light.getSources().empty());

    // In full daylight nothing is added and the map is the ambient light.
    m_light.resize(Size(10, 10), 32);
    m_light.applyAmbientLight({ 255, 215 });
    m_light.addLightSource(center(2, 2), { 5, 180 });
    EXPECT_TRUE(m_light.getSources().empty());
    m_light.computeLightMap();
    EXPECT_EQ(texel(2, 2), (std::array<int, 3>{ 255, 255, 255 }));
}

TEST_F(LightViewTest, TheMapIsRebuiltOnlyWhenTheLightsChange)
{
    const auto frame = [&](uint8_t intensity, const Rect& src) {
        g_atlas.preDraw(DrawPoolType::LIGHT, [&] {
            m_light.resetShade();
            m_light.addLightSource(center(4, 4), { intensity, 215 });
            m_light.draw(Rect(0, 0, 320, 320), src);
        });
        g_atlas.get(DrawPoolType::LIGHT)->drawObjects();
    };
    // A texel no source and no ambient light would give: it stays as long
    // as the map is not computed again.
    const auto mark = [&] { const_cast<uint8_t&>(m_light.getPixels()[2]) = 7; };
    const Rect whole(0, 0, 320, 320);
    frame(3, whole);
    EXPECT_EQ(texel(4, 4)[0], 153);
    mark();
    frame(3, whole);
    EXPECT_EQ(texel(0, 0)[0], 7) << "the same lights: not computed again";
    frame(3, Rect(8, 8, 320, 320));
    EXPECT_EQ(texel(0, 0)[0], 7) << "the same lights placed elsewhere (a step's offset): the same texels";
    m_light.applyAmbientLight({ 100, 215 });
    frame(3, whole);
    EXPECT_EQ(texel(0, 0)[0], 100) << "rebuilt with the ambient light of now";
    mark();
    frame(4, whole);
    EXPECT_EQ(texel(4, 4)[0], 204);
    EXPECT_EQ(texel(0, 0)[0], 100) << "another source: rebuilt";
}

TEST_F(MapDrawTest, GhostModeDimsTheNextMapDrawsUntilItEnds)
{
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), { 101, 101, 6 });
    g_map.addThing(item(Ground), { 108, 104, 6 });
    const MapViewPtr upper = view(Center, Bsq::FloorViewTransparentUpper);
    // Set outside any draw, as a script sets it: stored, not applied to a pool.
    g_map.beginGhostMode(0.5f);
    EXPECT_FLOAT_EQ(g_map.getGhostOpacity(), 0.5f);
    const auto ghosted = record([&] { upper->drawMapFloors(); });
    ASSERT_EQ(ghosted.size(), 3u);
    EXPECT_FLOAT_EQ(ghosted[0].opacity, 0.5f) << "the camera floor";
    EXPECT_FLOAT_EQ(ghosted[1].opacity * ghosted[2].opacity, 0.25f * 0.16f * 0.7f) << "the upper floor's own opacity, dimmed";

    g_map.endGhostMode();
    const auto plain = record([&] { upper->drawMapFloors(); });
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_FLOAT_EQ(plain[0].opacity, 1.0f);
}

TEST_F(MapDrawTest, ViewsAboveOneHundredFifteenTilesGroupTheMapPoolsDraws)
{
    const MapViewPtr large = view(Center, Bsq::FloorViewNormal);
    DrawPool* pool = g_atlas.get(DrawPoolType::MAP);
    ASSERT_TRUE(pool);
    large->setLimitVisibleDimension(false);
    large->setVisibleDimension(Size(117, 117));
    EXPECT_TRUE(pool->isAlwaysGroupDrawings());
    large->setVisibleDimension(Size(115, 115));
    EXPECT_FALSE(pool->isAlwaysGroupDrawings());
}
