#include <gtest/gtest.h>

#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    class MapDescriptionTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            world(1100);
            // A 3 × 3 block around the centre keeps the descriptions short.
            parse(Wire().op(ServerOpcode::MapChangeAwareRange).u8(3).u8(3));
            events();
        }
        // One tile per floor read, the k-th (from 1) holding k stones, the
        // rest of each floor skipped: where the stones land shows the order
        // and the offset of each floor.
        static Wire floorsWithStones(Wire wire, int floors, int tilesPerFloor = 9)
        {
            for (int k = 1; k <= floors; ++k) {
                for (int i = 0; i < k; ++i)
                    wire.item(Stone);
                wire.end(static_cast<uint8_t>(tilesPerFloor - 1));
            }
            return wire;
        }
        // A first map of the session, all of its tiles empty: from then on the steps move it.
        void readFirstMap()
        {
            parse(Wire().op(ServerOpcode::MapDescription).pos(100, 100, 7).end(71));
            g_dispatcher.poll();
            events();
        }
        static std::string stones(int k)
        {
            std::string out;
            for (int i = 0; i < k; ++i)
                out += i == 0 ? "102" : " 102";
            return out;
        }
    };
}

TEST_F(MapDescriptionTest, AFullDescriptionReadsTheFloorsInOrderWithTheirOffsets)
{
    setConfig("game/map", "max-z", uint8_t{ 15 });
    struct Case
    {
        int z;
        std::vector<int> floors; // in reading order
    };
    const Case cases[] = {
        { 7, { 7, 6, 5, 4, 3, 2, 1, 0 } }, // the surface: from the sea floor up to 0
        { 8, { 6, 7, 8, 9, 10 } },         // underground: two floors each way
        { 14, { 12, 13, 14, 15 } },        // cut at the highest floor
    };
    for (const Case& c : cases) {
        g_map.cleanGameState();
        for (const TilePtr& tile : g_map.getTiles(-1))
            g_map.cleanTile(tile->getPosition());
        parse(floorsWithStones(Wire().op(ServerOpcode::MapDescription).pos(100, 100, c.z), static_cast<int>(c.floors.size())).op(ServerOpcode::WorldLight).u8(static_cast<uint8_t>(c.z)).u8(1));
        EXPECT_EQ(g_map.getLight().intensity, c.z) << "read in step";
        std::string expected;
        std::vector<std::string> entries;
        for (size_t k = 0; k < c.floors.size(); ++k) {
            const int offset = c.z - c.floors[k];
            entries.push_back(Position(99 + offset, 99 + offset, static_cast<uint8_t>(c.floors[k])).toString() + "=" + stones(static_cast<int>(k + 1)));
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries)
            expected += entry + ";";
        EXPECT_EQ(tiles(), expected) << "z " << c.z;
        EXPECT_EQ(g_map.getCentralPosition(), Position(100, 100, static_cast<uint8_t>(c.z)));
    }
}

TEST_F(MapDescriptionTest, ASkipCountCarriesIntoTheNextFloorAndCleansWhatItSpans)
{
    // Something already there is cleaned by the skip that spans it.
    g_map.addThing(Item::create(Coin), Position(100, 100, 7), -1);
    Wire wire;
    wire.op(ServerOpcode::MapDescription).pos(100, 100, 7);
    wire.item(Ground).end(12); // 8 more on floor 7, then 4 of floor 6
    wire.item(Stone).item(Coin).u8(3).end(255); // (1, 1) of floor 6, then past the last floor
    wire.op(ServerOpcode::WorldLight).u8(9).u8(10); // read in step after the description
    parse(wire);
    EXPECT_EQ(tiles(), "101,101,6=102 101;99,99,7=100;");
    const auto coin = std::static_pointer_cast<Item>(g_map.getThing(Position(101, 101, 6), 1));
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->getId(), Coin);
    EXPECT_EQ(coin->getCountOrSubType(), 3);
    EXPECT_EQ(g_map.getLight(), (Light{ 9, 10 }));
}

