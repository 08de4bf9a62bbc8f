#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include <client/game/animatedtext.h>
#include <client/game/statictext.h>
#include <framework/app/graphicalapplication.h>

#include "maptestsupport.h"
#include "support/lastlogmessage.h"

namespace
{
    using Ids = std::vector<uint32_t>;
    class MapQueryTest : public MapTest
    {
    protected:
        // A view of 32-pixel tiles in the rectangle, the centre at its tile (8, 6).
        static MapViewFrame centredView(const Rect& rect)
        {
            MapViewFrame view;
            view.rect = rect;
            view.camera = Center;
            view.virtualCenter = Point(8, 6);
            view.tileSize = 32;
            return view;
        }
    };
}

TEST_F(MapQueryTest, SpectatorsByRectangleAndAcrossFloors)
{
    place(1, Center);
    place(2, Center.translated(-8, -6));
    place(3, Center.translated(9, 7));
    place(4, Center.translated(10, 0));
    place(5, { 101, 101, 6 });
    // One creature walking between two counted tiles is listed once.
    const auto walker = place(6, Center.translated(1, 0));
    g_map.createTile(Center.translated(2, 0))->addThing(walker, -1);

    EXPECT_EQ(ids(g_map.getSpectatorsInRange(Center, false, 0, 0)), (Ids{ 1 }));
    EXPECT_EQ(ids(g_map.getSpectatorsInRange(Center, false, 2, 0)), (Ids{ 1, 6 }));
    EXPECT_EQ(ids(g_map.getSpectators(Center, false)), (Ids{ 2, 1, 6, 3 }));
    EXPECT_EQ(ids(g_map.getSpectatorsInRangeEx(Center, false, 0, 10, 0, 0)), (Ids{ 1, 6, 4 }));
    EXPECT_TRUE(g_map.getSpectatorsInRangeEx(Center, false, -1, -1, 0, 0).empty());
    // Floors ascending: floor 6 first; the floors follow the map's centre, not the query's.
    EXPECT_EQ(ids(g_map.getSpectatorsInRange({ 101, 101, 2 }, true, 1, 1)), (Ids{ 5, 1, 6 }));
    EXPECT_EQ(ids(g_map.getSpectatorsInRange({ 101, 101, 6 }, false, 0, 0)), (Ids{ 5 }));
}

// A script may ask for any int as a range: the answer is what the map
// holds there, in the same order, with no more work than the map has tiles.
TEST_F(MapQueryTest, SpectatorsOfRangesAsLargeAsAnIntAreWhatTheMapHolds)
{
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    place(1, Center);
    place(2, { 95, 131, 7 });   // the blocks left of and below the centre's
    place(3, { 130, 99, 7 });   // the block right of it
    place(4, { 0, 0, 7 });
    place(5, { 65534, 65534, 7 });
    const std::tuple<int, int, int, int, Ids> cases[] = {
        { 20000, 20000, 20000, 20000, { 4, 3, 1, 2 } },
        { most, most, most, most, { 4, 3, 1, 2, 5 } },
        { 0, most, 0, most, { 1, 5 } },
        { 5, 30, 1, 31, { 3, 1, 2 } },
        { least, most, 0, 0, {} },
        { most, least, most, most, {} },
        { 0, 0, least, least, {} },
    };
    for (const auto& [left, right, top, bottom, expected] : cases)
        EXPECT_EQ(ids(g_map.getSpectatorsInRangeEx(Center, false, left, right, top, bottom)), expected) << left << " " << right << " " << top << " " << bottom;
    EXPECT_EQ(ids(g_map.getSpectatorsInRange(Center, true, most, most)), (Ids{ 4, 3, 1, 2, 5 }));
}

