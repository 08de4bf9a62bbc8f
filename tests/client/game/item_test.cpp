#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <utility>

#include <client/game/container.h>
#include <client/game/item.h>
#include <client/game/session/game.h>

#include "modeltestsupport.h"

// Things and items: the questions every thing answers, the patterns, phases,
// clocks and clones of items.
class ItemTest : public ModelTest
{
protected:
    static std::tuple<int, int, int> patterns(const ItemPtr& item) { return { item->getPatternX(), item->getPatternY(), item->getPatternZ() }; }
};

TEST_F(ItemTest, ANewThingIsOffTheMapUnmarkedAndLogsItsMissingStackPosition)
{
    const auto thing = Item::create(0);
    EXPECT_EQ(thing->getPosition(), Position(65535, 65535, 255));
    EXPECT_EQ(thing->getId(), 0u);
    EXPECT_FALSE(thing->isValid());
    EXPECT_EQ(thing->getStackPriority(), 5);
    EXPECT_FALSE(thing->isMarked());
    EXPECT_FALSE(thing->isHighlighted());
    EXPECT_FLOAT_EQ(thing->getScaleFactor(), 1.0f);
    EXPECT_EQ(thing->getSize(), Size(-1, -1));
    EXPECT_FALSE(thing->isStackable());

    // Off the map an item answers its slot, so place it on the map first.
    thing->setPosition(Position(100, 100, 7));
    LogCapture log;
    EXPECT_EQ(thing->getStackPos(), -1);
    EXPECT_EQ(log.count("got a thing with invalid stackpos"), 1);
}

TEST_F(ItemTest, IdsOutsideTheItemTypesAreStoredAsZero)
{
    for (const uint32_t id : { 0u, uint32_t{ LastItem } + 1, 70000u })
        EXPECT_EQ(Item::create(static_cast<uint16_t>(id))->getId(), 0u) << id;
    EXPECT_EQ(Item::create(LastItem)->getId(), uint32_t{ LastItem });
    auto wide = Item::create(Floor);
    wide->setId(65536 + Floor);
    EXPECT_EQ(wide->getId(), 0u) << "the id is not cut to 16 bits first";
}

TEST_F(ItemTest, ThePositionCallsThePositionChangeOnlyWhenItDiffers)
{
    const auto floor = item(Floor);
    floor->setPosition(Position(101, 202, 7));
    EXPECT_EQ(patterns(floor), std::make_tuple(1, 2, 0));
    // The same position again keeps patterns that were changed by hand.
    floor->setCount(0);
    floor->setCountOrSubType(3);
    floor->setPosition(Position(101, 202, 7));
    EXPECT_EQ(patterns(floor), std::make_tuple(1, 2, 0));
    floor->setPosition(Position(-1, -6, 7));
    EXPECT_EQ(patterns(floor), std::make_tuple(3, 2, 0)) << "negative coordinates wrap into the pattern range";
}

TEST_F(ItemTest, APositionGivenWithItsTypeChoosesThePatternsAsThePositionAlone)
{
    // A tile hands its item the type it looked up.
    const Position at(-3, 202, 6);
    for (const auto& [id, count] : { std::pair<uint16_t, uint16_t>{ Floor, 0 }, { CountedCoins, 7 }, { CountedCoins, 30 }, { Flask, 6 },
                                     { PlainStack, 7 }, { Chest, 0 } }) {
        const auto alone = item(id, count);
        alone->setPosition(at);
        const auto typed = item(id, count);
        typed->setPosition(at, *typed->getThingType());
        EXPECT_EQ(patterns(typed), patterns(alone)) << id << " " << count;
        EXPECT_EQ(typed->getPosition(), at);
    }
}

TEST_F(ItemTest, CountsChooseTheCountSprites)
{
    const std::array<std::tuple<uint16_t, int, int>, 11> cases = { {
        { 0, 0, 0 }, { 1, 0, 0 }, { 4, 3, 0 }, { 5, 0, 1 }, { 9, 0, 1 }, { 10, 1, 1 },
        { 24, 1, 1 }, { 25, 2, 1 }, { 49, 2, 1 }, { 50, 3, 1 }, { 100, 3, 1 },
    } };
    for (const auto& [count, x, y] : cases)
        EXPECT_EQ(patterns(item(CountedCoins, count)), std::make_tuple(x, y, 0)) << count;

    // Other pattern counts fall through to the position.
    const auto plain = item(PlainStack, 7);
    plain->setPosition(Position(3, 5, 7));
    EXPECT_EQ(patterns(plain), std::make_tuple(0, 0, 0));
    EXPECT_EQ(plain->getCount(), 7);
    EXPECT_EQ(item(Floor, 7)->getCount(), 1) << "a thing that does not stack counts one";
}