TEST_F(MapDescriptionTest, TheFirstDescriptionPlacesThePlayerAndPostsTheMapEventsAfterTheTeleport)
{
    const auto player = g_game.getLocalPlayer();
    parse(floorsWithStones(Wire().op(ServerOpcode::MapDescription).pos(100, 100, 7), 1).end(255));
    EXPECT_EQ(player->getPosition(), Position(100, 100, 7));
    EXPECT_EQ(events(), "teleport LocalPlayer 100,100,7 from nil");
    g_dispatcher.poll();
    EXPECT_EQ(events(), "known;description");

    // Later descriptions no longer place the player, and the map is known
    // once. The player is on none of the tiles described: at the next poll
    // the map's check puts it at the new centre.
    parse(floorsWithStones(Wire().op(ServerOpcode::MapDescription).pos(105, 100, 7), 1).end(255));
    EXPECT_EQ(player->getPosition(), Position(100, 100, 7));
    EXPECT_EQ(events(), "teleport LocalPlayer 105,100,7 from 100,100,7");
    g_dispatcher.poll();
    EXPECT_EQ(events(), "description");
    EXPECT_EQ(player->getPosition(), Position(105, 100, 7));

    // A floor description for another floor than the player's raises nothing.
    parse(Wire().op(ServerOpcode::FloorDescription).pos(105, 100, 7).u8(6).end(255));
    g_dispatcher.poll();
    EXPECT_EQ(events(), "");
    parse(Wire().op(ServerOpcode::FloorDescription).pos(106, 100, 7).u8(7).end(255));
    EXPECT_EQ(events(), "teleport LocalPlayer 106,100,7 from 105,100,7");
    g_dispatcher.poll();
    EXPECT_EQ(events(), "description");
}

TEST_F(MapDescriptionTest, AMovedCentreTakesTheLocalPlayerAlongOnlyWhenItIsMissingFromItsTile)
{
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    const Position start(100, 100, 7);
    g_map.setCentralPosition(start);
    g_map.addThing(player, start);
    g_dispatcher.poll();

    // On its tile the player stays where the server put it.
    g_map.setCentralPosition(start.translated(1, 0));
    g_dispatcher.poll();
    EXPECT_EQ(player->getPosition(), start);

    // Taken off its tile, it follows the centre, but only once the dispatcher runs.
    ASSERT_TRUE(g_map.removeThing(player));
    g_map.setCentralPosition(start.translated(1, 1));
    EXPECT_EQ(player->getPosition(), start);
    g_dispatcher.poll();
    EXPECT_EQ(player->getPosition(), start.translated(1, 1));
}

TEST_F(MapDescriptionTest, ACreatureAnswersCanShootFromTheLocalPlayer)
{
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    const Position here(100, 100, 7);
    g_map.setCentralPosition(here);
    g_map.addThing(player, here);
    const CreaturePtr rat = place(7, here.translated(3, 1));
    struct Case
    {
        int distance;
        bool canShoot;
    };
    const Case cases[] = { { 3, true }, { 4, true }, { 2, false }, { 0, true } };
    for (const Case& c : cases)
        EXPECT_EQ(rat->canShoot(c.distance), c.canShoot) << c.distance;
    // Off the map a creature has no tile to be shot on.
    ASSERT_TRUE(g_map.removeThing(rat));
    rat->setPosition({});
    EXPECT_FALSE(rat->canShoot(0));
}

TEST_F(MapDescriptionTest, StepsMoveTheCentreAndReadTheRowOrColumnThatComesIntoView)
{
    struct Case
    {
        uint8_t opcode;
        Position centre, tile; // the new centre, the first tile read on floor 7
    };
    const Case cases[] = {
        { ServerOpcode::MapMoveNorth, { 100, 99, 7 }, { 99, 98, 7 } },
        { ServerOpcode::MapMoveEast, { 101, 100, 7 }, { 102, 99, 7 } },
        { ServerOpcode::MapMoveSouth, { 100, 101, 7 }, { 99, 102, 7 } },
        { ServerOpcode::MapMoveWest, { 99, 100, 7 }, { 98, 99, 7 } },
    };
    readFirstMap();
    for (const bool withPosition : { false, true }) {
        for (const Case& c : cases) {
            g_map.setCentralPosition(withPosition ? Position(50, 50, 7) : Position(100, 100, 7));
            Wire wire;
            wire.op(c.opcode);
            if (withPosition) {
                g_game.enableFeature(Bsq::GameMapMovePosition);
                wire.pos(100, 100, 7); // the message's centre holds, not the map's
            }
            wire.item(Ground).end(255);
            parse(wire);
            EXPECT_EQ(g_map.getCentralPosition(), c.centre) << int(c.opcode);
            EXPECT_EQ(stack(c.tile), "100") << int(c.opcode);
            g_game.disableFeature(Bsq::GameMapMovePosition);
        }
    }
}

