#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <client/game/monster.h>
#include <client/game/npc.h>
#include <client/game/player.h>
#include <client/map/mapview.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/graphics.h>

#include "maptestsupport.h"
#include "support/lastlogmessage.h"

// A map view over the test map, its camera on the map's centre and its
// frame placed at 1:1 in a 480 × 352 rectangle (15 × 11 tiles of 32 pixels).
class MapViewTest : public MapTest
{
protected:
    static constexpr Rect MapRect{ 0, 0, 480, 352 };

    void TearDown() override
    {
        for (const MapViewPtr& view : m_registered)
            g_map.removeMapView(view.get());
        m_registered.clear();
        g_graphics.setMaxTextureSize(-1);
        MapTest::TearDown();
    }

    static MapViewPtr makeView(const Position& camera = Center)
    {
        auto view = std::make_shared<MapView>();
        view->setCameraPosition(camera);
        view->placeInRect(MapRect);
        view->prepareFrame();
        return view;
    }

    static void frame(MapView& view)
    {
        view.placeInRect(MapRect);
        view.prepareFrame();
    }

    // The map tells the view of its changes until the test ends.
    MapViewPtr registered(MapViewPtr view)
    {
        g_map.addMapView(view.get());
        m_registered.push_back(view);
        return view;
    }

    std::vector<MapViewPtr> m_registered;

    static std::vector<std::string> positions(const std::vector<TilePtr>& tiles)
    {
        std::vector<std::string> out;
        for (const TilePtr& tile : tiles)
            out.push_back(tile->getPosition().toString());
        return out;
    }
};

TEST_F(MapViewTest, GeometryOfTheDefaultViewAndTheRefusedDimensions)
{
    const MapViewPtr view = makeView();
    EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
    EXPECT_EQ(view->getDrawDimension(), Size(18, 14));
    EXPECT_EQ(view->getVirtualCenter(), Point(8, 6));
    EXPECT_EQ(view->getFrameBufferRect(), Rect(0, 0, 18 * 32, 14 * 32));
    EXPECT_EQ(view->getSrcRect(), Rect(32, 32, 480, 352)) << "one tile in from the frame buffer's corner";
    EXPECT_EQ(view->getViewRange().left, 9);
    EXPECT_EQ(view->getViewRange().bottom, 8);

    g_graphics.setMaxTextureSize(1024);
    const struct
    {
        Size size;
        std::string error;
    } refused[] = {
        { Size(16, 11), "visible dimension must be odd" },
        { Size(15, 10), "visible dimension must be odd" },
        { Size(1, 1), "reach max zoom in" },
        { Size(-1, 11), "reach max zoom in" },
        { Size(33, 11), "reached max zoom out" }, // 36 tiles of 32 pixels
    };
    view->setLimitVisibleDimension(false);
    for (const auto& [size, error] : refused) {
        view->setVisibleDimension(size);
        EXPECT_NE(testsupport::lastLogMessage().find(error), std::string::npos) << size.width() << "x" << size.height();
        EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
        EXPECT_EQ(view->getDrawDimension(), Size(18, 14));
    }
}

TEST_F(MapViewTest, TheAwareRangeLimitsTheDimensionAndLargeViewsRenderSmaller)
{
    // An aware range of 8 × 6: 19 × 13 is beyond it.
    const MapViewPtr view = makeView();
    view->setVisibleDimension(Size(19, 13));
    EXPECT_EQ(view->getVisibleDimension(), Size(15, 11));
    EXPECT_FALSE(view->isViewportEdgeInEffect());
    view->setLimitVisibleDimension(false);
    view->setVisibleDimension(Size(19, 13));
    EXPECT_EQ(view->getVisibleDimension(), Size(19, 13));
    EXPECT_TRUE(view->isViewportEdgeInEffect());

    view->setVisibleDimension(Size(121, 121));
    EXPECT_FLOAT_EQ(view->getScale(), 0.5f);
    EXPECT_EQ(view->getTileSize(), 16);
    EXPECT_TRUE(view->isMultithreaded());
    view->setVisibleDimension(Size(101, 115));
    EXPECT_FLOAT_EQ(view->getScale(), 0.5f);
    EXPECT_FALSE(view->isMultithreaded());

    // So large that a tile would shrink below one pixel: refused, the view kept.
    view->setVisibleDimension(Size(3233, 3233));
    EXPECT_NE(testsupport::lastLogMessage().find("reached max zoom out"), std::string::npos);
    EXPECT_EQ(view->getVisibleDimension(), Size(101, 115));
    EXPECT_GT(view->getTileSize(), 0);
}

