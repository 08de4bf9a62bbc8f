#include <gtest/gtest.h>

#include <client/base/direction.h>
#include <client/game/paperdoll.h>
#include <client/game/paperdollmanager.h>

#include "creaturetypes.h"
#include "framework/core/fakeclock.h"
#include "framework/luaengine/luacalltestsupport.h"

using datfixture::Bytes;

TEST(Paperdoll, AddonsColoursAndFactors)
{
    Paperdoll doll;
    doll.setAddons(3);
    EXPECT_EQ(doll.hasAddon(1), 1u);
    EXPECT_EQ(doll.hasAddon(3), 1u);
    EXPECT_EQ(doll.hasAddon(4), 0u);
    EXPECT_EQ(doll.hasAddon(5), 0u);
    doll.removeAddon(1);
    EXPECT_EQ(doll.getAddons(), 2u);
    doll.setAddon(8);
    EXPECT_EQ(doll.getAddons(), 10u);

    doll.setColor(94);
    for (const uint8_t color : { doll.getHeadColor(), doll.getBodyColor(), doll.getLegsColor(), doll.getFeetColor() })
        EXPECT_EQ(color, 94);
    Outfit outfit;
    outfit.setHead(1);
    outfit.setBody(2);
    outfit.setLegs(3);
    outfit.setFeet(4);
    doll.setColorByOutfit(outfit);
    EXPECT_EQ(doll.getHeadColor(), 1);
    EXPECT_EQ(doll.getBodyColor(), 2);
    EXPECT_EQ(doll.getLegsColor(), 3);
    EXPECT_EQ(doll.getFeetColor(), 4);

    // Percent factors truncate; what does not fit 8 bits saturates.
    const std::pair<float, float> factors[] = { { 1.5f, 1.5f }, { 0.333f, 0.33f }, { 3.0f, 2.55f }, { -1.0f, 0.0f }, { NAN, 0.0f } };
    for (const auto& [given, kept] : factors) {
        doll.setSpeed(given);
        doll.setOpacity(given);
        EXPECT_FLOAT_EQ(doll.getSpeed(), kept) << given;
        EXPECT_FLOAT_EQ(doll.getOpacity(), kept) << given;
    }

    // The size factor scales the draw's pixel sizes: it stays a number that
    // converts to them (a script's 0/0 or 1e30 once reached the conversion).
    const std::pair<float, float> sizes[] = { { 2.5f, 2.5f }, { NAN, 2.5f }, { INFINITY, 16.0f }, { 1e30f, 16.0f }, { -INFINITY, 0.01f }, { -1.0f, 0.01f } };
    for (const auto& [given, kept] : sizes) {
        doll.setSizeFactor(given);
        EXPECT_FLOAT_EQ(doll.getSizeFactor(), kept) << given;
    }
}