TEST_F(MapDescriptionTest, AStepBeforeTheSessionsFirstMapOrFromNoPositionIsRefused)
{
    // Before the session's first map there is nothing to step from, whatever the map's centre (one
    // left from an earlier session) or the message's own position (feature 31) says; after it, a
    // position that is none is refused too. The message is refused before the step's tiles, so that
    // their bytes are not read as messages (a ground's id is a map description's opcode), and the
    // player, whom no map placed, is not taken anywhere.
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    struct Case
    {
        bool mapRead, withPosition;
        Position centre; // the map's, or with feature 31 the message's
        const char* logged;
    };
    const Case cases[] = {
        { false, false, { 100, 100, 7 }, "a map step before the session's first map" },
        { false, true, { 100, 100, 7 }, "a map step before the session's first map" },
        { true, true, { 65535, 65535, 255 }, "a map step from no position" },
    };
    for (const Case& c : cases) {
        if (c.mapRead)
            readFirstMap();
        for (const uint8_t opcode : { ServerOpcode::MapMoveNorth, ServerOpcode::MapMoveEast, ServerOpcode::MapMoveSouth, ServerOpcode::MapMoveWest,
                                      ServerOpcode::FloorChangeUp, ServerOpcode::FloorChangeDown }) {
            const std::string what = std::to_string(opcode) + " " + c.logged + (c.withPosition ? " (its own position)" : "");
            const Position centre = c.withPosition ? Position(100, 100, 7) : c.centre;
            g_map.setCentralPosition(centre);
            g_dispatcher.poll();
            const Position before = player->getPosition();
            Wire wire;
            wire.op(opcode);
            if (c.withPosition) {
                g_game.enableFeature(Bsq::GameMapMovePosition);
                wire.pos(c.centre.x, c.centre.y, c.centre.z);
            }
            LogCapture log;
            parse(wire.item(Ground).end(255).op(ServerOpcode::WorldLight).u8(9).u8(1));
            g_dispatcher.poll();
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << what;
            EXPECT_EQ(g_map.getCentralPosition(), centre) << what;
            EXPECT_EQ(player->getPosition(), before) << what;
            EXPECT_EQ(tiles(), "") << what;
            EXPECT_EQ(events(), "") << what;
            g_game.disableFeature(Bsq::GameMapMovePosition);
        }
    }
}

TEST_F(MapDescriptionTest, FloorChangesReadTheFloorsComingIntoViewAndTeleport)
{
    setConfig("game/map", "underground-floor", uint8_t{ 8 });
    setConfig("game/map", "max-z", uint8_t{ 15 });
    struct Case
    {
        uint8_t opcode;
        int z;                                   // the base position's
        std::vector<std::pair<int, int>> floors; // floor, offset, in reading order
        Position centre;
    };
    const Case cases[] = {
        { 190, 8, { { 5, 3 }, { 4, 4 }, { 3, 5 }, { 2, 6 }, { 1, 7 }, { 0, 8 } }, { 101, 201, 7 } },
        { ServerOpcode::FloorChangeUp, 12, { { 9, 3 } }, { 101, 201, 11 } },
        { ServerOpcode::FloorChangeUp, 5, {}, { 101, 201, 4 } },
        { ServerOpcode::FloorChangeDown, 7, { { 8, -1 }, { 9, -2 }, { 10, -3 } }, { 99, 199, 8 } },
        { ServerOpcode::FloorChangeDown, 9, { { 12, -3 } }, { 99, 199, 10 } },
        { ServerOpcode::FloorChangeDown, 13, {}, { 99, 199, 14 } },
    };
    readFirstMap();
    for (const bool withPosition : { true, false }) {
        for (const Case& c : cases) {
            g_map.cleanGameState();
            for (const TilePtr& tile : g_map.getTiles(-1))
                g_map.cleanTile(tile->getPosition());
            Wire wire;
            wire.op(c.opcode);
            if (withPosition) {
                g_game.enableFeature(Bsq::GameMapMovePosition);
                wire.pos(100, 200, c.z);
            } else {
                g_map.setCentralPosition(Position(100, 200, static_cast<uint8_t>(c.z)));
            }
            parse(floorsWithStones(wire, static_cast<int>(c.floors.size())).op(ServerOpcode::WorldLight).u8(1).u8(2));
            std::vector<std::string> entries;
            for (size_t k = 0; k < c.floors.size(); ++k) {
                const auto [floor, offset] = c.floors[k];
                entries.push_back(Position(99 + offset, 199 + offset, static_cast<uint8_t>(floor)).toString() + "=" + stones(static_cast<int>(k + 1)));
            }
            std::sort(entries.begin(), entries.end());
            std::string expected;
            for (const auto& entry : entries)
                expected += entry + ";";
            EXPECT_EQ(tiles(), expected) << int(c.opcode) << " z " << c.z;
            EXPECT_EQ(g_map.getCentralPosition(), c.centre);
            const int z = c.opcode == ServerOpcode::FloorChangeUp ? c.z - 1 : c.z + 1;
            EXPECT_EQ(events(), fmt::format("teleport LocalPlayer {} from 100,200,{};light 1/2 from 0/215", c.centre.toString(), z));
            g_map.setLight({});
            g_game.disableFeature(Bsq::GameMapMovePosition);
        }
    }
}

