#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <client/map/mapsoundinterface.h>
#include <client/map/maptileblock.h>
#include <client/map/mapviewinterface.h>
#include <client/map/minimapinterface.h>
#include <client/game/statictext.h>

#include "maptestsupport.h"
#include "support/quietmapview.h"

namespace
{
    std::string kindName(TileUpdateKind kind)
    {
        switch (kind) {
        case TileUpdateKind::Added:
            return "added";
        case TileUpdateKind::Removed:
            return "removed";
        case TileUpdateKind::Cleaned:
            return "cleaned";
        }
        return "kind " + std::to_string(static_cast<int>(kind));
    }

    // Writes what the map tells its views, the minimap and the sounds.
    struct Listener : QuietMapView, MinimapInterface, MapSoundInterface
    {
        void onTileUpdate(const Position& p, const ThingPtr& thing, TileUpdateKind kind) override
        {
            log += "tile " + p.toString() + " " + kindName(kind) + (thing ? "" : " none") + ";";
        }
        void onMapCenterChange(const Position& p, const Position&) override { log += "centre " + p.toString() + ";"; }
        void followCreature(const CreaturePtr&) override { log += "unfollow;"; }
        void refreshLight() override { log += "light;"; }
        void updateTile(const Position& p, const TilePtr& tile) override { log += "minimap " + p.toString() + (tile ? "" : " none") + ";"; }
        uint8_t getColor(const Position&) override { return 77; }
        void resetMapSounds() override { log += "sounds reset;"; }
        void onPositionChange(const Position& p) override { log += "sound " + p.toString() + ";"; }
        void requestFullRefresh() override { log += "sounds refresh;"; }
        std::string take() { return std::exchange(log, {}); }
        std::string log;
    };

    class MapStoreTest : public MapTest
    {
    protected:
        void SetUp() override
        {
            MapTest::SetUp();
            g_map.addMapView(&m_listener);
            g_map.setMinimap(&m_listener);
            g_map.setSounds(&m_listener);
        }
        void TearDown() override
        {
            g_map.removeMapView(&m_listener);
            g_map.setMinimap(nullptr);
            g_map.setSounds(nullptr);
            MapTest::TearDown();
        }
        Listener m_listener;
    };
}

TEST_F(MapStoreTest, LookupsOutsideTheMapAnswerNothingAndCreateNothing)
{
    for (const Position& p : { Position{ 65535, 100, 7 }, Position{ 100, 65535, 7 }, Position{ 70000, 100, 7 }, Position{ -1, 100, 7 },
                               Position{ 100, 100, 16 }, Position{ 100, 100, 255 } }) {
        EXPECT_EQ(g_map.createTile(p), nullptr) << p.toString();
        EXPECT_EQ(g_map.getTile(p), nullptr) << p.toString();
        g_map.addThing(item(Coin), p);
        g_map.cleanTile(p);
    }
    EXPECT_TRUE(g_map.getTiles(-1).empty());
    EXPECT_TRUE(g_map.getTiles(16).empty());

    // Blocks are 32 × 32 and 2048 to a row: 1024 tiles apart in y are other blocks.
    const TilePtr a = g_map.createTile({ 100, 100, 7 });
    const TilePtr b = g_map.createTile({ 100, 101, 7 });
    EXPECT_NE(a, b);
    EXPECT_EQ(g_map.getTile({ 100, 100 + 1024, 7 }), nullptr);
    EXPECT_EQ(g_map.createTile({ 100, 100, 7 }), a);
    EXPECT_EQ(g_map.getTiles(7).size(), 2u);
    EXPECT_TRUE(g_map.getTiles(6).empty());
}

