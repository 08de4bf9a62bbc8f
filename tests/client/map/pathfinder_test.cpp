#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <client/map/minimap.h>
#include <client/map/pathfinder.h>
#include <client/map/pathfloodoptions.h>
#include <framework/core/threadpool.h>

#include "maptestsupport.h"

namespace
{
    using Path = std::vector<Bsq::Direction>;
    using Options = std::map<std::string, std::string>;

    // The map of MapTest plus the minimap the searches read past the aware
    // range (which is x 92 to 109, y 94 to 107 around the centre).
    class PathFinderTest : public MapTest
    {
    protected:
        void SetUp() override
        {
            MapTest::SetUp();
            g_minimap.init();
        }
        void TearDown() override
        {
            g_minimap.clean();
            MapTest::TearDown();
        }

        // Ground from (x0, 100) to (x1, 100): the only walkable line in the aware range.
        static void corridor(int x0, int x1)
        {
            for (int x = x0; x <= x1; ++x)
                g_map.addThing(item(Ground), { x, 100, 7 });
        }
        static void area(int x0, int y0, int x1, int y1)
        {
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    g_map.addThing(item(Ground), { x, y, 7 });
        }
        static Position walk(Position from, const Path& path)
        {
            for (const Bsq::Direction direction : path)
                from = from.translatedToDirection(direction);
            return from;
        }
        static Path east(size_t steps) { return Path(steps, Bsq::East); }
    };
}

TEST_F(PathFinderTest, OutcomesOfTheSynchronousSearch)
{
    // Ground from x 100 to 109 with a creature at 102 and a rock at 104;
    // every other position in the aware range has no tile.
    corridor(100, 109);
    place(1, { 102, 100, 7 });
    g_map.addThing(item(Rock), { 104, 100, 7 });
    // An unseen goal past the aware range: the minimap has nothing there.
    const Position unseen{ 111, 100, 7 };
    g_minimap.updateTile({ 95, 200, 7 }, MinimapTile{ MinimapTileWasSeen | MinimapTileNotWalkable, 20, 15 });
    const int anyGround = PathFindAllowNonPathable | PathFindAllowNonWalkable;

    struct Case
    {
        Position goal;
        int maxComplexity;
        int flags;
        Bsq::PathFindResult result;
        // Straight east; 0 where the way may leave the corridor.
        size_t steps;
    };
    const Case cases[] = {
        { Center, 100, 0, Bsq::PathFindResultSamePosition, 0 },
        { { 101, 100, 6 }, 100, 0, Bsq::PathFindResultImpossible, 0 },
        // The start alone is more than no nodes.
        { { 101, 100, 7 }, 0, 0, Bsq::PathFindResultTooFar, 0 },
        { { 101, 100, 7 }, 1000, 0, Bsq::PathFindResultOk, 1 },
        // The creature on the goal: refused unless creatures are ignored; allowing non-walkable goals does not help.
        { { 102, 100, 7 }, 1000, anyGround | PathFindAllowCreatures, Bsq::PathFindResultNoWay, 0 },
        { { 102, 100, 7 }, 1000, PathFindIgnoreCreatures, Bsq::PathFindResultOk, 2 },
        // The creature on the way: allowing creatures still needs a walkable tile.
        { { 103, 100, 7 }, 1000, 0, Bsq::PathFindResultNoWay, 0 },
        { { 103, 100, 7 }, 1000, PathFindAllowCreatures, Bsq::PathFindResultNoWay, 0 },
        { { 103, 100, 7 }, 1000, PathFindIgnoreCreatures, Bsq::PathFindResultOk, 3 },
        { { 103, 100, 7 }, 3, PathFindIgnoreCreatures, Bsq::PathFindResultTooFar, 0 },
        // The rock: the goal test refuses it, and the way past it (or past no tiles) needs both switches.
        { { 104, 100, 7 }, 1000, PathFindIgnoreCreatures | PathFindAllowNonWalkable, Bsq::PathFindResultNoWay, 0 },
        { { 105, 100, 7 }, 1000, PathFindIgnoreCreatures | PathFindAllowNonPathable, Bsq::PathFindResultNoWay, 0 },
        { { 105, 100, 7 }, 1000, PathFindIgnoreCreatures | PathFindAllowNonWalkable, Bsq::PathFindResultNoWay, 0 },
        { { 105, 100, 7 }, 1000, PathFindIgnoreCreatures | anyGround, Bsq::PathFindResultOk, 0 },
        // The last aware column (centre + 9) is still read from the map.
        { { 109, 100, 7 }, 1000, PathFindIgnoreCreatures | anyGround, Bsq::PathFindResultOk, 0 },
        // Past the aware range: the goal test passes, the way needs unseen positions.
        { unseen, 1000, PathFindIgnoreCreatures | anyGround, Bsq::PathFindResultNoWay, 0 },
        { unseen, 1000, PathFindIgnoreCreatures | anyGround | PathFindAllowNotSeenTiles, Bsq::PathFindResultOk, 0 },
        // A minimap record that is not walkable refuses the goal whatever the switches.
        { { 95, 200, 7 }, 100000, 31, Bsq::PathFindResultNoWay, 0 },
    };
    for (const Case& c : cases) {
        const auto [path, result] = g_map.findPath(Center, c.goal, c.maxComplexity, c.flags);
        EXPECT_EQ(result, c.result) << c.goal.toString() << " flags " << c.flags;
        if (c.result != Bsq::PathFindResultOk)
            EXPECT_TRUE(path.empty()) << c.goal.toString() << " flags " << c.flags;
        else if (c.steps == 0)
            EXPECT_EQ(walk(Center, path), c.goal) << c.goal.toString() << " flags " << c.flags;
        else
            EXPECT_EQ(path, east(c.steps)) << c.goal.toString() << " flags " << c.flags;
    }
}

