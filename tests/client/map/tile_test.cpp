#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <framework/app/graphicalapplication.h>

#include "maptestsupport.h"
#include "support/quietmapview.h"

namespace
{
    class TileTest : public MapTest
    {
    protected:
        TilePtr tile() { return g_map.createTile(Center); }
        // Adds the items in order with the stack position.
        TilePtr fill(const std::vector<uint16_t>& items, int stackPos = -1)
        {
            const TilePtr t = tile();
            for (uint16_t id : items)
                t->addThing(item(id), stackPos);
            return t;
        }
    };
}

TEST_F(TileTest, StackOrderByPriorityAndPosition)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> items;
        int stackPos;
        const char* stack;
    };
    const Case cases[] = {
        // Ground, borders, bottom and top items keep insertion order; common items come newest first.
        { "automatic", { Coin, Roof, Wall, Border, Ground, Table, Roof }, -1, "100 101 102 103 103 105 104" },
        { "255 is automatic", { Coin, Ground, Table }, 255, "100 105 104" },
        { "-2 appends behind equals", { Coin, Ground, Table, Lamp }, -2, "100 104 105 108" },
        { "explicit positions", { Coin, Table, Lamp }, 0, "108 105 104" },
        { "beyond the stack appends", { Coin, Table, Lamp }, 40, "104 105 108" },
    };
    // Straight onto the tile, and through the map, whose items take the
    // tile's own way for items when no script or view is told.
    for (const bool throughMap : { false, true }) {
        for (const Case& c : cases) {
            g_map.cleanTile(Center);
            const TilePtr t = tile();
            for (const uint16_t id : c.items) {
                if (throughMap)
                    g_map.addThing(item(id), Center, static_cast<int16_t>(c.stackPos));
                else
                    t->addThing(item(id), c.stackPos);
            }
            EXPECT_EQ(stack(t), c.stack) << c.name << (throughMap ? " (map)" : "");
            for (int i = 0; i < t->getThingCount(); ++i)
                EXPECT_EQ(t->getThing(i)->getStackPos(), i) << c.name << (throughMap ? " (map)" : "");
        }
    }
}