TEST_F(MapStoreTest, ThingsReachTilesAndTellViewsMinimapAndSounds)
{
    const auto coin = item(Coin);
    g_map.addThing(coin, Center);
    EXPECT_EQ(m_listener.take(), "tile 100,100,7 added;minimap 100,100,7;sound 100,100,7;");
    EXPECT_EQ(g_map.getThing(Center, 0), coin);
    EXPECT_TRUE(g_map.removeThing(coin));
    EXPECT_EQ(m_listener.take(), "tile 100,100,7 removed;minimap 100,100,7;sound 100,100,7;");
    EXPECT_FALSE(g_map.removeThing(coin));

    g_map.addThing(item(0), Center.translated(1, 0));
    EXPECT_EQ(g_map.getTile(Center.translated(1, 0)), nullptr);

    // Missiles live on their floor, never on a tile.
    auto missile = std::make_shared<Missile>();
    missile->setId(1);
    EXPECT_FALSE(g_map.removeThing(missile));
    g_map.addThing(missile, Center.translated(2, 0));
    EXPECT_EQ(g_map.getTile(Center.translated(2, 0)), nullptr);
    EXPECT_EQ(g_map.getFloorMissiles(7).size(), 1u);
    EXPECT_TRUE(g_map.removeThing(missile));
    EXPECT_TRUE(g_map.getFloorMissiles(7).empty());
    EXPECT_EQ(m_listener.take(), "");

    // Without floating effects an effect needs ground; the lookup still makes the tile.
    g_map.setFloatingEffect(false);
    g_map.addThing(effect(2), Center.translated(3, 0));
    ASSERT_NE(g_map.getTile(Center.translated(3, 0)), nullptr);
    EXPECT_TRUE(g_map.getTile(Center.translated(3, 0))->getEffects().empty());
}

TEST_F(MapStoreTest, ADescribedTileTellsTheMinimapOnceWhenItsThingsAreAllThere)
{
    // Writes each record the minimap is told of with the things its tile holds then.
    struct Records : MinimapInterface
    {
        void updateTile(const Position& p, const TilePtr& tile) override
        {
            log += p.toString() + " " + std::to_string(tile ? tile->getThingCount() : -1) + ";";
        }
        uint8_t getColor(const Position&) override { return 255; }
        std::string log;
    } records;
    g_map.setMinimap(&records);
    // As the game server's description fills the map: a tile cleaned, then its things one after another.
    const auto describe = [](const Position& p, std::initializer_list<uint16_t> ids) {
        g_map.cleanTile(p);
        Tile* tile = nullptr;
        int16_t stackPos = 0;
        for (const uint16_t id : ids)
            g_map.addDescribedThing(item(id), p, stackPos++, tile);
    };
    const Position east = Center.translated(1, 0), west = Center.translated(-1, 0);
    describe(Center, { Ground, Border, Coin });
    // The views hear of every thing; the minimap waits for the tile's end.
    EXPECT_EQ(m_listener.take(), "sound 100,100,7;tile 100,100,7 added;sound 100,100,7;tile 100,100,7 added;sound 100,100,7;tile 100,100,7 added;sound 100,100,7;");
    EXPECT_EQ(records.log, "");
    // The next tile's cleaning ends it (the empty slot there is told as before).
    describe(east, { Ground, Coin });
    EXPECT_EQ(std::exchange(records.log, {}), "100,100,7 3;101,100,7 -1;");
    // The description's last tile is told when the logic dispatcher runs its tasks.
    g_dispatcher.poll();
    EXPECT_EQ(std::exchange(records.log, {}), "101,100,7 2;");
    g_dispatcher.poll();
    EXPECT_EQ(records.log, "");

    // More things of the same tile keep it waiting; a thing of another, even
    // one not cleaned first, ends it.
    Tile* centre = nullptr;
    g_map.addDescribedThing(item(Coin), Center, 3, centre);
    g_map.addDescribedThing(item(Coin), Center, 4, centre);
    EXPECT_EQ(records.log, "");
    Tile* next = nullptr;
    g_map.addDescribedThing(item(Coin), east, 2, next);
    EXPECT_EQ(std::exchange(records.log, {}), "100,100,7 5;");
    g_dispatcher.poll();
    EXPECT_EQ(std::exchange(records.log, {}), "101,100,7 3;");

    // The model asks for the waiting tile as the camera's creature changes
    // tiles: it is told, and nothing else is.
    g_map.addDescribedThing(item(Coin), east, 3, next);
    m_listener.take();
    g_mapInterface->tellMinimapOfDescribedTile();
    EXPECT_EQ(std::exchange(records.log, {}), "101,100,7 4;");
    EXPECT_EQ(m_listener.take(), "");

    // Any other change of the map first tells the waiting tile.
    describe(west, { Ground });
    g_map.addThing(item(Coin), west);
    EXPECT_EQ(std::exchange(records.log, {}), "99,100,7 -1;99,100,7 1;99,100,7 2;");
    describe(west, { Ground, Coin });
    g_map.setMinimap(nullptr);
    EXPECT_EQ(std::exchange(records.log, {}), "99,100,7 2;");
    // The task then finds nothing waiting.
    g_dispatcher.poll();
    EXPECT_EQ(records.log, "");
    g_map.setMinimap(&m_listener);
}