TEST_F(MapDescriptionTest, TheServerAwareRangeSizesTheBlock)
{
    struct Case
    {
        uint8_t width, height, left, top, right, bottom;
    };
    for (const Case c : { Case{ 18, 14, 8, 6, 9, 7 }, Case{ 3, 5, 1, 2, 1, 2 }, Case{ 1, 2, 0, 0, 0, 1 } }) {
        parse(Wire().op(ServerOpcode::MapChangeAwareRange).u8(c.width).u8(c.height));
        const MapAwareRange& range = g_map.getAwareRange();
        EXPECT_EQ((std::vector<int>{ range.left, range.top, range.right, range.bottom }), (std::vector<int>{ c.left, c.top, c.right, c.bottom }));
        EXPECT_EQ(events(), fmt::format("range {}x{}", c.width, c.height));
    }

    // A wide block: every tile cleaned, most of them by skip counts.
    parse(Wire().op(ServerOpcode::MapChangeAwareRange).u8(101).u8(101));
    events();
    g_map.addThing(Item::create(Coin), Position(1000, 1000, 3), -1);
    Wire wire;
    wire.op(ServerOpcode::MapDescription).pos(1000, 1000, 7).item(Ground);
    for (int spanned = 0; spanned < 101 * 101 * 8; spanned += 256)
        wire.end(255);
    parse(wire.op(ServerOpcode::WorldLight).u8(7).u8(8));
    EXPECT_EQ(tiles(), "950,950,7=100;");
    EXPECT_EQ(g_map.getLight(), (Light{ 7, 8 }));
}

TEST_F(MapDescriptionTest, TileLimitsAndTheLeadingWord)
{
    setConfig("game/tile", "max-things", uint8_t{ 2 });
    LogCapture log;
    // The extra things are logged in one line and still placed; the tile keeps what its limit lets it.
    parse(Wire().op(ServerOpcode::UpdateTile).pos(100, 100, 7).item(Ground).item(Stone).item(Stone).item(Stone).item(Stone).end());
    EXPECT_EQ(stack(Position(100, 100, 7)), "100 102 102");
    EXPECT_EQ(log.count("too many things, pos=100,100,7, stackpos=3, 2 past the limit"), 1) << log.text();
    EXPECT_EQ(log.count("too many things"), 1) << log.text();

    // With feature 13 the first word of a tile is dropped and takes a stack place.
    g_game.enableFeature(Bsq::GameTileLeadingWord);
    LogCapture again;
    parse(Wire().op(ServerOpcode::UpdateTile).pos(101, 100, 7).u16(0x1234).item(Ground).item(Stone).item(Stone).end());
    const std::string logged = again.text();
    EXPECT_EQ(stack(Position(101, 100, 7)), "100 102 102");
    EXPECT_NE(logged.find("too many things, pos=101,100,7, stackpos=3, 1 past the limit"), std::string::npos) << logged;
}