// The map places an item that tells nobody its own way, and the most common
// items (on top of the stack, into its room, of a type seen before) a
// shorter way still. Either must leave the tile as its general way does,
// whatever the tile and the types were before.
TEST_F(TileTest, AnItemPlacedThroughTheMapEndsAsPlacedOnTheTile)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        std::vector<uint16_t> before;
        // Runs between the items before and the one placed.
        std::function<void(const TilePtr&)> change;
        uint16_t placed;
        int stackPos;
    };
    ThingType& border = *g_things.rawGetThingType(Border, ThingCategoryItem);
    const auto nothing = [](const TilePtr&) {};
    const Case cases[] = {
        { "on top", 960, { Ground, Border }, nothing, Coin, -1 },
        { "explicitly on top", 960, { Ground, Border }, nothing, Coin, 2 },
        { "below the others", 960, { Ground, Coin }, nothing, Border, -1 },
        { "explicitly between", 960, { Ground, Coin }, nothing, Lamp, 1 },
        { "elevated twice", 960, { Ground, Table }, nothing, Table, -2 },
        { "patterns by position", 960, { Ground }, nothing, Banner, -1 },
        { "selected", 960, { Ground }, [](const TilePtr& t) { t->select(TileSelectFiltered); }, Coin, -1 },
        { "selected before", 960, { Ground },
          [](const TilePtr& t) {
              t->select(TileSelectFiltered);
              t->unselect();
          },
          Coin, -1 },
        // The thing selected last loses the mark a script gave it.
        { "selected before, then marked", 960, { Ground, Coin },
          [](const TilePtr& t) {
              t->select(TileSelectFiltered);
              t->unselect();
              t->getThing(1)->setMarked(Color::red);
          },
          Lamp, -2 },
        { "path facts kept", 960, { Ground }, [](const TilePtr&) { g_map.resolvePathFacts(Center); }, Rock, -1 },
        // The splash goes with the grounds up to 800 only. Another tile's
        // item has the types' table work it out again before this tile's next.
        { "version changed", 800, { Ground, Puddle },
          [](const TilePtr&) {
              g_gameFeatures.storeClientVersion(960);
              g_map.addThing(item(Border), Center.translated(1, 0));
          },
          Border, -1 },
        // The border learnt again on another tile (its ground placed the
        // general way, which has the table forget), then its type changed.
        { "type changed", 960, { Ground },
          [&](const TilePtr&) {
              const TilePtr other = g_map.createTile(Center.translated(1, 0));
              other->addThing(item(Ground), -1);
              g_map.addThing(item(Border), other->getPosition());
              border.setPathable(false);
          },
          Border, -1 },
    };
    // What the tile answers and what it told its things, then what it marks when selected.
    const auto state = [](const TilePtr& t) {
        std::string out = stack(t) + " | flags " + std::to_string(t->getFlags()) + " elevation "
            + std::to_string(t->hasElevation(1) + t->hasElevation(2) + t->hasElevation(3)) + " drawn " + std::to_string(t->getDrawElevation())
            + " facts " + std::to_string(g_map.getPathFacts(Center)) + " |";
        for (const ThingPtr& thing : t->getThings())
            out += " " + std::to_string(thing->getStackPos()) + ":" + std::to_string(thing->getPatternX()) + std::to_string(thing->getPatternY())
                + std::to_string(thing->getPatternZ()) + (thing->isMarked() ? " marked" : "") + (thing->getPosition() == Center ? "" : " elsewhere");
        t->select(TileSelectFiltered);
        out += " | selected";
        for (const ThingPtr& thing : t->getThings())
            out += thing->isMarked() ? " marked" : " -";
        t->unselect();
        return out;
    };
    for (const Case& c : cases) {
        std::string ways[2];
        // The tile's way first, which has the types' table learn each type.
        for (const bool throughMap : { false, true }) {
            // Put back only what changed: the shorter way takes only types learnt since.
            if (g_gameFeatures.getClientVersion() != c.version)
                g_gameFeatures.storeClientVersion(c.version);
            if (border.isNotPathable())
                border.setPathable(true);
            g_map.cleanTile(Center);
            g_map.cleanTile(Center.translated(1, 0));
            const TilePtr t = tile();
            const auto add = [&](uint16_t id, int stackPos) {
                if (throughMap)
                    g_map.addThing(item(id), Center, static_cast<int16_t>(stackPos));
                else
                    t->addThing(item(id), stackPos);
            };
            for (const uint16_t id : c.before)
                add(id, -1);
            c.change(t);
            add(c.placed, c.stackPos);
            ways[throughMap] = state(t);
        }
        EXPECT_EQ(ways[1], ways[0]) << c.name;
    }
}

TEST_F(TileTest, AnItemGivenAnotherIdOnTheStackIsPlacedByItsNewType)
{
    // The tile keeps the priority of each thing it holds: the common item
    // turned into a border must count as one when the wall is placed.
    const TilePtr t = fill({ Ground, Coin });
    std::static_pointer_cast<Item>(t->getThing(1))->setId(Border);
    g_map.addThing(item(Wall), Center);
    EXPECT_EQ(stack(t), "100 101 102");
}

TEST_F(TileTest, AnItemGivenAnotherIdOnTheStackChangesWhatTheTileAnswers)
{
    // A script turning a coin into a rock and back: the tile's walk and
    // path answers follow the item's type.
    const TilePtr t = fill({ Ground, Coin });
    const auto coin = std::static_pointer_cast<Item>(t->getThing(1));
    coin->setId(Rock);
    EXPECT_FALSE(t->isWalkable());
    EXPECT_FALSE(t->isPathable());
    coin->setId(Coin);
    EXPECT_TRUE(t->isWalkable());
    EXPECT_TRUE(t->isPathable());
}

TEST_F(TileTest, CreaturesStackNewestFirstUpTo853AndOldestFirstFrom854)
{
    for (const auto& [version, expected] : { std::pair{ 853, "100 c2 c1 104" }, std::pair{ 854, "100 c1 c2 104" } }) {
        g_gameFeatures.storeClientVersion(static_cast<uint16_t>(version));
        g_map.cleanTile(Center);
        const TilePtr t = fill({ Ground, Coin });
        t->addThing(creature(1), -1);
        t->addThing(creature(2), -1);
        EXPECT_EQ(stack(t), expected) << version;
        EXPECT_EQ(ids(t->getCreatures()), (std::vector<uint32_t>{ expected[5] == '2' ? 2u : 1u, expected[5] == '2' ? 1u : 2u })) << version;
    }
}