TEST(Paperdoll, DirectionTablesAndReset)
{
    Paperdoll doll;
    doll.setOffset(5, -6);
    doll.setMountOffset(7, 8);
    doll.setDirOffset(Bsq::West, -1, 2, false);
    doll.setMountOnTopByDir(Bsq::North, false);
    EXPECT_EQ(doll.getEntry(Bsq::South, false).offset, Point(5, -6));
    EXPECT_EQ(doll.getEntry(Bsq::South, true).offset, Point(7, 8));
    EXPECT_EQ(doll.getEntry(Bsq::West, false).offset, Point(-1, 2));
    EXPECT_FALSE(doll.getEntry(Bsq::West, false).onTop);
    EXPECT_FALSE(doll.getEntry(Bsq::North, true).onTop);
    EXPECT_TRUE(doll.getEntry(Bsq::North, false).onTop);
    // Diagonals read the entry of their side.
    EXPECT_EQ(doll.getEntry(Bsq::NorthWest, false).offset, Point(-1, 2));

    // Directions the tables do not hold change nothing.
    {
        LogCapture log;
        for (const uint8_t direction : { 4, 7, 8, 255 }) {
            doll.setDirOffset(direction, 9, 9, false);
            doll.setOnTopByDir(direction, false);
            doll.setMountDirOffset(direction, 9, 9, false);
            doll.setMountOnTopByDir(direction, false);
        }
        EXPECT_EQ(log.count("invalid direction"), 16);
    }
    for (uint8_t direction = 0; direction < 4; ++direction)
        EXPECT_NE(doll.getEntry(direction, false).offset, Point(9, 9)) << int(direction);

    doll.setPriority(4);
    doll.setColor(7);
    doll.setSpeed(2.0f);
    doll.setOnlyAddon(true);
    doll.setCanDrawOnUI(false);
    doll.setAddons(6);
    doll.setSizeFactor(2.0f);
    doll.setShowOnMount(false);
    doll.reset();
    for (const bool mounted : { false, true })
        for (uint8_t direction = 0; direction < 4; ++direction) {
            EXPECT_TRUE(doll.getEntry(direction, mounted).onTop);
            EXPECT_EQ(doll.getEntry(direction, mounted).offset, Point(0, 0));
        }
    EXPECT_FALSE(doll.isOnlyAddon());
    EXPECT_TRUE(doll.canDrawOnUI());
    EXPECT_EQ(doll.getAddons(), 0u);
    EXPECT_FLOAT_EQ(doll.getSizeFactor(), 1.0f);
    // What reset leaves alone.
    EXPECT_EQ(doll.getPriority(), 4);
    EXPECT_EQ(doll.getHeadColor(), 7);
    EXPECT_FLOAT_EQ(doll.getSpeed(), 2.0f);
    EXPECT_FALSE(doll.isShownOnMount());
}

TEST(Paperdoll, TheDirectionIsKeptReducedToFour)
{
    Paperdoll doll;
    const std::pair<uint8_t, uint8_t> cases[] = {
        { Bsq::North, Bsq::North }, { Bsq::West, Bsq::West }, { Bsq::NorthEast, Bsq::East }, { Bsq::SouthEast, Bsq::East },
        { Bsq::SouthWest, Bsq::West }, { Bsq::NorthWest, Bsq::West }, { 8, Bsq::South }, { 255, Bsq::South },
    };
    for (const auto& [given, kept] : cases) {
        doll.setDirection(given);
        EXPECT_EQ(doll.getDirection(), kept) << int(given);
    }
}

class PaperdollScriptTest : public LuaCallTest
{
protected:
    void SetUp() override
    {
        LuaCallTest::SetUp();
        g_lua.registerClass("Paperdoll");
    }
};

TEST_F(PaperdollScriptTest, ACloneHasItsOwnCopyOfTheScriptFields)
{
    auto doll = std::make_shared<Paperdoll>();
    doll->setPriority(3);
    doll->setAddons(5);
    doll->setDirOffset(Bsq::East, 4, 4, false);
    g_lua.pushObject(doll);
    g_lua.setGlobal("doll");
    run("doll.tag = 'first' doll.onAttach = function() end");
    doll->callLuaField("onDetach");  // recorded as missing

    auto copy = doll->clone();
    EXPECT_EQ(copy->getPriority(), 3);
    EXPECT_EQ(copy->getAddons(), 5u);
    EXPECT_FALSE(copy->getEntry(Bsq::East, false).onTop);
    ASSERT_NE(copy->getFieldsTableRef(), -1);
    EXPECT_NE(copy->getFieldsTableRef(), doll->getFieldsTableRef());
    g_lua.pushObject(copy);
    g_lua.setGlobal("copy");
    EXPECT_EQ(global("copy.tag"), "first");
    EXPECT_EQ(global("type(copy.onAttach)"), "function");

    // Each table lives on when the other object goes.
    run("copy.tag = 'second'");
    EXPECT_EQ(global("doll.tag"), "first");
    run("doll = nil collectgarbage()");
    doll.reset();
    EXPECT_EQ(global("copy.tag"), "second");
}