TEST_F(MapQueryTest, SpectatorsByPattern)
{
    place(1, Center);
    place(2, Center.translated(0, -1));
    place(3, Center.translated(1, 0));
    place(4, Center.translated(0, 1));
    place(5, Center.translated(-1, -1));
    struct Case
    {
        const char* pattern;
        Bsq::Direction direction;
        Ids ids;
        const char* error;
    };
    const Case cases[] = {
        { "1", Bsq::North, { 1 }, "" },
        { "010\n1S1\n010", Bsq::South, { 2, 1, 3, 4 }, "" },
        { "010\n1S1\n010", Bsq::North, { 2, 3, 4 }, "" },
        { "+-n,-+e;s-+", Bsq::North, { 5, 1 }, "" },
        // A separator after one cell is ignored: "1\n11" is one row of three.
        { "1\n11", Bsq::North, { 1, 3 }, "" },
        { "11\n11", Bsq::North, {}, "Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: 2 width: 2)" },
        { "111\n11", Bsq::North, {}, "Invalid pattern for getSpectatorsByPattern: 111\n11" },
        { "", Bsq::North, {}, "Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: 0 width: 0)" },
    };
    for (const Case& c : cases) {
        const std::string before = testsupport::lastLogMessage();
        EXPECT_EQ(ids(g_map.getSpectatorsByPattern(Center, c.pattern, c.direction)), c.ids) << c.pattern;
        EXPECT_EQ(testsupport::lastLogMessage(), *c.error ? c.error : before) << c.pattern;
    }
}

TEST_F(MapQueryTest, SightAcrossTilesAndFloors)
{
    EXPECT_TRUE(g_map.isSightClear(Center, Center));
    EXPECT_TRUE(g_map.isSightClear(Center, Center.translated(5, 3)));
    g_map.addThing(item(Wall), Center.translated(3, 2));
    EXPECT_FALSE(g_map.isSightClear(Center, Center.translated(5, 3)));
    EXPECT_FALSE(g_map.isSightClear(Center.translated(5, 3), Center));
    EXPECT_TRUE(g_map.isSightClear(Center, Center.translated(5, -3)));
    // The start is not tested, the end is.
    EXPECT_TRUE(g_map.isSightClear(Center.translated(3, 2), Center.translated(4, 2)));
    EXPECT_FALSE(g_map.isSightClear(Center.translated(4, 2), Center.translated(3, 2)));

    // Down a floor: the upper floor at the target's x and y must be empty.
    const Position below{ 104, 100, 8 };
    EXPECT_TRUE(g_map.isSightClear(Center, below));
    g_map.addThing(item(Coin), { 104, 100, 7 });
    EXPECT_FALSE(g_map.isSightClear(below, Center));

    EXPECT_FALSE(g_map.isLookPossible(Center.translated(-3, 0)));
    g_map.addThing(item(Ground), Center.translated(-3, 0));
    EXPECT_TRUE(g_map.isLookPossible(Center.translated(-3, 0)));
    EXPECT_FALSE(g_map.isLookPossible(Center.translated(3, 2)));
}

TEST_F(MapQueryTest, MinimapColourOfTheTileOrOfTheMinimap)
{
    struct Minimap : MinimapInterface
    {
        void updateTile(const Position&, const TilePtr&) override {}
        uint8_t getColor(const Position&) override { return 77; }
    } minimap;
    g_map.setMinimap(&minimap);
    g_map.addThing(item(Coin), Center);
    EXPECT_EQ(g_map.getMinimapColor(Center), 255);
    g_map.addThing(item(Ground), Center);
    EXPECT_EQ(g_map.getMinimapColor(Center), 20);
    g_map.addThing(item(Wall), Center);
    EXPECT_EQ(g_map.getMinimapColor(Center), 30);
    EXPECT_EQ(g_map.getMinimapColor(Center.translated(1, 0)), 77);
    g_map.setMinimap(nullptr);
    EXPECT_EQ(g_map.getMinimapColor(Center.translated(1, 0)), 255);
}