// Each way an item reaches a tile: a single addition tells the minimap at
// once, a tile's description once the tile is whole, keeping the tile for
// its next thing. With tile events on, the tile's event runs and both tell
// as a single addition does, keeping no tile: a script may change the map.
TEST_F(MapStoreTest, EachWayOfAnItemTellsTheViewsTheMinimapAndTheSounds)
{
    run("added = 0 function Tile.onAddThing(tile, thing) added = added + 1 end");
    struct Case
    {
        const char* name;
        bool described;
        bool tileEvents;
        // What the listeners hear as the item is added, and when the logic dispatcher runs its tasks.
        const char* told;
        const char* toldAfter;
        bool tileKept;
    };
    const char* atOnce = "tile 100,100,7 added;minimap 100,100,7;sound 100,100,7;";
    const Case cases[] = {
        { "added", false, false, atOnce, "", false },
        { "described", true, false, "tile 100,100,7 added;sound 100,100,7;", "minimap 100,100,7;", true },
        { "added with tile events", false, true, atOnce, "", false },
        { "described with tile events", true, true, atOnce, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_game.enableTileThingLuaCallback(c.tileEvents);
        run("added = 0");
        Tile* kept = nullptr;
        const auto add = [&](ItemPtr thing, const Position& p) {
            if (c.described)
                g_map.addDescribedThing(std::move(thing), p, -1, kept);
            else
                g_map.addThing(std::move(thing), p);
        };
        // An item without a client id, and one outside the map: nothing is made or told.
        add(item(0), Center);
        add(item(Coin), { 65535, 100, 7 });
        EXPECT_EQ(g_map.getTile(Center), nullptr);
        EXPECT_EQ(kept, nullptr);
        EXPECT_EQ(m_listener.take(), "");

        add(item(Coin), Center);
        EXPECT_EQ(m_listener.take(), c.told);
        g_dispatcher.poll();
        EXPECT_EQ(m_listener.take(), c.toldAfter);
        ASSERT_NE(g_map.getTile(Center), nullptr);
        EXPECT_EQ(stack(g_map.getTile(Center)), "104");
        EXPECT_EQ(kept, c.tileKept ? g_map.getTile(Center).get() : nullptr);
        EXPECT_EQ(global("added"), c.tileEvents ? "1" : "0");

        // An item without a client id changes nothing, the tile kept or not.
        add(item(0), Center);
        EXPECT_EQ(m_listener.take(), "");
        EXPECT_EQ(stack(g_map.getTile(Center)), "104");
        EXPECT_EQ(kept, c.tileKept ? g_map.getTile(Center).get() : nullptr);
        // What a creature's appearance runs may change the map: the tile is
        // looked up again for the next thing described.
        if (c.described) {
            g_map.addDescribedThing(creature(7), Center, -1, kept);
            EXPECT_EQ(kept, nullptr);
        }

        g_map.cleanTile(Center);
        m_listener.take();
    }
}

TEST_F(MapStoreTest, TheViewsAreToldOfTheItemAddedEvenWhenTheFullStackTrimsIt)
{
    // Writes the id of each thing a view is told was added, read as it is told.
    struct Added : QuietMapView
    {
        void onTileUpdate(const Position&, const ThingPtr& thing, TileUpdateKind kind) override
        {
            if (kind == TileUpdateKind::Added)
                log += (thing ? std::to_string(thing->getId()) : "none") + ";";
        }
        std::string log;
    } added;
    g_map.addMapView(&added);
    setConfig("game/tile", "max-things", static_cast<uint8_t>(3));
    const Position west = Center.translated(-1, 0);
    // Each way an item reaches a tile while the views listen: a tile's
    // description, and a single addition. The fifth item is placed at the
    // limit of the full stack and trimmed at once, its only count the stack's.
    const std::vector<std::function<void(ItemPtr, const Position&, int16_t)>> ways{
        [](ItemPtr thing, const Position& p, int16_t stackPos) {
            Tile* tile = nullptr;
            g_map.addDescribedThing(std::move(thing), p, stackPos, tile);
        },
        [](ItemPtr thing, const Position& p, int16_t stackPos) { g_map.addThing(std::move(thing), p, stackPos); },
    };
    for (const auto& add : ways) {
        g_map.cleanTile(west);
        for (int16_t i = 0; i < 4; ++i)
            add(item(i == 0 ? Ground : Coin), west, i);
        ItemPtr lamp = item(Lamp);
        const std::weak_ptr<Item> watched = lamp;
        add(std::move(lamp), west, 3);
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(g_map.getTile(west)->getThingCount(), 4);
        EXPECT_EQ(std::exchange(added.log, {}), fmt::format("{0};{1};{1};{1};{2};", +Ground, +Coin, +Lamp));
    }
    g_map.removeMapView(&added);
}

TEST_F(MapStoreTest, CleanTileDropsEmptyTilesAndBatchesTheTextCleanup)
{
    g_map.addThing(item(Coin), Center);
    m_listener.take();
    g_map.cleanTile(Center);
    EXPECT_EQ(g_map.getTile(Center), nullptr);
    // The tile empties itself: the views hear of the cleaning only.
    EXPECT_EQ(m_listener.take(), "tile 100,100,7 cleaned none;sound 100,100,7;");
    // A slot without a tile in an existing block tells the minimap.
    g_map.cleanTile(Center);
    EXPECT_EQ(m_listener.take(), "minimap 100,100,7 none;sound 100,100,7;");

    // Plain texts at cleaned positions go at the next draw-dispatcher poll, however many tiles were cleaned.
    const auto say = [](const Position& p, uint8_t mode) {
        auto text = std::make_shared<StaticText>();
        text->addMessage("someone", mode, "hi");
        g_map.addStaticText(text, p);
    };
    say(Center, 0);
    say(Center.translated(5, 5), 0);
    say(Center.translated(5, 5), 1);
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);
    for (int x = 90; x <= 110; ++x)
        for (int y = 93; y <= 107; ++y)
            g_map.cleanTile({ x, y, 7 });
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 1u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getMessageMode(), 1);
}