TEST_F(PaperdollScriptTest, TheRegistryHandsOutItsOwnObjectsAndNamesEachError)
{
    const creaturetypes::Scope types(std::vector<creaturetypes::Look>(2));
    PaperdollManager manager;
    LogCapture log;
    const auto doll = manager.registerPaperdoll(5, 2);
    ASSERT_TRUE(doll);
    EXPECT_EQ(doll->getId(), 5);
    EXPECT_FALSE(manager.registerPaperdoll(5, 1));
    EXPECT_EQ(manager.getById(5), doll);
    EXPECT_EQ(doll->getThingType(), g_things.rawGetThingType(2, ThingCategoryCreature));

    // A look past the creature types is refused each time it is asked for.
    ASSERT_TRUE(manager.registerPaperdoll(6, 3));
    EXPECT_FALSE(manager.getById(6));
    EXPECT_FALSE(manager.getById(6));
    EXPECT_FALSE(manager.getById(7));
    // Without a look there is nothing to resolve.
    ASSERT_TRUE(manager.registerPaperdoll(8, 0));
    EXPECT_TRUE(manager.getById(8));
    manager.remove(5);
    EXPECT_FALSE(manager.getById(5));

    EXPECT_EQ(log.count("PaperdollManager::register(5, 1): has already been registered."), 1);
    EXPECT_EQ(log.count("PaperdollManager::getById(6): invalid thing with id 3."), 2);
    EXPECT_EQ(log.count("PaperdollManager::getById(7): not found."), 1);
    EXPECT_EQ(log.count("PaperdollManager::getById(5): not found."), 1);
    manager.clear();
    EXPECT_FALSE(manager.getById(8));
}

TEST_F(PaperdollScriptTest, ALookResolvedBeforeTheThingDataIsLoadedAgainIsTheNewOne)
{
    PaperdollManager manager;
    datfixture::FrameGroup fourPhases;
    fourPhases.phases = 4;
    PaperdollPtr doll;
    {
        const creaturetypes::Scope first(std::vector<creaturetypes::Look>{ {}, { Bytes(), fourPhases } });
        ASSERT_TRUE(manager.registerPaperdoll(5, 2));
        doll = manager.getById(5);
        ASSERT_TRUE(doll && doll->getThingType());
    }
    // The types the doll was resolved against are gone; the next load has
    // others, and fewer of them later.
    {
        const creaturetypes::Scope second(std::vector<creaturetypes::Look>(3));
        ASSERT_EQ(doll->getThingType(), g_things.rawGetThingType(2, ThingCategoryCreature));
        EXPECT_EQ(doll->getCurrentAnimationPhase(), 0);
    }
    const creaturetypes::Scope third(std::vector<creaturetypes::Look>(1));
    EXPECT_FALSE(doll->getThingType());
    EXPECT_EQ(doll->getCurrentAnimationPhase(), 0);
}

TEST(Paperdoll, AnimationPhasesFollowTheClockAndTheSpeed)
{
    FakeClock clock;
    datfixture::FrameGroup fourPhases;
    fourPhases.phases = 4;
    // Creature 1 animates always with no phase timing (version 1098 stores
    // the timing; a group of one phase has none); creature 2 has a timed group.
    datfixture::FrameGroup still;
    const creaturetypes::Scope types({ { Bytes().u8(ThingAttrAnimateAlways), still }, { Bytes(), fourPhases } });

    Paperdoll doll;
    EXPECT_EQ(doll.getCurrentAnimationPhase(), 0);  // no look
    doll.setThingId(2);
    doll.resolveThingType();
    // Four phases of 100 ms each, twice as fast.
    doll.setSpeed(2.0f);
    clock.advance(125);
    EXPECT_EQ(doll.getCurrentAnimationPhase(), 2);
    doll.setSpeed(0.0f);
    EXPECT_EQ(doll.getCurrentAnimationPhase(), doll.getCurrentAnimationPhase());
}