TEST_F(MapViewTest, FirstAndLastVisibleFloors)
{
    setConfig("game/map", "underground-floor", uint8_t{ 8 });
    const struct
    {
        const char* name;
        Position camera;
        std::vector<Position> roofs;
        Bsq::FloorViewMode mode;
        uint8_t first;
        uint8_t last;
    } cases[] = {
        { "open sky", Center, {}, Bsq::FloorViewNormal, 0, 7 },
        { "a roof straight above", Center, { { 100, 100, 5 } }, Bsq::FloorViewNormal, 6, 7 },
        { "a roof one floor up diagonally", Center, { { 101, 101, 6 } }, Bsq::FloorViewNormal, 7, 7 },
        { "a roof over the east neighbour", Center, { { 101, 100, 4 } }, Bsq::FloorViewNormal, 5, 7 },
        { "a roof diagonally beside, not looked through", Center, { { 101, 101, 5 } }, Bsq::FloorViewNormal, 0, 7 },
        { "upper floors never hidden", Center, { { 100, 100, 5 } }, Bsq::FloorViewAlwaysShowUpper, 0, 7 },
        { "underground", { 100, 100, 10 }, {}, Bsq::FloorViewNormal, 8, 12 },
        { "deep underground", { 100, 100, 15 }, {}, Bsq::FloorViewNormal, 13, 15 },
        { "locked to the camera floor", Center, {}, Bsq::FloorViewLocked, 7, 7 },
    };
    for (const auto& c : cases) {
        for (uint8_t z = 0; z <= 15; ++z)
            for (int dx = -1; dx <= 3; ++dx)
                for (int dy = -1; dy <= 3; ++dy)
                    g_map.cleanTile({ 100 + dx, 100 + dy, z });
        // The camera's tile and its neighbours can be looked through.
        for (const auto& [dx, dy] : { std::pair{ 0, 0 }, std::pair{ 1, 0 }, std::pair{ -1, 0 }, std::pair{ 0, 1 }, std::pair{ 0, -1 } })
            g_map.addThing(item(Ground), c.camera.translated(dx, dy));
        for (const Position& roof : c.roofs)
            g_map.addThing(item(Marble), roof);
        g_map.setCentralPosition(c.camera);
        const MapViewPtr view = std::make_shared<MapView>();
        view->setFloorViewMode(c.mode);
        view->setCameraPosition(c.camera);
        frame(*view);
        EXPECT_EQ(view->getFirstVisibleFloor(), c.first) << c.name;
        EXPECT_EQ(view->getLastVisibleFloor(), c.last) << c.name;
    }
}

TEST_F(MapViewTest, VisibleTilesPerFloorInDiagonalOrder)
{
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), Center.translated(1, 0));
    g_map.addThing(item(Ground), Center.translated(0, 1));
    g_map.addThing(item(Ground), Center.translated(-8, -6)); // the view's top-left cell
    g_map.addThing(item(Ground), Center.translated(-9, 0));  // outside the draw dimension
    g_map.addThing(item(Coin), { 101, 101, 6 });             // floor 6, drawn over the camera's tile
    g_map.createTile(Center.translated(2, 2));               // an empty tile is never drawn

    const MapViewPtr view = registered(makeView());
    EXPECT_EQ(positions(view->getVisibleTiles(7)), (std::vector<std::string>{ "92,94,7", "100,100,7", "100,101,7", "101,100,7" }));
    EXPECT_EQ(positions(view->getVisibleTiles(6)), std::vector<std::string>{ "101,101,6" });
    EXPECT_EQ(view->getCachedFirstFloor(), 6);
    EXPECT_EQ(view->getCachedLastFloor(), 7);
    EXPECT_FALSE(view->mustUpdateVisibleTiles());

    // A cleaned tile asks for a new collection, an added thing does not.
    g_map.addThing(item(Ground), Center.translated(3, 0));
    EXPECT_FALSE(view->mustUpdateVisibleTiles());
    g_map.cleanTile(Center.translated(1, 0));
    EXPECT_TRUE(view->mustUpdateVisibleTiles());
    frame(*view);
    EXPECT_EQ(positions(view->getVisibleTiles(7)), (std::vector<std::string>{ "92,94,7", "100,100,7", "100,101,7", "103,100,7" }));
}