TEST_F(MapStoreTest, DroppedTilesLetTheirThingsGoWhileATileStillHeldKeepsItsStack)
{
    // The map keeps the room of the stacks it drops for the tiles it makes
    // next: none of the things may come with it, and a tile somebody still
    // holds keeps what it has.
    const Position held = Center.translated(1, 0);
    for (const Position& p : { Center, held }) {
        g_map.addThing(item(Ground), p);
        g_map.addThing(item(Coin), p);
    }
    const std::weak_ptr<Thing> coin = g_map.getTile(Center)->getThing(1);
    const TilePtr holder = g_map.getTile(held);
    g_map.clean();
    EXPECT_TRUE(coin.expired());
    EXPECT_EQ(stack(holder), "100 104");

    // And through a cleaned tile, dropped once empty.
    g_map.addThing(item(Coin), Center);
    const std::weak_ptr<Thing> again = g_map.getTile(Center)->getThing(0);
    g_map.cleanTile(Center);
    EXPECT_TRUE(again.expired());
    for (const Position& p : { Center, held, Center.translated(2, 0) })
        EXPECT_TRUE(g_map.createTile(p)->isEmpty()) << p.toString();
}

TEST_F(MapStoreTest, ATileMadeWhereAnotherWasDroppedIsNewWhateverTheDroppedOneHad)
{
    // A description drops and makes every tile it describes; whatever a
    // dropped tile had, the next tile made is a new one at its own position.
    const Position there = Center.translated(3, 2);
    // The tile is dropped alone, or with every other by a cleaning of the map.
    const auto remadeAfter = [&](const std::function<void()>& drop, const std::function<void(const TilePtr&)>& mark) {
        g_map.addThing(item(Table), Center);
        g_map.addThing(item(Table), Center);
        g_map.addThing(item(Rock), Center);
        const TilePtr& tile = g_map.getTile(Center);
        tile->select(TileSelectFiltered);
        EXPECT_EQ(g_map.resolvePathFacts(Center), TilePathFacts::of(*tile));
        tile->isCompletelyCovered(6, true);
        // A neighbour's lying corpse draws this tile's content.
        g_map.addThing(item(BigCorpse), Center.translated(1, 1));
        g_map.getTile(Center.translated(1, 1))->collectCorpseOverlaps();
        EXPECT_FALSE(tile->drawsOwnContent());
        mark(tile);
        drop();
        EXPECT_EQ(g_map.getTile(Center), nullptr);
        return g_map.createTile(there);
    };
    const auto remade = [&](const std::function<void(const TilePtr&)>& mark) { return remadeAfter([] { g_map.cleanTile(Center); }, mark); };
    const auto cleaned = [&](const std::function<void(const TilePtr&)>& mark) { return remadeAfter([] { g_map.clean(); }, mark); };
    const auto expectNew = [&](const TilePtr& tile, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(tile->getPosition(), there);
        EXPECT_EQ(tile->getFlags(), 0u);
        EXPECT_FALSE(tile->hasElevation());
        EXPECT_EQ(tile->getDrawElevation(), 0);
        EXPECT_FALSE(tile->isSelected());
        EXPECT_EQ(tile->getFill().rgba(), Color::alpha.rgba());
        EXPECT_TRUE(tile->drawsOwnContent());
        EXPECT_EQ(g_map.getPathFacts(there), TilePathFacts::Unknown);
        // Its first thing is placed and flagged as on a tile never used.
        const auto fresh = std::make_shared<Tile>(there);
        fresh->addThing(item(Table), -1);
        g_map.addThing(item(Table), there);
        EXPECT_EQ(stack(tile), "105");
        EXPECT_EQ(tile->getFlags(), fresh->getFlags());
        EXPECT_EQ(tile->getDrawElevation(), fresh->getDrawElevation());
        EXPECT_EQ(g_map.getThing(there, 0)->getPosition(), there);
        g_map.cleanTile(there);
    };
    expectNew(remade([](const TilePtr&) {}), "plain");
    expectNew(remade([](const TilePtr& tile) { tile->setFill(Color::red); }), "filled");

    // A dropped tile somebody still holds stays as it was, where it was.
    TilePtr holder;
    const TilePtr made = remade([&](const TilePtr& tile) { holder = tile; });
    EXPECT_NE(made, holder);
    EXPECT_EQ(holder->getPosition(), Center);
    EXPECT_TRUE(holder->isSelected());
    expectNew(made, "beside a held one");

    expectNew(cleaned([](const TilePtr&) {}), "after a cleaning");
    expectNew(cleaned([](const TilePtr& tile) { tile->setFill(Color::red); }), "filled, after a cleaning");
    TilePtr heldThroughCleaning;
    const TilePtr madeAfterCleaning = cleaned([&](const TilePtr& tile) { heldThroughCleaning = tile; });
    EXPECT_EQ(heldThroughCleaning->getPosition(), Center);
    EXPECT_TRUE(heldThroughCleaning->isSelected());
    expectNew(madeAfterCleaning, "beside one held through a cleaning");
}