TEST_F(MapQueryTest, CoveredByFloorsAbove)
{
    g_map.setCentralPosition({ 100, 100, 7 });
    const Position ground{ 100, 100, 7 };
    bool uncacheable = false;
    EXPECT_FALSE(g_map.isCovered(ground, uncacheable, 0));
    // A full ground one floor up, one tile south-east, hides it.
    g_map.addThing(item(Marble), { 101, 101, 6 });
    EXPECT_TRUE(g_map.isCovered(ground, uncacheable, 0));
    EXPECT_FALSE(g_map.isCovered(ground, uncacheable, 7)); // no floor above the first one counts
    EXPECT_FALSE(uncacheable);
    // A quad ground south-east of that point covers it as well.
    const Position other{ 110, 100, 7 };
    g_map.addThing(item(BigGround), { 112, 102, 6 });
    EXPECT_TRUE(g_map.isCovered(other, uncacheable, 0));

    // Completely covered: the four tiles up and to the north-west are opaque.
    for (const auto& [dx, dy] : { std::pair{ 0, 0 }, std::pair{ 0, -1 }, std::pair{ -1, 0 }, std::pair{ -1, -1 } })
        g_map.addThing(item(Marble), { 121 + dx, 101 + dy, 6 });
    EXPECT_TRUE(g_map.isCompletelyCovered({ 120, 100, 7 }, 0, uncacheable));
    g_map.addThing(item(Table), { 120, 100, 7 }); // something elevated below: the first opaque tile no longer settles it
    EXPECT_TRUE(g_map.isCompletelyCovered({ 120, 100, 7 }, 0, uncacheable));
    EXPECT_FALSE(g_map.isCompletelyCovered({ 122, 100, 7 }, 0, uncacheable));

    // The tile's cache: a creature answers false without caching; floor 0 never is covered.
    const TilePtr tile = g_map.createTile({ 120, 100, 7 });
    EXPECT_TRUE(tile->isCompletelyCovered(0, false));
    EXPECT_TRUE(tile->isCovered(0));
    g_map.addThing(creature(1), { 120, 100, 7 });
    EXPECT_FALSE(tile->isCompletelyCovered(0, true));
    EXPECT_FALSE(g_map.createTile({ 1, 1, 0 })->isCovered(0));
}

TEST_F(MapQueryTest, StaticTextsMergeBySpeakerAndMode)
{
    const auto say = [](const std::string& name, uint8_t mode, const Position& p) {
        auto text = std::make_shared<StaticText>();
        text->addMessage(name, mode, "hello");
        g_map.addStaticText(text, p);
        return text;
    };
    say("Ann", 1, Center);
    say("Ann", 1, Center);
    say("Bob", 1, Center);
    say("Ann", 2, Center);
    EXPECT_TRUE(g_map.getStaticTexts().empty()); // not before the draw dispatcher runs
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getMessageCount(), 2u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getPosition(), Center);

    g_app.setDrawTexts(false);
    say("Cid", 1, Center.translated(1, 0));
    g_app.setDrawTexts(true);
    g_drawDispatcher.poll();
    EXPECT_EQ(g_map.getStaticTexts().size(), 3u);
    EXPECT_TRUE(g_map.removeStaticText(g_map.getStaticTexts()[1]));
    EXPECT_EQ(g_map.getStaticTexts().size(), 2u);
    g_map.cleanTexts();
    EXPECT_TRUE(g_map.getStaticTexts().empty());
}