TEST_F(MapViewTest, TheWorkersCollectWhatOneThreadCollects)
{
    ASSERT_GT(g_threadPool->getThreadCount(), 1u);
    g_map.setAwareRange({ 70, 70, 71, 71 });
    g_map.setCentralPosition(Center);
    for (int x = 40; x < 160; x += 3)
        for (int y = 40; y < 160; y += 2) {
            g_map.addThing(item(Ground), { x, y, 7 });
            if ((x + y) % 5 == 0)
                g_map.addThing(item(Marble), { x + 1, y + 1, 6 });
        }
    g_map.addThing(item(Corpse), { 131, 121, 7 });
    const auto size = Size(117, 117);

    const MapViewPtr parallel = std::make_shared<MapView>();
    std::unique_ptr<ThreadPool> pool;
    std::swap(pool, g_threadPool); // a view made without workers collects alone
    const MapViewPtr single = std::make_shared<MapView>();
    std::swap(pool, g_threadPool);
    for (const MapViewPtr& view : { parallel, single }) {
        view->setVisibleDimension(size);
        view->setCameraPosition(Center);
        frame(*view);
        ASSERT_EQ(view->getVisibleDimension(), size);
    }
    ASSERT_TRUE(parallel->isMultithreaded());
    for (uint8_t z = 5; z <= 7; ++z)
        EXPECT_EQ(positions(parallel->getVisibleTiles(z)), positions(single->getVisibleTiles(z))) << int(z);
    EXPECT_GT(parallel->getVisibleTiles(7).size(), 1000u);
    EXPECT_EQ(parallel->getCachedFirstFloor(), single->getCachedFirstFloor());
}

TEST_F(MapViewTest, PointsAndPositionsRoundTrip)
{
    const MapViewPtr view = makeView();
    EXPECT_EQ(view->getPosition(Point(240, 176)), Center);
    EXPECT_EQ(view->getPosition(Point(0, 0)), Center.translated(-7, -5));
    EXPECT_EQ(view->getPosition(Point(479, 351)), Center.translated(7, 5));
    EXPECT_FALSE(view->getPosition(Point(480, 10)).isValid());
    EXPECT_FALSE(view->getPosition(Point(-1, 10)).isValid());
    for (const Position& position : { Center, Center.translated(-7, -5), Center.translated(3, -2), Center.translated(7, 5) }) {
        // The tile's frame-buffer point, less the source's corner, is its widget point at 1:1.
        const Point point = view->transformPositionTo2D(position) - view->getDrawOffset() + Point(16, 16);
        EXPECT_EQ(view->getPosition(point), position) << position.toString();
    }
    // A stretched widget: twice the size, the same tiles.
    view->placeInRect(Rect(0, 0, 960, 704));
    EXPECT_EQ(view->getPosition(Point(480, 352)), Center);
    EXPECT_EQ(view->getPosition(Point(959, 703)), Center.translated(7, 5));

    const MapViewPtr noCamera = std::make_shared<MapView>();
    noCamera->placeInRect(MapRect);
    EXPECT_FALSE(noCamera->getPosition(Point(240, 176)).isValid());
    EXPECT_EQ(noCamera->pickTile(Position()), nullptr);
}

TEST_F(MapViewTest, PickingLooksThroughFloorsFromTheTopVisibleOne)
{
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), { 101, 101, 6 });
    const MapViewPtr view = std::make_shared<MapView>();
    view->setFloorViewMode(Bsq::FloorViewAlwaysShowUpper);
    view->setCameraPosition(Center);
    frame(*view);
    ASSERT_EQ(view->getFirstVisibleFloor(), 0);
    // The ground one floor up, drawn over the camera's tile, is clickable and is found first.
    EXPECT_EQ(view->pickTile(Center), g_map.getTile({ 101, 101, 6 }));
    EXPECT_EQ(view->pickTile(Center.translated(1, 0)), nullptr);
    g_map.cleanTile({ 101, 101, 6 });
    frame(*view);
    EXPECT_EQ(view->pickTile(Center), g_map.getTile(Center));
}