// The map keeps the slot it found a tile in last, for the next thing at the
// same position. A block gone since (to a cleaning, which may make it again
// for another place, or with the centre moving away) leaves no such slot.
TEST_F(MapStoreTest, ATileAskedForAgainAfterItsBlockWentIsANewOne)
{
    // The block east of the centre's, at the same slot.
    const Position east = Center.translated(MapTileBlock::Size, 0);
    struct Case
    {
        const char* name;
        std::function<void()> dropBlock;
    };
    const Case cases[] = {
        { "cleaning, the block made again for another place",
          [&] {
              g_map.clean();
              g_map.addThing(item(Coin), east);
          } },
        { "the game state cleaned, the block made again for another place",
          [&] {
              g_map.cleanGameState();
              g_map.addThing(item(Coin), east);
          } },
        { "the centre moved away and back",
          [] {
              g_map.setCentralPosition({ 300, 300, 7 });
              g_map.setCentralPosition(Center);
          } },
    };
    for (const Case& c : cases) {
        // The second finds the block the first made.
        g_map.addThing(item(Ground), Center);
        g_map.addThing(item(Border), Center);
        c.dropBlock();
        const TilePtr tile = g_map.createTile(Center);
        ASSERT_TRUE(tile) << c.name;
        EXPECT_EQ(tile->getPosition(), Center) << c.name;
        EXPECT_TRUE(tile->isEmpty()) << c.name;
        g_map.clean();
    }
}