TEST_F(PathFinderTest, ASearchOverAWideAreaKeepsEveryPositionApart)
{
    // Positions 32 and 64 apart in x or y share their place within the
    // search's pages of positions; a wide search meets many such pairs.
    g_map.setAwareRange({ 40, 40, 40, 40 });
    area(70, 70, 140, 140);
    g_map.addThing(item(Rock), { 100, 132, 7 });
    struct Case
    {
        Position goal;
        size_t steps;
    };
    const Case cases[] = { { { 100, 135, 7 }, 35 }, { { 135, 100, 7 }, 35 }, { { 68, 100, 7 }, 0 }, { { 100, 131, 7 }, 31 } };
    for (const Case& c : cases) {
        const auto [path, result] = g_map.findPath(Center, c.goal, 100000, 0);
        if (c.steps == 0) {
            EXPECT_EQ(result, Bsq::PathFindResultNoWay) << c.goal.toString();
            continue;
        }
        ASSERT_EQ(result, Bsq::PathFindResultOk) << c.goal.toString();
        EXPECT_EQ(walk(Center, path), c.goal) << c.goal.toString();
        // Straight where nothing is in the way; round the rock a step aside
        // and back (a diagonal step costs three straight ones).
        EXPECT_EQ(path.size(), c.goal == Position(100, 135, 7) ? c.steps + 2 : c.steps) << c.goal.toString();
    }
}

TEST_F(PathFinderTest, StepsCostTheGroundSpeedAndAvoidCreatures)
{
    // Ground speed 150: a diagonal step costs 4.5, two straight ones 3.0.
    area(99, 99, 102, 102);
    const auto [path, result] = g_map.findPath(Center, { 101, 101, 7 }, 1000, 0);
    ASSERT_EQ(result, Bsq::PathFindResultOk);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_FALSE(Bsq::isDiagonal(path[0]) || Bsq::isDiagonal(path[1]));
    EXPECT_EQ(walk(Center, path), Position(101, 101, 7));
    // Creatures that let others pass keep the tiles walkable, but are avoided
    // unless allowed: then only the diagonal is free.
    for (const Position& p : { Position(100, 101, 7), Position(101, 100, 7) })
        place(static_cast<uint32_t>(p.x), p)->setPassable(true);
    EXPECT_EQ(std::get<0>(g_map.findPath(Center, { 101, 101, 7 }, 1000, 0)), Path{ Bsq::SouthEast });
    EXPECT_EQ(std::get<0>(g_map.findPath(Center, { 101, 101, 7 }, 1000, PathFindAllowCreatures)).size(), 2u);
    EXPECT_EQ(std::get<0>(g_map.findPath(Center, { 101, 101, 7 }, 1000, PathFindIgnoreCreatures)).size(), 2u);
}