TEST_F(MapViewTest, FloorsFadeOverTheFadingTime)
{
    const Position underRoof{ 100, 98, 7 };
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), underRoof);
    g_map.addThing(item(Marble), { 100, 98, 5 });
    const MapViewPtr view = std::make_shared<MapView>();
    view->setFloorViewMode(Bsq::FloorViewFade);
    view->setFloorFading(500);
    view->setCameraPosition(underRoof);
    frame(*view);
    ASSERT_EQ(view->getFirstVisibleFloor(), 6);
    EXPECT_FLOAT_EQ(view->getFadeLevel(5), 0.0f) << "the first update completes the fades at once";
    EXPECT_FLOAT_EQ(view->getFadeLevel(6), 1.0f);

    // Two steps out from under the roof: the upper floors fade in.
    view->setCameraPosition(Center);
    frame(*view);
    ASSERT_EQ(view->getFirstVisibleFloor(), 0);
    EXPECT_EQ(view->getFadeDirection(), 1);
    EXPECT_FLOAT_EQ(view->getFadeLevel(5), 0.0f);
    m_clock.advance(250);
    EXPECT_NEAR(view->getFadeLevel(5), 0.5f, 0.01f);

    // Half-way back under the roof the fade turns and goes on from there.
    view->setCameraPosition(underRoof);
    frame(*view);
    EXPECT_EQ(view->getFadeDirection(), 2);
    EXPECT_NEAR(view->getFadeLevel(5), 0.5f, 0.01f);
    m_clock.advance(100);
    EXPECT_NEAR(view->getFadeLevel(5), 0.3f, 0.01f);

    // A jump of three tiles completes every fade at once.
    view->setCameraPosition({ 100, 103, 7 });
    frame(*view);
    EXPECT_EQ(view->getFadeDirection(), 0);
    EXPECT_FLOAT_EQ(view->getFadeLevel(5), 1.0f);
}

TEST_F(MapViewTest, ACleanedTileLosesTheHighlightWhileThingsComingAndGoingKeepIt)
{
    for (const Position& at : { Center, Center.translated(1, 0) })
        g_map.addThing(item(Ground), at);
    const MapViewPtr view = registered(makeView());
    view->setDrawHighlightTarget(true);
    view->refreshCursor(Center);
    const TilePtr tile = g_map.getTile(Center);
    ASSERT_EQ(view->getHighlightedTile(), tile);
    ASSERT_TRUE(tile->isSelected());

    const ItemPtr coin = item(Coin);
    g_map.addThing(coin, Center);
    g_map.removeThing(coin);
    g_map.cleanTile(Center.translated(1, 0));
    EXPECT_EQ(view->getHighlightedTile(), tile);
    EXPECT_TRUE(tile->isSelected());

    g_map.cleanTile(Center);
    EXPECT_EQ(view->getHighlightedTile(), nullptr);
    EXPECT_FALSE(tile->isSelected());
}

TEST_F(MapViewTest, RemovingAnOpaqueThingResetsTheCoverageCaches)
{
    // Covered completely by four full grounds up and to the north-west.
    for (const auto& [dx, dy] : { std::pair{ 0, 0 }, std::pair{ 0, -1 }, std::pair{ -1, 0 }, std::pair{ -1, -1 } })
        g_map.addThing(item(Marble), { 101 + dx, 101 + dy, 6 });
    g_map.addThing(item(Ground), Center);
    for (uint16_t id : { Marble })
        g_things.rawGetThingType(id, ThingCategoryItem)->setOpaque(1);
    g_map.setAwareRange({ 70, 70, 71, 71 });
    g_map.setCentralPosition(Center);
    const MapViewPtr view = registered(std::make_shared<MapView>());
    view->setFloorViewMode(Bsq::FloorViewAlwaysShowUpper);
    view->setVisibleDimension(Size(117, 117));
    view->setCameraPosition(Center);
    frame(*view);
    ASSERT_FALSE(view->mustUpdateVisibleTiles());
    EXPECT_TRUE(positions(view->getVisibleTiles(7)).empty()) << "a large view skips covered tiles";

    const ThingPtr roof = g_map.getTile({ 101, 101, 6 })->getGround();
    g_map.addThing(item(Marble), { 102, 102, 6 }); // adding an opaque thing changes nothing
    g_map.removeThing(roof);
    view->movePixels(32, 0); // the camera moves, the tiles are collected again
    view->movePixels(-32, 0);
    frame(*view);
    EXPECT_EQ(positions(view->getVisibleTiles(7)), std::vector<std::string>{ "100,100,7" });
}