TEST_F(MapStoreTest, AwareAreaAndItsProjectionBetweenFloors)
{
    EXPECT_EQ(g_map.getAwareRange(), (MapAwareRange{ 8, 6, 9, 7 }));
    struct Case
    {
        Position position;
        bool aware;
    };
    const Case cases[] = {
        { { 92, 94, 7 }, true },    { { 91, 94, 7 }, false },  { { 109, 107, 7 }, true }, { { 110, 107, 7 }, false },
        { { 92, 93, 7 }, false },   { { 100, 108, 7 }, false },
        // Higher floors are seen shifted: (x - 1, y - 1) on the central floor.
        { { 93, 95, 6 }, true },    { { 92, 94, 6 }, false },  { { 110, 108, 6 }, true },
        { { 101, 101, 0 }, true },  { { 100, 100, 0 }, false }, // seven floors up: (94, 94) and (93, 93)
        { { 100, 100, 8 }, false }, // under ground is not seen from above
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_map.isAwareOfPosition(c.position), c.aware) << c.position.toString();

    g_map.setCentralPosition({ 100, 100, 8 });
    EXPECT_EQ(g_map.getFirstAwareFloor(), 6);
    EXPECT_EQ(g_map.getLastAwareFloor(), 10);
    g_map.setCentralPosition({ 100, 100, 14 });
    EXPECT_EQ(g_map.getLastAwareFloor(), 15);
    EXPECT_FALSE(g_map.isAwareOfPosition({ 100, 100, 11 }));
    EXPECT_TRUE(g_map.isAwareOfPosition({ 99, 99, 15 }));
}