TEST_F(MapQueryTest, CleanedTilesWaitForTheTextCleanupOnlyWhereATextWasPut)
{
    const auto put = [](const Position& p, uint8_t mode) {
        auto text = std::make_shared<StaticText>();
        if (mode == 0)
            text->setText("label");
        else
            text->addMessage("Ann", mode, "hello");
        g_map.addStaticText(text, p);
    };
    put(Center, 0);
    put(Center.translated(1, 0), 1);
    put(Center.translated(2, 0), 0);
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);

    // Far places described again and again, as a burst of them cleans every tile of their areas.
    for (int place = 0; place < 200; ++place)
        for (int x = 0; x < 18; ++x)
            for (int y = 0; y < 14; ++y)
                g_map.cleanTile({ 2000 + place * 256 + x, 2000 + y, 7 });
    EXPECT_EQ(g_map.getTextCleanupsWaiting(), 0u);

    // A cleaned place that has texts: only its plain one goes, and only once the draw dispatcher runs.
    for (int i = 0; i < 3; ++i)
        for (const Position p : { Center, Center.translated(1, 0) })
            g_map.cleanTile(p);
    EXPECT_EQ(g_map.getTextCleanupsWaiting(), 2u);
    EXPECT_EQ(g_map.getStaticTexts().size(), 3u);
    g_drawDispatcher.poll();
    EXPECT_EQ(g_map.getTextCleanupsWaiting(), 0u);
    ASSERT_EQ(g_map.getStaticTexts().size(), 2u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getPosition(), Center.translated(1, 0));

    // A text waiting to be placed when its tile is cleaned is one the cleanup may find.
    put(Center.translated(3, 0), 0);
    g_map.cleanTile(Center.translated(3, 0));
    EXPECT_EQ(g_map.getTextCleanupsWaiting(), 1u);
    g_drawDispatcher.poll();
    EXPECT_EQ(g_map.getStaticTexts().size(), 2u);

    // Many places with texts that are no longer shown: once past the check
    // point the draw dispatcher tells the ones still shown, and the others
    // are forgotten.
    for (int i = 0; i < static_cast<int>(Map::TextPlacesCheck) + 1; ++i)
        put({ 3000 + i, 3000, 7 }, 0);
    g_drawDispatcher.poll();
    g_dispatcher.poll();
    EXPECT_EQ(g_map.getStaticTexts().size(), Map::MaxTexts);
    // The ones shown when it looked, with those put while it looked.
    EXPECT_LE(g_map.getTextPlaceCount(), Map::MaxTexts + 16);
    g_map.cleanTile({ 3000, 3000, 7 });
    EXPECT_EQ(g_map.getTextCleanupsWaiting(), 0u) << "its text made room for the later ones";
    g_map.cleanTile({ 3000 + static_cast<int>(Map::TextPlacesCheck), 3000, 7 });
    EXPECT_EQ(g_map.getTextCleanupsWaiting(), 1u) << "the last text is still shown";
    g_drawDispatcher.poll();
    g_map.cleanTexts();
}

TEST_F(MapQueryTest, AnimatedTextsStackByTheAgeOfThePreviousOne)
{
    setConfig("game/render", "animated-text-duration", uint16_t{ 1000 });
    struct Case
    {
        int64_t after;
        int offsetY;
    };
    // 12 - t × 48 / 1000 while t is under a quarter of the duration, then nothing more
    // (texts last half their duration while the application optimises).
    const Case cases[] = { { 0, 12 }, { 125, 6 }, { 249, 0 }, { 250, 0 }, { 400, 0 } };
    for (const Case& c : cases) {
        g_map.cleanTexts();
        const auto first = std::make_shared<AnimatedText>("a", 5);
        g_map.addAnimatedText(first, Center);
        g_drawDispatcher.poll();
        m_clock.advance(c.after);
        const auto second = std::make_shared<AnimatedText>("b", 5);
        g_map.addAnimatedText(second, Center);
        g_drawDispatcher.poll();
        ASSERT_EQ(g_map.getAnimatedTexts().size(), 2u) << c.after;
        EXPECT_EQ(second->getOffset().y, c.offsetY) << c.after;
        EXPECT_EQ(second->getPosition(), Center);
    }
    // A third text sits 12 above the second at most.
    const auto third = std::make_shared<AnimatedText>("c", 5);
    g_map.getAnimatedTexts()[1]->setOffset({ 0, 10 });
    g_map.addAnimatedText(third, Center);
    g_drawDispatcher.poll();
    EXPECT_EQ(third->getOffset().y, 12);

    // Numbers merge into a young text at the same place; the merged one is never listed.
    g_map.cleanTexts();
    const auto hit = std::make_shared<AnimatedText>("10", 5);
    const auto more = std::make_shared<AnimatedText>("5", 5);
    g_map.addAnimatedText(hit, Center);
    g_map.addAnimatedText(more, Center);
    g_drawDispatcher.poll();
    EXPECT_EQ(g_map.getAnimatedTexts().size(), 1u);
    EXPECT_EQ(hit->getText(), "15");
    EXPECT_FALSE(g_map.removeAnimatedText(more));
}