TEST_F(TileTest, RemovalRenumbersAndForgetsThePosition)
{
    const TilePtr t = fill({ Ground, Coin, Table });
    const ThingPtr ground = t->getThing(0);
    EXPECT_TRUE(t->removeThing(ground));
    EXPECT_FALSE(t->removeThing(ground));
    EXPECT_FALSE(t->removeThing(nullptr));
    EXPECT_EQ(stack(t), "105 104");
    EXPECT_EQ(t->getThing(0)->getStackPos(), 0);
    EXPECT_EQ(t->getThing(1)->getStackPos(), 1);
    // 255 as the signed byte the thing keeps.
    EXPECT_EQ(static_cast<uint8_t>(std::static_pointer_cast<Thing>(ground)->getStackPos()), 255);
    EXPECT_EQ(t->getThing(-1), nullptr);
    EXPECT_EQ(t->getThing(2), nullptr);
}

TEST_F(TileTest, TrimmingBeyondTheMaximumRaisesRemoveBeforeAdd)
{
    setConfig("game/tile", "max-things", static_cast<uint8_t>(10));
    g_game.enableTileThingLuaCallback(true);
    const TilePtr t = tile();
    g_lua.pushObject(t);
    g_lua.setGlobal("tile");
    run(R"(
        events = {}
        function tile:onAddThing(thing) events[#events + 1] = 'add' end
        function tile:onRemoveThing(thing) events[#events + 1] = 'remove' end
    )");
    for (int i = 0; i < 11; ++i)
        t->addThing(item(Coin), -1);
    EXPECT_EQ(t->getThingCount(), 11);
    // The new common item goes first, so what then stands at position 10 is now at 9.
    const ThingPtr trimmed = t->getThing(9);
    run("events = {}");
    t->addThing(item(Lamp), -1);
    EXPECT_EQ(t->getThingCount(), 11);
    EXPECT_EQ(eval("return table.concat(events, ';')"), "remove;add");
    EXPECT_EQ(t->getThingStackPos(trimmed), -1);
    // Told of it, not the thing that took its place.
    EXPECT_EQ(trimmed->getStackPos(), -1);
    EXPECT_EQ(t->getThing(0)->getId(), Lamp);
}

TEST_F(TileTest, AnItemTrimmedAsItIsAddedIsLetGoWhole)
{
    // Without tile events the stack takes the only count of an item handed
    // over; placed at the limit, that item is the one trimmed.
    setConfig("game/tile", "max-things", static_cast<uint8_t>(10));
    for (int i = 0; i < 11; ++i)
        g_map.addThing(item(Coin), Center);
    const TilePtr t = tile();
    const ThingPtr last = t->getThing(10);
    ItemPtr lamp = item(Lamp);
    const std::weak_ptr<Item> watched = lamp;
    g_map.addThing(std::move(lamp), Center, 10);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(t->getThingCount(), 11);
    EXPECT_EQ(t->getThing(10), last);
    EXPECT_EQ(last->getStackPos(), 10);
}

TEST_F(TileTest, FlagWordForEachKindOfThing)
{
    struct Case
    {
        const char* name;
        std::function<ThingPtr()> make;
        uint32_t flags;
    };
    const Case cases[] = {
        { "ground", [] { return item(Ground); }, 0 },
        { "full ground", [] { return item(Marble); }, TileFullGround },
        { "border", [] { return item(Border); }, TileHasSingleGroundBorder },
        { "wall", [] { return item(Wall); }, TileBlockProjectile | TileHasOnBottom },
        { "hooked wall", [] { return item(HookWall); }, TileHasOnBottom | TileHasHookEast },
        { "roof", [] { return item(Roof); }, TileHasOnTop },
        { "coin", [] { return item(Coin); }, TileHasCommonItem },
        { "table", [] { return item(Table); }, TileHasCommonItem | TileNotSingleDimension },
        { "rock", [] { return item(Rock); }, TileHasCommonItem | TileNotWalkable | TileNotPathable | TileBlockProjectile },
        { "lamp", [] { return item(Lamp); }, TileHasCommonItem | TileHasLight },
        { "statue", [] { return item(Statue); },
          TileHasCommonItem | TileNotSingleDimension | TileHasTallThings | TileHasWideThings | TileHasWideAndTallItem },
        { "dust", [] { return item(Dust); }, TileHasCommonItem | TileHasIgnoreLook },
        { "corpse", [] { return item(Corpse); }, TileHasCommonItem | TileHasLyingCorpse },
        { "creature", [] { return creature(7); }, TileHasCreature },
        // Effects give only their light and displacement bits.
        { "effect", [] { return effect(2); }, 0 },
    };
    for (const Case& c : cases) {
        g_map.cleanTile(Center);
        const TilePtr t = tile();
        t->addThing(c.make(), -1);
        EXPECT_EQ(t->getFlags(), c.flags) << c.name;
    }
    g_gameFeatures.setFeature(Bsq::GameNoLyingCorpseTileFlag, true);
    g_map.cleanTile(Center);
    EXPECT_EQ(fill({ Corpse })->getFlags(), TileHasCommonItem);
}

// What a type brings to a tile is worked out once and kept: a change of the
// version or of a type's attributes after tiles were filled must reach the
// next thing placed and the next rebuild of the flags.
TEST_F(TileTest, PriorityAndFlagsFollowTheVersionAndTheTypes)
{
    // A splash is a common item from 801, and goes with the grounds up to 800.
    const TilePtr t = fill({ Ground, Coin, Puddle });
    EXPECT_EQ(stack(t), "100 111 104");
    g_gameFeatures.storeClientVersion(800);
    t->addThing(item(Border), -1);
    EXPECT_EQ(stack(t), "100 111 101 104");
    const TilePtr other = g_map.createTile(Center.translated(1, 0));
    for (const uint16_t id : { Border, Puddle })
        other->addThing(item(id), -1);
    EXPECT_EQ(stack(other), "111 101");

    // A type made not pathable: the tile learns it when its flags are rebuilt,
    // a tile filled afterwards at once.
    EXPECT_FALSE(t->hasFlag(TileNotPathable));
    g_things.rawGetThingType(Coin, ThingCategoryItem)->setPathable(false);
    t->removeThing(t->getThing(2));
    EXPECT_TRUE(t->hasFlag(TileNotPathable));
    g_map.cleanTile(other->getPosition());
    other->addThing(item(Coin), -1);
    EXPECT_EQ(other->getFlags(), TileHasCommonItem | TileNotPathable);
}

TEST_F(TileTest, ElevationCountsAndStacksAndIsRebuiltOnRemoval)
{
    setConfig("game/tile", "max-elevation", static_cast<uint8_t>(20));
    const TilePtr t = fill({ Ground, Table });
    EXPECT_FALSE(t->hasFlag(TileElevationStacked));
    t->addThing(item(Table), -1);
    t->addThing(item(Table), -1);
    EXPECT_TRUE(t->hasFlag(TileElevationStacked));
    EXPECT_TRUE(t->hasElevation(3));
    EXPECT_FALSE(t->hasElevation(4));
    EXPECT_EQ(t->getDrawElevation(), 20); // 24, capped
    t->removeThing(t->getThing(1));
    EXPECT_TRUE(t->hasElevation(2));
    EXPECT_FALSE(t->hasElevation(3));
    EXPECT_EQ(t->getDrawElevation(), 16);
}

TEST_F(TileTest, TopThingQuestions)
{
    const TilePtr t = fill({ Ground, Wall, Roof });
    EXPECT_EQ(t->getTopThing()->getId(), Roof);     // no common item: the last thing
    EXPECT_EQ(t->getTopLookThing()->getId(), Ground); // nothing but ground and borders
    EXPECT_EQ(t->getTopUseThing()->getId(), Roof);
    EXPECT_EQ(t->getTopMoveThing()->getId(), Ground);
    t->addThing(item(Dust), -1);
    t->addThing(item(Coin), -1);
    EXPECT_EQ(t->getTopThing()->getId(), Coin);
    EXPECT_EQ(t->getTopLookThing()->getId(), Coin);
    EXPECT_EQ(t->getTopUseThing()->getId(), Coin);
    EXPECT_EQ(t->getTopMoveThing()->getId(), Coin);
    EXPECT_EQ(t->getTopMultiUseThing()->getId(), Coin);
    t->addThing(creature(5), -1);
    EXPECT_EQ(t->getTopMultiUseThing()->getId(), 5u);
    EXPECT_EQ(t->getTopMoveThing()->getId(), Coin);
    EXPECT_EQ(t->getTopCreature(false)->getId(), 5u);

    g_map.cleanTile(Center);
    EXPECT_EQ(tile()->getTopThing(), nullptr);
    EXPECT_EQ(tile()->getTopMultiUseThing(), nullptr);
}

TEST_F(TileTest, WalkingBlockedByGroundlessTilesItemsAndVisibleCreatures)
{
    EXPECT_FALSE(fill({ Coin })->isWalkable());
    g_map.cleanTile(Center);
    EXPECT_TRUE(fill({ Ground, Coin })->isWalkable());
    tile()->addThing(item(Rock), -1);
    EXPECT_FALSE(tile()->isWalkable(true));
    EXPECT_FALSE(tile()->isPathable());
    EXPECT_FALSE(tile()->isLookPossible());

    Outfit invisible;
    invisible.setCategory(ThingCategoryEffect);
    invisible.setAuxId(13);
    struct Case
    {
        const char* name;
        CreaturePtr creature;
        bool walkable;
    };
    const auto monster = creature(1);
    monster->setOutfit(invisible, false);
    const auto player = creature<Player>(2);
    player->setOutfit(invisible, false);
    const auto passable = creature(3);
    passable->setPassable(true);
    const Case cases[] = { { "visible", creature(4), false }, { "invisible monster", monster, true }, { "invisible player", player, false },
                           { "passable", passable, true } };
    for (const Case& c : cases) {
        g_map.cleanTile(Center);
        const TilePtr t = fill({ Ground });
        t->addThing(c.creature, -1);
        EXPECT_EQ(t->isWalkable(), c.walkable) << c.name;
        EXPECT_TRUE(t->isWalkable(true)) << c.name;
    }
}

TEST_F(TileTest, ClickAndShoot)
{
    EXPECT_TRUE(fill({ Ground, Coin })->isClickable());
    g_map.cleanTile(Center);
    fill({ Ground })->addThing(item(Dust), 0);
    EXPECT_FALSE(tile()->isClickable()); // an ignore-look thing before the ground
    g_map.cleanTile(Center);
    EXPECT_FALSE(fill({ Coin })->isClickable());

    const TilePtr target = g_map.createTile(Center.translated(3, 0));
    const Position shooter = Center;
    EXPECT_TRUE(target->canShoot(shooter, 3));
    EXPECT_FALSE(target->canShoot(shooter, 2));
    EXPECT_TRUE(target->canShoot(shooter, 0)); // no distance limit
    g_map.addThing(item(Rock), Center.translated(2, 0));
    EXPECT_FALSE(target->canShoot(shooter, 0));
}

TEST_F(TileTest, SelectionMarksTheSelectedThingAndFollowsChanges)
{
    const TilePtr t = fill({ Ground, Coin });
    t->select(TileSelectNoFilter);
    EXPECT_TRUE(t->isSelected());
    const ThingPtr coin = t->getThing(1);
    EXPECT_TRUE(coin->isMarked());
    t->addThing(item(Lamp), -1);
    EXPECT_FALSE(coin->isMarked());
    EXPECT_TRUE(t->getThing(1)->isMarked());
    EXPECT_EQ(t->getThing(1)->getId(), Lamp);
    t->unselect();
    EXPECT_FALSE(t->getThing(1)->isMarked());
    EXPECT_FALSE(t->isSelected());
}

TEST_F(TileTest, CleaningLeavesTheSameTileWithAndWithoutTileEvents)
{
    // Without tile events the stack goes at once; with them, thing by thing.
    // Both end alike: every thing unplaced and unmarked, a creature told it
    // disappeared, the flags, elevation and selection of an empty tile.
    for (const bool events : { true, false }) {
        g_game.enableTileThingLuaCallback(events);
        g_map.cleanTile(Center);
        const TilePtr t = fill({ Ground, Table, Table, Lamp, Coin });
        const auto monster = creature(1);
        t->addThing(monster, -1);
        g_dispatcher.poll();
        t->select(TileSelectNoFilter);
        ASSERT_TRUE(std::ranges::any_of(t->getThings(), [](const ThingPtr& thing) { return thing->isMarked(); })) << events;
        const std::vector<ThingPtr> things = t->getThings();
        t->clean();
        EXPECT_TRUE(t->isEmpty()) << events;
        EXPECT_EQ(t->getFlags(), 0u) << events;
        EXPECT_EQ(t->getDrawElevation(), 0) << events;
        EXPECT_FALSE(t->hasElevation()) << events;
        EXPECT_FALSE(t->getTopCreature(false)) << events;
        for (const ThingPtr& thing : things) {
            EXPECT_EQ(thing->getStackPos(), -1) << events << " " << thing->getId();
            EXPECT_FALSE(thing->isMarked()) << events << " " << thing->getId();
        }
        EXPECT_FALSE(monster->isRemoved()) << events;
        g_dispatcher.poll();
        EXPECT_TRUE(monster->isRemoved()) << events;
        // The tile fills again from an empty stack.
        t->addThing(item(Coin), -1);
        EXPECT_EQ(stack(t), "104") << events;
        EXPECT_EQ(t->getThing(0)->getStackPos(), 0) << events;
        EXPECT_TRUE(t->hasFlag(TileHasCommonItem)) << events;
        t->unselect();
    }
}

TEST_F(TileTest, TextAndTimerRegisterWithTheGameViewOnceAfterTheBeat)
{
    struct View : QuietMapView
    {
        void addOverlayTile(const TilePtr&) override { log += "+"; }
        void removeOverlayTile(const TilePtr&) override { log += "-"; }
        std::string log;
    } view;
    g_map.setGameMapView(&view);
    const TilePtr t = tile();
    t->setText("hello", Color::red);
    t->setText("again", Color::red);
    t->setTimer(300000, Color::white);
    EXPECT_EQ(t->getText(), "again");
    EXPECT_EQ(view.log, "");
    m_clock.advance(g_game.getServerBeat() + 1);
    g_dispatcher.poll();
    EXPECT_EQ(view.log, "++");

    m_clock.advance(1000);
    EXPECT_EQ(t->getTimer(), 300000 - 1000 - g_game.getServerBeat() - 1);
    t->setTimer(300001, Color::white);
    EXPECT_GT(t->getTimer(), 298000);
    m_clock.advance(400000);
    EXPECT_EQ(t->getTimer(), 0);

    t->clean();
    EXPECT_EQ(t->getText(), "again"); // the text object stays
    m_clock.advance(g_game.getServerBeat() + 1);
    g_dispatcher.poll();
    EXPECT_EQ(view.log, "++-");
    g_map.setGameMapView(nullptr);
}

TEST_F(TileTest, EffectsQueueOutsideTheStack)
{
    g_app.optimize(false);
    g_app.forceEffectOptimization(false);
    const TilePtr t = fill({ Ground });
    t->addThing(effect(2), -1);
    t->addThing(effect(1), -1);
    t->addThing(effect(2), -1); // the same id, just started: dropped
    EXPECT_EQ(t->getThingCount(), 1);
    ASSERT_EQ(t->getEffects().size(), 2u);
    EXPECT_EQ(t->getEffects()[0]->getId(), 2u);
    EXPECT_EQ(t->getEffects()[1]->getId(), 1u); // top effects go last
    EXPECT_EQ(t->findEffect(1), t->getEffects()[1]);
    EXPECT_TRUE(t->removeThing(t->getEffects()[0]));
    EXPECT_EQ(t->getEffects().size(), 1u);
    g_app.optimize(true);
    g_app.forceEffectOptimization(true);
}