TEST_F(ItemTest, FluidsChooseTheirColourWithAndWithoutTheColourTable)
{
    struct Case
    {
        uint16_t fluid;
        bool table;
        int x, y;
    };
    for (const Case& c : { Case{ 2, true, 3, 1 }, Case{ 2, false, 2, 0 }, Case{ 21, true, 0, 0 }, Case{ 65535, true, 0, 0 },
                           Case{ 6, false, 2, 1 }, Case{ 18, true, 0, 0 }, Case{ 19, true, 2, 0 } }) {
        g_gameFeatures.setFeature(Bsq::GameNewFluids, c.table);
        EXPECT_EQ(patterns(item(Flask, c.fluid)), std::make_tuple(c.x, c.y, 0)) << c.fluid << " " << c.table;
    }
}

TEST_F(ItemTest, HooksFollowTheTileFlags)
{
    const Position at(10, 10, 7);
    struct Case
    {
        uint32_t flags;
        int x;
    };
    for (const Case& c : { Case{ 0, 0 }, Case{ 1u << 16, 1 }, Case{ 1u << 15, 2 }, Case{ (1u << 15) | (1u << 16), 1 } }) {
        m_map.tileFlags[at.toString()] = c.flags;
        const auto hook = item(Hook);
        hook->setPosition(at);
        EXPECT_EQ(hook->getPatternX(), c.x) << c.flags;
    }
    g_mapInterface = nullptr;
    const auto loose = item(Hook);
    loose->setPosition(Position(11, 10, 7));
    EXPECT_EQ(loose->getPatternX(), 0) << "no map, no tile";
}

TEST_F(ItemTest, StackPrioritiesAndSplashesByClientVersion)
{
    struct Case
    {
        uint16_t id;
        int priority;
    };
    for (const Case& c : { Case{ Floor, 0 }, Case{ Border, 1 }, Case{ Wall, 2 }, Case{ Roof, 3 }, Case{ Chest, 5 } })
        EXPECT_EQ(item(c.id)->getStackPriority(), c.priority) << c.id;
    g_gameFeatures.storeClientVersion(800);
    EXPECT_EQ(item(Puddle)->getStackPriority(), 0);
    g_gameFeatures.storeClientVersion(810);
    EXPECT_EQ(item(Puddle)->getStackPriority(), 5);
}

TEST_F(ItemTest, SubTypesAndStackPositionsOffTheMap)
{
    g_gameFeatures.storeClientVersion(862);
    EXPECT_EQ(item(Floor, 9)->getSubType(), 1);
    g_gameFeatures.storeClientVersion(863);
    EXPECT_EQ(item(Floor, 9)->getSubType(), 0);
    EXPECT_EQ(item(Flask, 9)->getSubType(), 9);
    EXPECT_EQ(item(Flask, 9)->getCountOrSubType(), 9);

    const auto slot = item(Chest);
    slot->setPosition(Position(65535, 64 + 3, 7));
    EXPECT_EQ(slot->getStackPos(), 7);
    EXPECT_EQ(slot->getParentContainer(), nullptr) << "no container of id 3 is open";
    slot->setPosition(Position(65535, 3, 0));
    EXPECT_EQ(slot->getParentContainer(), nullptr) << "an inventory slot has no container";
}

TEST_F(ItemTest, MarksAndHighlightsPulseOnceASecond)
{
    const auto torch = item(Torch);
    torch->setMarked(Color::red);
    EXPECT_TRUE(torch->isMarked());
    setMillis(1'000'000);
    EXPECT_FLOAT_EQ(torch->getMarkedColor().a(), 0.6f);
    setMillis(1'000'500);
    EXPECT_FLOAT_EQ(torch->getMarkedColor().a(), 0.1f);
    torch->setMarked(Color::white);
    EXPECT_FALSE(torch->isMarked());
    EXPECT_EQ(torch->getMarkedColor().rgba(), Color::white.rgba());

    torch->setHighlight(Color::green);
    setMillis(1'000'250);
    EXPECT_TRUE(torch->isHighlighted());
    EXPECT_FLOAT_EQ(torch->getHighlightColor().a(), 0.35f);
}