TEST_F(PathFinderTest, AsynchronousSearchAnswersOnceOnTheLogicThread)
{
    corridor(100, 109);
    g_map.addThing(item(Rock), { 105, 101, 7 });
    struct Case
    {
        Position goal;
        uint8_t status;
        Path path;
    };
    const Case cases[] = {
        { Center, Bsq::PathFindResultSamePosition, {} },
        { { 103, 100, 6 }, Bsq::PathFindResultNoWay, {} },
        { { 105, 101, 7 }, Bsq::PathFindResultNoWay, {} },
        { { 104, 100, 7 }, Bsq::PathFindResultOk, east(4) },
        // Behind unseen ground the path stops at the last seen position before it.
        { { 112, 100, 7 }, Bsq::PathFindResultOk, east(9) },
    };
    for (const Case& c : cases) {
        std::vector<PathFindResultPtr> answers;
        g_mapInterface->findPathAsync(Center, c.goal, [&answers](const PathFindResultPtr& result) { answers.push_back(result); });
        g_threadPool->waitForTasks();
        EXPECT_TRUE(answers.empty()) << "the callback waits for the dispatcher";
        g_dispatcher.poll();
        g_dispatcher.poll();
        ASSERT_EQ(answers.size(), 1u) << c.goal.toString();
        EXPECT_EQ(answers[0]->status, c.status) << c.goal.toString();
        EXPECT_EQ(answers[0]->path, c.path) << c.goal.toString();
        EXPECT_EQ(answers[0]->origin, Center);
        EXPECT_EQ(answers[0]->destination, c.goal);
        EXPECT_EQ(answers[0]->complexity > 0, c.status == Bsq::PathFindResultOk) << c.goal.toString();
    }
}

TEST_F(PathFinderTest, FloodFromTheStart)
{
    corridor(100, 109);
    using Entry = PathFinder::FloodEntry;
    EXPECT_EQ(g_map.findEveryPath(Center, 0, {}), (PathFinder::Flood{ { "100,100,7", Entry{ 0, 0, -1, "" } } }));

    const auto flood = g_map.findEveryPath(Center, 3, {});
    EXPECT_EQ(flood, (PathFinder::Flood{ { "100,100,7", Entry{ 0, 0, -1, "" } },
                                         { "101,100,7", Entry{ 150, 1, Bsq::East, "100,100,7" } },
                                         { "102,100,7", Entry{ 300, 2, Bsq::East, "101,100,7" } },
                                         { "103,100,7", Entry{ 450, 3, Bsq::East, "102,100,7" } } }));

    // The farthest x each set of options reaches within 20 steps, and the cost recorded there.
    struct Case
    {
        Options options;
        int lastX;
        int cost;
    };
    const Case cases[] = {
        { {}, 109, 1350 },
        { { { "ignoreCost", "1" } }, 109, 9 },
        { { { "ignoreCost", "0" } }, 109, 1350 },
        { { { "ignoreCost", "false" } }, 109, 1350 },
        { { { "destination", "103,100,7" } }, 103, 450 },
        // With a margin the flood goes on to four steps past the destination.
        { { { "destination", "103,100,7" }, { "marginMin", "" } }, 107, 1050 },
        { { { "destination", "103,100,7" }, { "marginMax", "x" } }, 107, 1050 },
        // Texts that are not positions leave the option unset.
        { { { "destination", "103,north,7" } }, 109, 1350 },
        { { { "destination", "103,100" } }, 109, 1350 },
        { { { "maxDistanceFrom", "100,100,7,2" } }, 102, 300 },
        { { { "maxDistanceFrom", "100,100,7,0" } }, 109, 1350 },
        { { { "maxDistanceFrom", "100,100,7" } }, 109, 1350 },
        { { { "maxDistanceFrom", "100,100,7,{}" } }, 109, 1350 },
    };
    for (const Case& c : cases) {
        const auto reached = g_map.findEveryPath(Center, 20, c.options);
        int lastX = 0;
        for (const auto& [key, entry] : reached)
            lastX = std::max(lastX, std::stoi(key.substr(0, key.find(','))));
        EXPECT_EQ(lastX, c.lastX) << c.options.size() << " " << c.options.begin()->second;
        const std::string last = Position(c.lastX, 100, 7).toString();
        EXPECT_EQ(reached.contains(last) ? std::get<0>(reached.at(last)) : -1, c.cost) << c.options.begin()->second;
    }
}

