#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <client/map/minimap.h>
#include <client/map/pathfinder.h>
#include <client/map/pathfloodoptions.h>
#include <client/map/tilepathfacts.h>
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
    // A start on no floor of the map: every neighbour is unseen.
    EXPECT_EQ(std::get<1>(g_map.findPath({ 100, 100, 200 }, { 102, 100, 200 }, 1000, 0)), Bsq::PathFindResultNoWay);
    EXPECT_EQ(std::get<1>(g_map.findPath({ 100, 100, 200 }, { 102, 100, 200 }, 1000, PathFindAllowNotSeenTiles)), Bsq::PathFindResultOk);
}

TEST_F(PathFinderTest, ASearchOverAWideAreaKeepsEveryPositionApart)
{
    // Positions 32 and 64 apart in x or y share their place within the
    // search's pages of positions; a wide search meets many such pairs.
    g_map.setAwareRange({ 40, 40, 40, 40 });
    area(70, 70, 140, 140);
    g_map.addThing(item(Rock), { 100, 132, 7 });
    // At a page's edge: the search reads it from a node at the next page's edge.
    g_map.addThing(item(Rock), { 95, 100, 7 });
    struct Case
    {
        Position goal;
        size_t steps;
    };
    const Case cases[] = { { { 100, 135, 7 }, 35 }, { { 135, 100, 7 }, 35 }, { { 68, 100, 7 }, 0 }, { { 100, 131, 7 }, 31 }, { { 75, 100, 7 }, 25 } };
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
        const bool pastARock = c.goal == Position(100, 135, 7) || c.goal == Position(75, 100, 7);
        EXPECT_EQ(path.size(), pastARock ? c.steps + 2 : c.steps) << c.goal.toString();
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

TEST_F(PathFinderTest, SearchesFollowEveryChangeOfTheTilesOnTheirWay)
{
    // Ground from (100, 99) to (104, 101); the searches go from the centre
    // to (104, 100), straight (4 steps) unless (102, 100) is in the way (6).
    area(100, 99, 104, 101);
    const Position middle{ 102, 100, 7 };
    const Position goal{ 104, 100, 7 };
    const auto tile = [](const Position& p) { return g_map.getTile(p); };
    // The tiles of a row of the area change their ground, through the tiles.
    const auto groundRow = [&](int y, uint16_t ground) {
        for (int x = 100; x <= 104; ++x) {
            const TilePtr& t = tile({ x, y, 7 });
            t->removeThing(t->getGround());
            t->addThing(item(ground), 0);
        }
    };
    const auto forEachPosition = [](const auto& visit) {
        for (int x = 98; x <= 106; ++x)
            for (int y = 98; y <= 102; ++y)
                visit(Position(x, y, 7));
    };
    CreaturePtr walker;
    ItemPtr rock;
    struct Case
    {
        const char* name;
        std::function<void()> change;
        int flags;
        Bsq::PathFindResult result;
        size_t steps;
        // A position the path passes, when not the straight way.
        Position passes{};
    };
    const Case cases[] = {
        { "a rock", [&] { g_map.addThing(rock = item(Rock), middle); }, 0, Bsq::PathFindResultOk, 6 },
        { "the rock taken", [&] { g_map.removeThing(rock); }, 0, Bsq::PathFindResultOk, 4 },
        { "a creature", [&] { walker = place(7, middle); }, 0, Bsq::PathFindResultOk, 6 },
        { "a creature, ignored", [] {}, PathFindIgnoreCreatures, Bsq::PathFindResultOk, 4 },
        { "a creature, allowed", [] {}, PathFindAllowCreatures, Bsq::PathFindResultOk, 6 },
        // Whether a creature lets others pass is no change of its tile.
        { "a creature that lets others pass, allowed", [&] { walker->setPassable(true); }, PathFindAllowCreatures, Bsq::PathFindResultOk, 4 },
        { "the creature gone", [&] { g_map.removeThing(walker); }, 0, Bsq::PathFindResultOk, 4 },
        { "a creature walking in", [&] { tile(middle)->registerWalkingCreature(walker); }, 0, Bsq::PathFindResultOk, 6 },
        { "the walker gone", [&] { tile(middle)->unregisterWalkingCreature(walker); }, 0, Bsq::PathFindResultOk, 4 },
        { "the tile cleaned by the map", [&] { g_map.cleanTile(middle); }, 0, Bsq::PathFindResultOk, 6 },
        { "ground again", [&] { g_map.addThing(item(Ground), middle); }, 0, Bsq::PathFindResultOk, 4 },
        { "the tile cleaned by itself", [&] { tile(middle)->clean(); }, 0, Bsq::PathFindResultOk, 6 },
        { "ground added by the tile", [&] { tile(middle)->addThing(item(Ground), -1); }, 0, Bsq::PathFindResultOk, 4 },
        { "its ground taken by the tile", [&] { tile(middle)->removeThing(tile(middle)->getGround()); }, 0, Bsq::PathFindResultOk, 6 },
        { "ground once more", [&] { tile(middle)->addThing(item(Ground), -1); }, 0, Bsq::PathFindResultOk, 4 },
        // Around a rock in the middle the search keeps to the faster ground (100 against 150).
        { "a rock, and faster ground on the south row", [&] {
              g_map.addThing(rock = item(Rock), middle);
              groundRow(101, Marble);
          }, 0, Bsq::PathFindResultOk, 6, Position(102, 101, 7) },
        { "the faster ground on the north row instead", [&] {
              groundRow(101, Ground);
              groundRow(99, Marble);
          }, 0, Bsq::PathFindResultOk, 6, Position(102, 99, 7) },
        // The same grounds taking the other type in place.
        { "the grounds of the rows swapped in place", [&] {
              for (int x = 100; x <= 104; ++x) {
                  tile({ x, 99, 7 })->getGround()->setId(Ground);
                  tile({ x, 101, 7 })->getGround()->setId(Marble);
              }
          }, 0, Bsq::PathFindResultOk, 6, Position(102, 101, 7) },
        { "an empty tile beside the goal", [] { g_map.createTile({ 105, 100, 7 }); }, 0, Bsq::PathFindResultOk, 6, Position(102, 101, 7) },
        { "the goal dropped from the aware range", [&] { g_map.setAwareRange({ 8, 6, 3, 7 }); }, PathFindAllowNotSeenTiles, Bsq::PathFindResultOk, 6,
          Position(102, 101, 7) },
        { "the goal aware again, with no tile", [&] { g_map.setAwareRange({ 8, 6, 9, 7 }); }, 0, Bsq::PathFindResultNoWay, 0 },
        // The block made again for the goal's tile knows none of the tiles before.
        { "the map cleaned, and the goal's tile made again", [&] {
              g_map.clean();
              g_map.addThing(item(Ground), goal);
          }, 0, Bsq::PathFindResultNoWay, 0 },
    };
    for (const Case& c : cases) {
        // Every word worked out before the change, so a change it misses stays wrong.
        forEachPosition([](const Position& p) {
            if (g_map.getPathFacts(p) == TilePathFacts::Unknown)
                g_map.resolvePathFacts(p);
        });
        c.change();
        // A word kept is what its tile answers now.
        forEachPosition([&](const Position& p) {
            const uint32_t word = g_map.getPathFacts(p);
            if (word == TilePathFacts::Unknown)
                return;
            const TilePathFacts facts(word);
            const TilePtr& t = tile(p);
            ASSERT_EQ(facts.hasTile(), t != nullptr) << c.name << " at " << p.toString();
            if (!t)
                return;
            EXPECT_EQ(facts.isWalkableIgnoringCreatures(), t->isWalkable(true)) << c.name << " at " << p.toString();
            EXPECT_EQ(facts.isPathable(), t->isPathable()) << c.name << " at " << p.toString();
            EXPECT_EQ(facts.hasCreatures(), t->hasCreatures()) << c.name << " at " << p.toString();
            EXPECT_EQ(facts.getGroundSpeed(), t->getGroundSpeed()) << c.name << " at " << p.toString();
        });
        const auto [path, result] = g_map.findPath(Center, goal, 1000, c.flags);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(path.size(), c.steps) << c.name;
        if (result == Bsq::PathFindResultOk) {
            EXPECT_EQ(walk(Center, path), goal) << c.name;
        }
        if (c.passes.isDefined()) {
            Position at = Center;
            bool passed = false;
            for (const Bsq::Direction direction : path)
                passed = passed || (at = at.translatedToDirection(direction)) == c.passes;
            EXPECT_TRUE(passed) << c.name;
        }
        // The same search over words all worked out afresh.
        forEachPosition([](const Position& p) { g_map.forgetPathFacts(p); });
        EXPECT_EQ(g_map.findPath(Center, goal, 1000, c.flags), std::make_tuple(path, result)) << c.name;
    }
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