TEST_F(ItemTest, TheScaleGrowsOverItsDurationThenStays)
{
    const auto torch = item(Torch);
    torch->setScaleFactor(2.0f, 0);
    EXPECT_FLOAT_EQ(torch->getScaleFactor(), 2.0f);
    torch->setScaleFactor(2.0f, 1000);
    EXPECT_FLOAT_EQ(torch->getScaleFactor(), 0.0f);
    advance(500);
    EXPECT_FLOAT_EQ(torch->getScaleFactor(), 1.0f);
    advance(1500);
    EXPECT_FLOAT_EQ(torch->getScaleFactor(), 2.0f);
}

TEST_F(ItemTest, PhasesFollowTheClockOrStepOnTheirOwn)
{
    setConfig("game/render", "item-ticks-per-frame", uint16_t{ 100 });
    const auto torch = item(Torch);
    for (const auto& [at, phase] : { std::pair{ 1'000'000, 1 }, std::pair{ 1'000'099, 1 }, std::pair{ 1'000'100, 2 }, std::pair{ 1'000'200, 0 } }) {
        setMillis(at);
        EXPECT_EQ(torch->getCurrentAnimationPhase(), phase) << at;
    }
    torch->setAnimate(false);
    EXPECT_EQ(torch->getCurrentAnimationPhase(), 0);
    torch->setAnimate(true);
    EXPECT_EQ(item(Floor)->getCurrentAnimationPhase(), 0) << "one phase";

    // Stepped: one phase on per 100 ms however much later it is asked.
    torch->setAsync(false);
    EXPECT_EQ(torch->getCurrentAnimationPhase(), 1);
    EXPECT_EQ(torch->getCurrentAnimationPhase(), 1);
    advance(99);
    EXPECT_EQ(torch->getCurrentAnimationPhase(), 1);
    advance(1);
    EXPECT_EQ(torch->getCurrentAnimationPhase(), 2);
    advance(5000);
    EXPECT_EQ(torch->getCurrentAnimationPhase(), 0);

    // A setup without a frame time still answers a phase.
    setConfig("game/render", "item-ticks-per-frame", uint16_t{ 0 });
    torch->setAsync(true);
    EXPECT_LT(torch->getCurrentAnimationPhase(), 3);
}

TEST_F(ItemTest, TheDurationClockRunsOnlyWhileWorn)
{
    const auto ring = item(Chest);
    ring->setDurationTime(10);
    advance(5000);
    EXPECT_EQ(ring->getDurationTime(), 10u) << "stopped";
    ring->setDurationRunning(true);
    advance(8500);
    EXPECT_EQ(ring->getDurationTime(), 1u);
    ring->setDurationRunning(false);
    EXPECT_EQ(ring->getDurationTime(), 2u) << "a partial second counts whole";
    ring->setDurationRunning(true);
    advance(5000);
    EXPECT_EQ(ring->getDurationTime(), 0u);
    ring->setDurationRunning(false);
    EXPECT_EQ(ring->getDurationTime(), 0u) << "never below 0";
    ring->setDurationTime(3);
    ring->setDurationRunning(true);
    ring->setDurationTime(4);
    EXPECT_EQ(ring->getDurationTime(), 4u) << "setting the time while running moves the end";
}

TEST_F(ItemTest, AClonesFieldsAreItsOwnAndItsScriptTableACopy)
{
    const auto source = expose("source", item(CountedCoins, 30));
    source->setTier(3);
    source->setTooltip("tip");
    source->setMarked(Color::red);
    source->setPosition(Position(65535, 65, 2));
    run("source.note = 'a' source.onUse = function() end");

    const auto copy = expose("copy", source->clone());
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getId(), uint32_t{ CountedCoins });
    EXPECT_EQ(copy->getCountOrSubType(), 30);
    EXPECT_EQ(copy->getTier(), 3);
    EXPECT_EQ(copy->getTooltip(), "tip");
    EXPECT_TRUE(copy->isMarked());
    EXPECT_EQ(copy->getPosition(), source->getPosition());
    EXPECT_EQ(patterns(copy), patterns(source));
    EXPECT_EQ(global("copy.note"), "a");

    // The tables are apart: neither sees the other's new fields.
    run("copy.note = 'b' source.extra = 1");
    EXPECT_EQ(global("source.note"), "a");
    EXPECT_EQ(global("copy.extra"), "");
    EXPECT_NE(copy->getFieldsTableRef(), source->getFieldsTableRef());
}