TEST_F(MapStoreTest, UnawareThingsLeaveWhenTheCentreMoves)
{
    struct Case
    {
        const char* name;
        Bsq::GameFeature feature;
        bool tileKept;
    };
    const Case cases[] = {
        { "plain", Bsq::LastGameFeature, false },
        { "feature 72 keeps tiles", Bsq::GameKeepUnawareTiles, true },
        { "feature 125 keeps four times the range", Bsq::GameWideAwareTiles, true },
    };
    for (const Case& c : cases) {
        g_gameFeatures.setFeature(Bsq::GameKeepUnawareTiles, c.feature == Bsq::GameKeepUnawareTiles);
        g_gameFeatures.setFeature(Bsq::GameWideAwareTiles, c.feature == Bsq::GameWideAwareTiles);
        g_map.setCentralPosition(Center);
        const auto walker = place(1, { 95, 100, 7 });
        g_map.addThing(item(Coin), { 95, 100, 7 });
        m_listener.take();
        g_map.setCentralPosition({ 110, 100, 7 }); // x 95 is now 15 west of the centre
        EXPECT_EQ(walker->getTile(), c.tileKept ? g_map.getTile({ 95, 100, 7 }) : nullptr) << c.name;
        if (const TilePtr& kept = g_map.getTile({ 95, 100, 7 })) {
            EXPECT_TRUE(kept->getCreatures().empty()) << c.name; // the creature left anyway
        }
        EXPECT_EQ(g_map.getCreatureById(1), walker) << c.name; // and stays known
        EXPECT_EQ(g_map.getTile({ 95, 100, 7 }) != nullptr, c.tileKept) << c.name;
        g_map.cleanGameState();
        g_map.setCentralPosition({ 300, 300, 7 });
    }
}

TEST_F(MapStoreTest, CentreMovesAskForSoundRefreshOnlyBeyondOneStep)
{
    m_listener.take();
    g_map.setCentralPosition(Center);
    EXPECT_EQ(m_listener.take(), "");
    g_map.setCentralPosition(Center.translated(1, 1));
    EXPECT_EQ(m_listener.take(), "centre 101,101,7;");
    g_map.setCentralPosition(Center.translated(3, 1));
    EXPECT_EQ(m_listener.take(), "sounds refresh;centre 103,101,7;");
}

TEST_F(MapStoreTest, AStepThatDropsTilesAsksTheSoundsForOneFullRefresh)
{
    const Position edge = Center.translated(-g_map.getAwareRange().left, 0);
    g_map.addThing(item(Coin), edge);
    g_map.addThing(item(Coin), edge.translated(0, 1));
    m_listener.take();
    g_map.setCentralPosition(Center.translated(1, 0));
    const std::string log = m_listener.take();
    EXPECT_EQ(g_map.getTile(edge), nullptr);
    const size_t first = log.find("sounds refresh;");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("sounds refresh;", first + 1), std::string::npos) << "once for all the dropped tiles: " << log;

    // A step that drops nothing asks for nothing.
    g_map.setCentralPosition(Center.translated(1, 1));
    EXPECT_EQ(m_listener.take().find("sounds refresh;"), std::string::npos);
}

TEST_F(MapStoreTest, CreatureRegistryLightAndColours)
{
    const auto first = creature(5);
    g_map.addCreature(first);
    const auto second = creature(5);
    g_map.addCreature(second);
    EXPECT_EQ(g_map.getCreatureById(5), second);
    g_map.removeCreatureById(0);
    g_map.removeCreatureById(5);
    EXPECT_EQ(g_map.getCreatureById(5), nullptr);

    g_map.setLight({ 40, 12 });
    EXPECT_EQ(g_map.getLight(), (Light{ 40, 12 }));
    EXPECT_EQ(m_listener.take(), "light;");
    EXPECT_EQ(g_mapInterface->getLight(), (Light{ 40, 12 }));

    const auto coin = item(Coin);
    g_map.addThing(coin, Center);
    const auto monster = place(6, Center);
    g_map.colorizeThing(monster, Color::red); // the creature colours the item under it
    // The getter pulses the alpha: the colour is in the low three bytes.
    EXPECT_EQ(coin->getHighlightColor().rgba() & 0xFFFFFFu, Color::red.rgba() & 0xFFFFFFu);
    g_map.removeThingColor(coin);
    EXPECT_EQ(coin->getHighlightColor().rgba() & 0xFFFFFFu, 0u);
}