TEST_F(MapQueryTest, AttachedWidgetsFollowTheirTileAndCreature)
{
    MapViewFrame view = centredView(Rect(50, 40, 600, 400));

    const auto onTile = std::make_shared<UIWidget>();
    const auto onCreature = std::make_shared<UIWidget>();
    const auto offMap = std::make_shared<UIWidget>();
    g_map.createTile(Center)->attachWidget(onTile);
    const auto monster = place(1, Center);
    monster->attachWidget(onCreature);
    const auto unplaced = item(Coin);
    unplaced->attachWidget(offMap);
    offMap->setRect(Rect(3, 4, 10, 10));
    // The first object to register a widget keeps it.
    g_map.registerAttachedWidget(onTile, monster);

    g_map.placeAttachedWidgets(view);
    EXPECT_EQ(onTile->getPosition(), Point(8 * 32 + 50, 6 * 32 + 40));
    EXPECT_EQ(onCreature->getPosition(), onTile->getPosition() + Point(16, -2));
    EXPECT_EQ(offMap->getPosition(), Point(3, 4));

    // Scale, pixel offset, margins and a creature's jump.
    view.horizontalScale = 0.5f;
    view.pixelOffset = Point(4, 2);
    onTile->setMarginLeft(3);
    g_map.placeAttachedWidgets(view);
    EXPECT_EQ(onTile->getPosition(), Point(static_cast<int>((8 * 32 - 4) * 0.5f) + 3 + 50, 6 * 32 - 2 + 40));

    EXPECT_FALSE(g_map.unregisterAttachedWidget(std::make_shared<UIWidget>()));
    EXPECT_TRUE(g_map.unregisterAttachedWidget(onTile));
    EXPECT_TRUE(onTile->isDestroyed());
}

TEST_F(MapQueryTest, AttachedWidgetsFollowACreaturesWalkElevationAndJump)
{
    MapViewFrame view = centredView(Rect(0, 0, 600, 400));
    // A creature standing still on a flat tile sits (16, -2) pool pixels off
    // its tile; walk offset, elevation and jump move it on, all in pool pixels.
    const Point tile(8 * 32, 6 * 32);
    struct Case
    {
        const char* name;
        float poolScale;
        Point shift;
    };
    const Case cases[] = {
        { "a step north from the tile below", 1.0f, Point(0, 32) },
        { "on a table of elevation 8", 1.0f, Point(-8, -8) },
        { "at the top of a jump 20 high", 1.0f, Point(-20, -20) },
        { "at the top of a jump 20 high, pool scale 2", 2.0f, Point(-20, -20) },
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        g_map.clean();
        const std::string name = c.name;
        const auto monster = place(id++, Center);
        if (name.starts_with("a step")) {
            g_map.addThing(item(Ground), Center);
            g_map.addThing(item(Ground), Center.translated(0, 1));
            monster->setSpeed(220);
            monster->walk(Center.translated(0, 1), Center);
        } else if (name.starts_with("on a table")) {
            g_map.addThing(item(Table), Center);
        } else {
            monster->jump(20, 600);
            m_clock.advance(300);
            g_dispatcher.poll();
        }
        const auto widget = std::make_shared<UIWidget>();
        monster->attachWidget(widget);
        view.poolScale = c.poolScale;
        g_map.placeAttachedWidgets(view);
        const Point offset = Point(16, -2) + c.shift;
        const int scale = static_cast<int>(c.poolScale);
        EXPECT_EQ(widget->getPosition(), tile + Point(offset.x * scale, offset.y * scale)) << c.name;
        monster->stopWalk();
    }
}