TEST_F(MapDescriptionTest, ATileOfMoreThingsThanAStackHoldsIsReadToItsEndMarker)
{
    // 300 stones on the first tile, then the player's record on the next:
    // the record lands on its own tile, and the floor's skip count after it
    // is read where the server put it.
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    Wire wire;
    wire.op(ServerOpcode::UpdateTile).pos(99, 99, 7);
    for (int i = 0; i < 300; ++i)
        wire.item(Stone);
    wire.end();
    wire.op(ServerOpcode::MapDescription).pos(100, 100, 7);
    for (int i = 0; i < 300; ++i)
        wire.item(Stone);
    wire.end(3); // (99, 99) then three empty, so (100, 100) is the fifth
    wire.unknownCreature(0, player->getId(), Bsq::CreatureTypePlayer, "Knight");
    wire.end(255);
    wire.op(ServerOpcode::WorldLight).u8(5).u8(6);
    parse(wire);
    EXPECT_EQ(g_map.getLight(), (Light{ 5, 6 })) << "read in step";
    EXPECT_EQ(stack(Position(100, 100, 7)), "c" + std::to_string(player->getId()));
    EXPECT_EQ(player->getPosition(), Position(100, 100, 7));
    for (const Position& position : { Position(99, 99, 7), Position(100, 99, 7) })
        EXPECT_EQ(stack(position).find("c"), std::string::npos) << position.toString();
}

TEST_F(MapDescriptionTest, RepeatedRefusalsAreLoggedAFewTimesASecondWithTheCountLeftOut)
{
    setConfig("game/tile", "max-things", uint8_t{ 1 });
    static int64_t now = 0;
    now = 0;
    protocol->setSteadyMillisSource([] { return now; });
    const auto crowdedTiles = [](int tiles) {
        Wire wire;
        for (int i = 0; i < tiles; ++i)
            wire.op(ServerOpcode::UpdateTile).pos(100 + i % 10, 100, 7).item(Ground).item(Stone).item(Stone).item(Stone).end();
        return wire;
    };
    LogCapture log;
    parse(crowdedTiles(1000));
    EXPECT_EQ(log.count("too many things"), RefusalLog::LinesPerSecond) << log.text();

    // A second later the next line tells how many went unlogged.
    now = 1000;
    LogCapture later;
    parse(crowdedTiles(1));
    EXPECT_EQ(later.count("too many things"), 1);
    EXPECT_EQ(later.count(fmt::format("({} more like it left out)", 1000 - RefusalLog::LinesPerSecond)), 1) << later.text();

    // Unknown effects are refused the same way.
    LogCapture effects;
    Wire wire;
    for (int i = 0; i < 1000; ++i)
        wire.op(ServerOpcode::MagicEffect).pos(100, 100, 7).u8(EffectCount + 3);
    parse(wire.op(ServerOpcode::WorldLight).u8(3).u8(4));
    EXPECT_EQ(g_map.getLight(), (Light{ 3, 4 }));
    EXPECT_EQ(effects.count("invalid effect id"), RefusalLog::LinesPerSecond) << effects.text();
    protocol->setSteadyMillisSource(nullptr);
}