TEST_F(MapViewTest, TheViewFollowsAWalkingCreatureInEveryFrameAndPointsLandWhereTilesAreDrawn)
{
    for (int dx = -6; dx <= 6; ++dx)
        for (int dy = -6; dy <= 6; ++dy)
            g_map.addThing(item(Ground), Center.translated(dx, dy));
    const auto walker = place(1, Center);
    walker->setSpeed(220);
    const MapViewPtr view = registered(makeView());
    view->followCreature(walker);
    frame(*view);
    const Rect centred = view->getSrcRect();
    // The centre tile's corner in the widget (15 × 11 tiles of 32 pixels).
    const Point middle(7 * 32, 5 * 32);

    Position at = Center;
    for (const Bsq::Direction direction : { Bsq::North, Bsq::North, Bsq::East, Bsq::SouthWest, Bsq::South, Bsq::NorthEast }) {
        const Position to = at.translatedToDirection(direction);
        walker->allowAppearWalk();
        g_map.removeThing(walker);
        g_map.addThing(walker, to, -1);
        ASSERT_TRUE(walker->isWalking()) << to.toString();
        int frames = 0;
        for (; walker->isWalking() && frames < 400; ++frames) {
            frame(*view);
            const std::string where = to.toString() + " frame " + std::to_string(frames);
            // The source moves with the walk offset, so the creature stays drawn on the centre tile.
            EXPECT_EQ(view->getSrcRect(), centred.translated(walker->getWalkOffset())) << where;
            EXPECT_EQ(view->transformPositionTo2D(walker->getPosition()) + walker->getWalkOffset() - view->getDrawOffset(), middle) << where;
            // A point inside a tile as drawn gives that tile.
            for (const Position& tile : { to, at, to.translated(3, -2), to.translated(-6, 4) }) {
                const Point point = view->transformPositionTo2D(tile) - view->getDrawOffset() + Point(16, 16);
                if (MapRect.contains(point)) {
                    EXPECT_EQ(view->getPosition(point), tile) << where << " tile " << tile.toString();
                }
            }
            m_clock.advance(16);
            g_dispatcher.poll();
        }
        ASSERT_FALSE(walker->isWalking()) << to.toString();
        EXPECT_GT(frames, 5) << "a step lasts many frames";
        frame(*view);
        EXPECT_EQ(view->getSrcRect(), centred) << "centred on " << to.toString();
        EXPECT_EQ(view->getPosition(middle + Point(16, 16)), to);
        at = to;
    }
}

// The cursors a view offers over what lies at a position, in the order they
// are tried.
TEST_F(MapViewTest, CursorNamesFollowWhatLiesUnderTheMouse)
{
    const Position monsterAt = Center.translated(1, 0), npcAt = Center.translated(2, 0), playerAt = Center.translated(3, 0), corpseAt = Center.translated(4, 0),
                   rockAt = Center.translated(5, 0), emptyAt = Center.translated(-1, 0);
    for (const Position& at : { Center, monsterAt, npcAt, playerAt, corpseAt, rockAt })
        g_map.addThing(item(Ground), at);
    g_map.addThing(creature<Monster>(1), monsterAt);
    g_map.addThing(creature<Npc>(2), npcAt);
    g_map.addThing(creature<Player>(3), playerAt);
    g_map.addThing(item(Corpse), corpseAt);
    g_map.addThing(item(Rock), rockAt);
    const MapViewPtr view = makeView();
    using Names = std::vector<std::string>;
    const struct
    {
        Position at;
        bool quickLoot;
        Names names;
    } cases[] = {
        { Center, false, { "walk" } },
        { monsterAt, false, { "attack" } },
        { npcAt, false, { "talk" } },
        { playerAt, false, {} },
        { corpseAt, false, { "containercursor" } },
        { corpseAt, true, { "quicklootcursor" } },
        { rockAt, false, {} },
        { emptyAt, false, {} },
        { Position(), false, {} },
    };
    for (const auto& c : cases) {
        g_gameFeatures.setFeature(Bsq::GameContainerTypes, c.quickLoot);
        EXPECT_EQ(view->cursorNames(c.at), c.names) << c.at.toString() << " " << c.quickLoot;
    }
    g_gameFeatures.setFeature(Bsq::GameContainerTypes, false);
    view->setCursorAnimations(false);
    EXPECT_EQ(view->cursorNames(Center), Names{}) << "without cursor animations only the default";
}