TEST_F(MapStoreTest, FindItemsByIdStopsAtTheLimit)
{
    for (int x = 95; x < 100; ++x)
        g_map.addThing(item(Lamp), { x, 100, 7 });
    g_map.addThing(item(Lamp), { 95, 100, 7 });
    EXPECT_EQ(g_map.findItemsById(Lamp, 100).size(), 5u);
    EXPECT_EQ(g_map.findItemsById(Lamp, 2).size() <= 2u, true);
    EXPECT_EQ(g_map.findItemsById(Lamp, 0).size(), 1u);
    EXPECT_TRUE(g_map.findItemsById(Coin, 10).empty());
}

TEST_F(MapStoreTest, CleaningEmptiesTheRegisterOfAttachedWidgetsAsItDestroysThem)
{
    const auto tileWidget = std::make_shared<UIWidget>();
    const auto thingWidget = std::make_shared<UIWidget>();
    const TilePtr tile = g_map.createTile(Center);
    const auto coin = item(Coin);
    g_map.addThing(coin, Center);
    tile->attachWidget(tileWidget);
    coin->attachWidget(thingWidget);
    place(9, Center);
    // The information widget of a creature the map does not know is registered without an owner's list.
    const auto stranger = creature(10);
    g_map.addThing(stranger, Center);
    const auto information = std::make_shared<UIWidget>();
    stranger->setWidgetInformation(information);
    EXPECT_EQ(g_map.getAttachedWidgetCount(), 3u);

    m_listener.take();
    g_map.cleanGameState();
    EXPECT_TRUE(tileWidget->isDestroyed());
    EXPECT_TRUE(thingWidget->isDestroyed());
    EXPECT_TRUE(information->isDestroyed());
    EXPECT_EQ(g_map.getAttachedWidgetCount(), 0u);
    EXPECT_FALSE(g_map.isAttachedWidget(information));
    EXPECT_FALSE(g_map.isAttachedWidget(tileWidget));
    EXPECT_EQ(g_map.getCreatureById(9), nullptr);
    EXPECT_EQ(g_map.getTile(Center), nullptr);
    EXPECT_EQ(m_listener.take().substr(0, 22), "sounds reset;unfollow;");
}

TEST_F(MapStoreTest, TileHandlersThatChangeTheMapBreakNoIteration)
{
    g_game.enableTileThingLuaCallback(true);
    g_lua.bindGlobalFunction("cleanMap", [](LuaInterface*) {
        g_map.clean();
        return 0;
    });
    g_lua.bindGlobalFunction("cleanCentre", [](LuaInterface*) {
        g_map.cleanTile({ 100, 100, 7 });
        return 0;
    });
    const TilePtr tile = g_map.createTile(Center);
    g_lua.pushObject(tile);
    g_lua.setGlobal("tile");
    for (int i = 0; i < 3; ++i)
        g_map.addThing(item(Coin), Center);
    place(3, Center);

    run("removed = 0 function tile:onRemoveThing(thing) removed = removed + 1 cleanCentre() end");
    g_map.cleanTile(Center);
    EXPECT_EQ(eval("return removed"), "4");
    EXPECT_TRUE(tile->isEmpty());

    // The cleaned tile left its slot: the next things go to a new one.
    const TilePtr dropped = g_map.createTile(Center);
    g_lua.pushObject(dropped);
    g_lua.setGlobal("tile");
    for (int i = 0; i < 3; ++i)
        g_map.addThing(item(Coin), Center);
    g_map.addThing(item(Coin), Center.translated(1, 0));
    run("removed = 0 function tile:onRemoveThing(thing) removed = removed + 1 cleanMap() end");
    g_map.setCentralPosition({ 400, 400, 7 }); // drops the tiles; the first handler cleans the whole map
    EXPECT_EQ(g_map.getTile(Center), nullptr);
    EXPECT_EQ(eval("return removed"), "3");
    EXPECT_TRUE(dropped->isEmpty());

    g_map.setCentralPosition(Center);
    const TilePtr again = g_map.createTile(Center);
    g_lua.pushObject(again);
    g_lua.setGlobal("tile");
    run("function tile:onAddThing(thing) cleanCentre() end");
    g_map.addThing(item(Coin), Center);
    EXPECT_TRUE(again->isEmpty());
}