TEST_F(PathFinderTest, FloodPastTheAwareRangeReadsTheMinimap)
{
    corridor(100, 109);
    // Stairs on the minimap: seen, not pathable, a stairs colour.
    g_minimap.updateTile({ 110, 100, 7 }, MinimapTile{ MinimapTileWasSeen | MinimapTileNotPathable, 211, 10 });
    g_minimap.updateTile({ 111, 100, 7 }, MinimapTile{ MinimapTileWasSeen, 20, 20 });
    struct Case
    {
        Options options;
        bool reachesStairs;
        bool reachesBeyond;
    };
    const Case cases[] = {
        { {}, false, false },
        { { { "ignoreNonPathable", "1" } }, false, false },
        { { { "ignoreNonPathable", "1" }, { "ignoreStairs", "1" } }, true, true },
        // The destination may be the stairs themselves.
        { { { "destination", "110,100,7" } }, true, false },
        // Judged without the minimap, past the aware range is unseen.
        { { { "ignoreNonPathable", "1" }, { "ignoreStairs", "1" }, { "allowOnlyVisibleTiles", "1" } }, false, false },
    };
    for (const Case& c : cases) {
        const auto reached = g_map.findEveryPath(Center, 20, c.options);
        EXPECT_EQ(reached.contains("110,100,7"), c.reachesStairs) << c.options.size();
        EXPECT_EQ(reached.contains("111,100,7"), c.reachesBeyond) << c.options.size();
    }
    // The minimap's speed 20 is 200 a step.
    const auto reached = g_map.findEveryPath(Center, 20, { { "ignoreNonPathable", "1" }, { "ignoreStairs", "1" } });
    EXPECT_EQ(std::get<0>(reached.at("111,100,7")), std::get<0>(reached.at("110,100,7")) + 200);
}

TEST(PathFloodOptions, LooseTextsLeaveOptionsUnset)
{
    struct Case
    {
        const char* key;
        const char* value;
        Position destination;
        Position from;
        int limit;
    };
    const Position none;
    const Case cases[] = {
        { "destination", "1,2,3", { 1, 2, 3 }, none, 0 },
        { "destination", " 1, 2 ,3 ", { 1, 2, 3 }, none, 0 },
        { "destination", "1,2", none, none, 0 },
        { "destination", "1,2,3,4", none, none, 0 },
        { "destination", "1,2,3,", none, none, 0 },
        { "destination", "a,b,c", none, none, 0 },
        { "destination", "1.5,2,3", none, none, 0 },
        { "destination", "1,2,256", none, none, 0 },
        { "destination", "99999999999,2,3", none, none, 0 },
        { "destination", "", none, none, 0 },
        { "maxDistanceFrom", "1,2,3,4", none, { 1, 2, 3 }, 4 },
        { "maxDistanceFrom", "1,2,3", none, none, 0 },
        { "maxDistanceFrom", "1,2,3,x", none, none, 0 },
    };
    for (const Case& c : cases) {
        const PathFloodOptions options = PathFloodOptions::read({ { c.key, c.value } });
        EXPECT_EQ(options.destination, c.destination) << c.key << " '" << c.value << "'";
        EXPECT_EQ(options.distanceFrom, c.from) << c.key << " '" << c.value << "'";
        EXPECT_EQ(options.distanceLimit, c.limit) << c.key << " '" << c.value << "'";
    }
    const PathFloodOptions switches = PathFloodOptions::read({ { "ignoreCreatures", "yes" }, { "allowUnseen", "false" }, { "ignoreStairs", "0" }, { "ignoreCost", "" } });
    EXPECT_TRUE(switches.ignoreCreatures);
    EXPECT_FALSE(switches.allowUnseen);
    EXPECT_FALSE(switches.ignoreStairs);
    EXPECT_TRUE(switches.ignoreCost);
    EXPECT_FALSE(switches.margin);
}

TEST_F(PathFinderTest, TheMinimapRecordsTheMapsTiles)
{
    g_map.setMinimap(&g_minimap);
    g_map.addThing(item(Ground), Center);
    g_map.addThing(item(Ground), Center.translated(1, 0));
    g_map.addThing(item(Rock), Center.translated(1, 0));
    g_map.createTile(Center.translated(2, 0));
    g_map.cleanTile(Center.translated(3, 0));
    g_map.setMinimap(nullptr);
    struct Case
    {
        Position position;
        MinimapTile record;
    };
    const Case cases[] = {
        { Center, { MinimapTileWasSeen, 20, 15 } },
        { Center.translated(1, 0), { MinimapTileWasSeen | MinimapTileNotPathable | MinimapTileNotWalkable, 20, 15 } },
        // No item was added: nothing told the minimap.
        { Center.translated(2, 0), {} },
        // Cleaned without a tile.
        { Center.translated(3, 0), { MinimapTileNotPathable | MinimapTileNotWalkable, MinimapTile::NoColor, 10 } },
    };
    for (const Case& c : cases) {
        const MinimapTile& record = g_minimap.getTile(c.position);
        EXPECT_EQ(record, c.record) << c.position.toString() << ": " << int(record.flags) << " " << int(record.color) << " " << int(record.speed);
    }
    EXPECT_EQ(g_minimap.getColor(Center), 20);
}