TEST_F(MapDescriptionTest, ABurstOfRefusalsThatStopsInsideItsSecondSaysItsCountWhenTheSecondIsOver)
{
    // The session and the dispatcher on the test's clock.
    protocol->setSteadyMillisSource(&dispatcherhooks::millis);
    m_clock.set(20'000);
    Wire wire;
    for (int i = 0; i < 1000; ++i)
        wire.op(ServerOpcode::MagicEffect).pos(100, 100, 7).u8(EffectCount + 3);
    {
        LogCapture log;
        parse(wire.op(ServerOpcode::WorldLight).u8(3).u8(4));
        m_clock.advance(400);
        g_dispatcher.poll();
        EXPECT_EQ(log.count("invalid effect id"), RefusalLog::LinesPerSecond) << log.text();
        EXPECT_EQ(log.count("left out"), 0) << log.text();
    }
    // Nothing more comes from the server: the end of the second says it.
    {
        LogCapture log;
        m_clock.advance(600);
        g_dispatcher.poll();
        EXPECT_EQ(log.count(fmt::format("{} more like \"invalid effect id {}\" left out", 1000 - RefusalLog::LinesPerSecond, EffectCount + 3)), 1)
            << log.text();
        EXPECT_EQ(log.count("left out"), 1) << log.text();
    }
    // Said once: the next refusal starts a second of its own, with no count.
    LogCapture later;
    m_clock.advance(5000);
    parse(Wire().op(ServerOpcode::MagicEffect).pos(100, 100, 7).u8(EffectCount + 3));
    g_dispatcher.poll();
    EXPECT_EQ(later.count("invalid effect id"), 1) << later.text();
    EXPECT_EQ(later.count("left out"), 0) << later.text();
    protocol->setSteadyMillisSource(nullptr);
}

TEST_F(MapDescriptionTest, TileChangesAddTransformRemoveAndMove)
{
    parse(Wire().op(ServerOpcode::UpdateTile).pos(100, 100, 7).item(Ground).item(Stone).end());
    const CreaturePtr monster = place(7, Position(100, 100, 7));

    parse(Wire().op(ServerOpcode::TileAddThing).pos(100, 100, 7).item(Coin).u8(5));
    EXPECT_EQ(stack(Position(100, 100, 7)), "100 c7 101 102");
    parse(Wire().op(ServerOpcode::TileTransformThing).pos(100, 100, 7).u8(3).item(Bag));
    EXPECT_EQ(stack(Position(100, 100, 7)), "100 c7 101 103");
    parse(Wire().op(ServerOpcode::TileRemoveThing).pos(100, 100, 7).u8(2));
    EXPECT_EQ(stack(Position(100, 100, 7)), "100 c7 103");
    parse(Wire().op(ServerOpcode::CreatureMove).u16(0xFFFF).u32(7).pos(101, 100, 7));
    EXPECT_EQ(stack(Position(100, 100, 7)), "100 103");
    EXPECT_EQ(stack(Position(101, 100, 7)), "c7");

    // References to nothing are logged, and the message goes on.
    LogCapture log;
    parse(Wire().op(ServerOpcode::TileRemoveThing).pos(100, 100, 7).u8(9).op(ServerOpcode::CreatureMove).u16(0xFFFF).u32(8).pos(1, 1, 7).op(ServerOpcode::TileTransformThing).pos(100, 100, 7).u8(0).item(Stone).op(ServerOpcode::WorldLight).u8(3).u8(4));
    const std::string text = log.text();
    EXPECT_EQ(stack(Position(100, 100, 7)), "102 103");
    EXPECT_EQ(g_map.getLight(), (Light{ 3, 4 }));
    EXPECT_NE(text.find("no thing at pos:100,100,7, stackpos:9"), std::string::npos) << text;
    EXPECT_NE(text.find("ProtocolGame::getMappedThing: no creature with id 8"), std::string::npos) << text;
    EXPECT_NE(text.find("ProtocolGame::parseCreatureMove: no creature found to move"), std::string::npos) << text;
}

TEST_F(MapDescriptionTest, AScriptChangingTheMapDuringADescriptionLeavesTheParseInStep)
{
    // The first tile event empties the tile being described; "onTeleport" moves the centre away.
    g_game.enableTileThingLuaCallback(true);
    static int calls;
    calls = 0;
    g_lua.bindGlobalFunction("cleanFirst", [](LuaInterface*) {
        if (calls++ == 0)
            g_map.cleanTile(Position(99, 99, 7));
        return 0;
    });
    g_lua.bindGlobalFunction("moveAway", [](LuaInterface*) {
        g_map.setCentralPosition(Position(500, 500, 7));
        return 0;
    });
    run("Tile.onAddThing = function(tile, thing) cleanFirst() end "
        "g_game.onTeleport = function() record('teleport ' .. tostring(g_map_tiles())) moveAway() end");
    g_lua.bindGlobalFunction("g_map_tiles", [](LuaInterface* lua) {
        lua->pushString(tiles());
        return 1;
    });
    Wire wire;
    wire.op(ServerOpcode::MapDescription).pos(100, 100, 7).item(Ground).item(Stone).end().item(Ground).end(255).op(ServerOpcode::WorldLight).u8(5).u8(6);
    parse(wire);
    EXPECT_EQ(events(), "teleport 99,100,7=100;99,99,7=102;;light 5/6 from 0/215");
    EXPECT_EQ(g_map.getCentralPosition(), Position(500, 500, 7));
    EXPECT_EQ(tiles(), "");
    EXPECT_EQ(g_map.getLight(), (Light{ 5, 6 }));
}

TEST_F(MapDescriptionTest, TheLoopbackServerDescribesTheWorldAt1100And1405)
{
    for (const uint16_t version : { uint16_t{ 1100 }, uint16_t{ 1405 } }) {
        useVersion(version, { 3, 35, 42 });
        g_game.getLocalPlayer()->setPosition({});
        run("events = {}");
        ASSERT_TRUE(connect());
        Wire wire;
        wire.op(ServerOpcode::MapChangeAwareRange).u8(3).u8(3).op(ServerOpcode::MapDescription).pos(200, 200, 7).item(Ground).item(Coin).u8(2).end(8);
        wire.unknownCreature(0, 0x40000020, 1, "rat").end(255);
        wire.op(ServerOpcode::MagicEffect).pos(200, 200, 7);
        if (version >= 1203)
            wire.u8(3).u8(2).u8(0);
        else
            wire.u8(2);
        wire.op(ServerOpcode::WorldLight).u8(30).u8(40);
        server->play({ wire.str() });
        ASSERT_TRUE(nettest::pollUntil([&] { return g_map.getLight() == Light{ 30, 40 }; })) << version;
        g_dispatcher.poll();
        EXPECT_EQ(events(), "range 3x3;teleport LocalPlayer 200,200,7 from nil;light 30/40 from 0/215;known;description") << version;
        EXPECT_EQ(tiles(), "199,199,7=100 101;200,200,6=c1073741856;") << version;
        ASSERT_TRUE(g_map.getTile(Position(200, 200, 7)));
        EXPECT_EQ(g_map.getTile(Position(200, 200, 7))->getEffects().size(), 1u) << version;
        session->disconnect();
        g_map.cleanGameState();
        for (const TilePtr& tile : g_map.getTiles(-1))
            g_map.cleanTile(tile->getPosition());
        g_map.setLight({});
    }
}

TEST_F(MapDescriptionTest, TheMapLoadTimeIsKeptOncePerSessionFromTheFirstDescription)
{
    // The session's timer starts with its login.
    const auto newSession = [this] {
        freshPlayer();
        parse(Wire().op(ServerOpcode::MapChangeAwareRange).u8(3).u8(3));
        events();
    };
    newSession();
    m_clock.advance(250);
    parse(Wire().op(ServerOpcode::FloorDescription).pos(105, 100, 7).u8(6).end(255));
    EXPECT_EQ(g_game.getMapLoadTime(), 250) << "a floor description counts too";
    m_clock.advance(100);
    parse(floorsWithStones(Wire().op(ServerOpcode::MapDescription).pos(100, 100, 7), 1).end(255));
    EXPECT_EQ(g_game.getMapLoadTime(), 250) << "kept once";

    newSession();
    EXPECT_EQ(g_game.getMapLoadTime(), 0);
    m_clock.advance(70000);
    parse(floorsWithStones(Wire().op(ServerOpcode::MapDescription).pos(100, 100, 7), 1).end(255));
    EXPECT_EQ(g_game.getMapLoadTime(), 65535) << "held in 16 bits without wrapping";
}

TEST_F(MapDescriptionTest, PlacesDescribedAwayFromThePlayerDoNotPileUp)
{
    // The player stays at (100, 100, 7) while the server describes tiles
    // and floors far away, each in a block of its own: once the blocks pass
    // the sweep point, those a move of the centre would drop go after the
    // message, and the blocks stay within twice the sweep point.
    parse(Wire().op(ServerOpcode::MapDescription).pos(100, 100, 7).item(Ground).end(255).end(255).end(255));
    const auto describeFarAway = [this](int places) {
        size_t most = 0;
        for (int k = 0; k < places; ++k) {
            const int x = 2000 + (k % 64) * 32, y = 2000 + (k / 64 % 64) * 32;
            if (k % 2 == 0)
                parse(Wire().op(ServerOpcode::UpdateTile).pos(x, y, 7).item(Ground).item(Stone).end());
            else
                parse(Wire().op(ServerOpcode::FloorDescription).pos(x, y, 7).u8(5).item(Stone).end(255));
            g_dispatcher.poll();
            most = std::max(most, g_map.getBlockCount());
        }
        return most;
    };
    EXPECT_LE(describeFarAway(3000), 2 * Map::BlockSweep + 1);
    EXPECT_EQ(stack(Position(99, 99, 7)), "100") << "the player's own place stays";

    // With the unaware tiles kept, those near the player stay and the far ones still go.
    g_game.enableFeature(Bsq::GameKeepUnawareTiles);
    parse(Wire().op(ServerOpcode::UpdateTile).pos(100 + Map::FarTiles, 100, 7).item(Stone).end());
    EXPECT_LE(describeFarAway(3000), 2 * Map::BlockSweep + 1);
    EXPECT_EQ(stack(Position(100 + Map::FarTiles, 100, 7)), "102");
    EXPECT_EQ(stack(Position(99, 99, 7)), "100");
}
