#include <gtest/gtest.h>

#include <client/things/thingtypemanager.h>

#include "datfixture.h"
#include "support/lastlogmessage.h"
#include "thingtypemanagertest.h"

using datfixture::Bytes;
using datfixture::Format;
using testsupport::lastLogMessage;

TEST(ThingTypeManager, UnknownRaceAnswersTheEmptyRecord)
{
    for (const uint32_t id : { 0u, 1u, 4294967295u }) {
        const RaceType& race = g_things.getRaceData(id);
        EXPECT_EQ(&race, &ThingTypeManager::emptyRace());
        EXPECT_EQ(race.raceId, 0u);
        EXPECT_TRUE(race.name.empty());
        EXPECT_FALSE(race.hasCategory);
        EXPECT_FALSE(race.boss);
        // A default look: shows nothing, four white colours.
        EXPECT_EQ(race.outfit.getCategory(), 4);
        EXPECT_EQ(race.outfit.getId(), 0);
        for (const Color& color : { race.outfit.getHeadColor(), race.outfit.getBodyColor(),
                                    race.outfit.getLegsColor(), race.outfit.getFeetColor() })
            EXPECT_EQ(color, Color::white);
    }
}

TEST(ThingTypeManager, RacesAreFoundByCaseSensitiveName)
{
    struct Races : ThingTypeManager
    {
        Races() { m_races = { { 1, 0, "Dragon", {}, false, false }, { 2, 0, "Dragon Lord", {}, false, true }, { 3, 0, "Rat", {}, false, false } }; }
    } manager;
    EXPECT_TRUE(manager.getRacesByName("dragon").empty());
    ASSERT_EQ(manager.getRacesByName("Dragon").size(), 2u);
    EXPECT_EQ(manager.getRacesByName("Dragon")[1].raceId, 2u);
    EXPECT_EQ(manager.getRacesByName("").size(), 3u);
    EXPECT_EQ(manager.getRaceData(3).name, "Rat");
}

namespace
{
    // Items 100 to 102 (ground, container and a named marketable item: raw
    // code 34 is market data in this version band),
    // creature 1, effect 1, missile 1 for client version 1098.
    std::string smallDat(const Format& format)
    {
        Bytes dat;
        dat.header(0x4a10'5c3e, 102, 1, 1, 1);
        dat.record(Bytes().u8(ThingAttrGround).u16(150), format);
        dat.record(Bytes().u8(ThingAttrContainer), format);
        dat.record(Bytes().u8(34).u16(1).u16(0).u16(0).text("market name").u16(0).u16(0).u8(ThingAttrContainer), format);
        dat.record(Bytes(), format, true);
        dat.record(Bytes(), format);
        dat.record(Bytes(), format);
        return dat.str();
    }
}

TEST_F(ThingTypeManagerTest, LoadsADatAndRaisesTheEvent)
{
    useFormat(Format{});
    writeFile("things/small.dat", smallDat(m_format));
    g_lua.runBuffer("g_things = { onLoadDat = function(file) loadedFile = file end }", "test");

    ASSERT_TRUE(g_things.loadDat("/things/small"));
    EXPECT_TRUE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getDatSignature(), 0x4a10'5c3eu);
    EXPECT_EQ(g_things.getContentRevision(), 0x5c3e);
    g_lua.getGlobal("loadedFile");
    EXPECT_EQ(g_lua.popString(), "/things/small.dat");

    const ThingTypeList& items = g_things.getThingTypes(ThingCategoryItem);
    ASSERT_EQ(items.size(), 103u);
    EXPECT_EQ(items[99], g_things.getNullThingType());
    EXPECT_TRUE(items[100]->isGround());
    EXPECT_EQ(items[100]->getGroundSpeed(), 150);
    EXPECT_EQ(items[101]->getId(), 101);
    EXPECT_EQ(g_things.getThingType(1, ThingCategoryCreature)->getCategory(), ThingCategoryCreature);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryMissile).size(), 2u);

    EXPECT_TRUE(g_things.isValidDatId(102, ThingCategoryItem));
    EXPECT_FALSE(g_things.isValidDatId(103, ThingCategoryItem));
    EXPECT_FALSE(g_things.isValidDatId(0, ThingCategoryItem));
    EXPECT_FALSE(g_things.isValidDatId(1, ThingInvalidCategory));

    const ThingTypeList containers = g_things.findThingTypeByAttr(ThingAttrContainer, ThingCategoryItem);
    ASSERT_EQ(containers.size(), 2u);
    EXPECT_EQ(containers[0]->getId(), 101);
    EXPECT_EQ(containers[1]->getId(), 102);
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttrNoMoveAnimation, ThingCategoryItem).empty());
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttrContainer, ThingInvalidCategory).empty());
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttrContainer, static_cast<ThingCategory>(200)).empty());

    EXPECT_EQ(g_things.getCyclopediaItemName(102), "market name");
    EXPECT_EQ(g_things.getCyclopediaItemName(101), "");
    EXPECT_EQ(g_things.getCyclopediaItemName(500), "");
    EXPECT_EQ(lastLogMessage(), "Invalid thing type client id 500 in category 0");
    EXPECT_TRUE(g_things.getProficiencyThings().empty());
}

TEST_F(ThingTypeManagerTest, LookupsOutsideTheListsAnswerTheNullType)
{
    useFormat(Format{});
    writeFile("empty.dat", Bytes().header(7, 0, 0, 0, 0).str());
    g_lua.runBuffer("g_things = { onLoadDat = function(file) loadedFile = file end }", "test");
    ASSERT_TRUE(g_things.loadDat("empty.dat"));
    g_lua.getGlobal("loadedFile");
    EXPECT_EQ(g_lua.popString(), "empty.dat");
    for (size_t category = 0; category < ThingLastCategory; ++category)
        EXPECT_EQ(g_things.getThingTypes(static_cast<ThingCategory>(category)).size(), 1u);

    g_logger.info("marker");
    EXPECT_EQ(g_things.getThingType(0, ThingCategoryItem), g_things.getNullThingType());
    EXPECT_EQ(lastLogMessage(), "marker");
    EXPECT_EQ(g_things.getThingType(5, ThingInvalidCategory), g_things.getNullThingType());
    EXPECT_EQ(lastLogMessage(), "Invalid thing type client id 5 in category 4");
    EXPECT_EQ(g_things.rawGetThingType(9, ThingCategoryEffect), g_things.getNullThingType().get());
    EXPECT_TRUE(g_things.getNullThingType()->isNull());
    try {
        g_things.getThingTypes(ThingInvalidCategory);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "invalid thing type category 4");
    }

    // Item ids start at 100: a count of 99 reads no record but sizes the list.
    writeFile("short.dat", Bytes().header(7, 99, 0, 0, 0).str());
    ASSERT_TRUE(g_things.loadDat("short.dat"));
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 100u);
}

// The types of one load share their memory: it stays while anything, a weak
// reference included, still reaches one of them.
TEST_F(ThingTypeManagerTest, TypesHeldElsewhereOutliveTheirLists)
{
    useFormat(Format{});
    writeFile("small.dat", smallDat(m_format));
    ASSERT_TRUE(g_things.loadDat("small"));
    ThingTypePtr held = g_things.getThingType(100, ThingCategoryItem);
    const std::weak_ptr<ThingType> watched = held;
    ASSERT_TRUE(g_things.loadDat("small"));
    g_things.terminate();
    g_things.init();
    EXPECT_EQ(held->getGroundSpeed(), 150);
    held.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ThingTypeManagerTest, AFailedLoadIsLoggedAndRaisesNothing)
{
    useFormat(Format{});
    g_lua.runBuffer("g_things = { onLoadDat = function(file) loadedFile = file end }", "test");
    // A count the file cannot hold is refused before the lists are sized by it.
    writeFile("big.dat", Bytes().header(1, 65535, 0, 0, 0).str());
    EXPECT_FALSE(g_things.loadDat("big"));
    EXPECT_EQ(lastLogMessage(), "Failed to read dat 'big.dat': the thing counts exceed the file's size'");
    EXPECT_FALSE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 1u);

    const std::string whole = smallDat(m_format);
    writeFile("cut.dat", whole.substr(0, whole.size() - 3));
    EXPECT_FALSE(g_things.loadDat("cut.dat"));
    EXPECT_EQ(lastLogMessage().rfind("Failed to read dat 'cut.dat': ", 0), 0u) << lastLogMessage();
    EXPECT_FALSE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getDatSignature(), 0x4a10'5c3eu);

    EXPECT_FALSE(g_things.loadDat("missing.dat"));
    EXPECT_EQ(lastLogMessage().rfind("Failed to read dat 'missing.dat': ", 0), 0u) << lastLogMessage();
    EXPECT_EQ(g_things.getDatSignature(), 0u);
    g_lua.getGlobal("loadedFile");
    EXPECT_TRUE(g_lua.isNil());
    g_lua.pop(1);
}

TEST_F(ThingTypeManagerTest, QvmlOverridesChangeLoadedTypes)
{
    useFormat(Format{});
    writeFile("small.dat", smallDat(m_format));
    ASSERT_TRUE(g_things.loadDat("small.dat"));
    const ThingTypePtr item = g_things.getThingType(101, ThingCategoryItem);

    writeFile("overrides.qvml", "items\n  101\n    opacity: 0.25\n    image: /images/chest\n    full-ground: false\n");
    EXPECT_TRUE(g_things.loadQvml("overrides"));
    EXPECT_FLOAT_EQ(item->getOpacity(), 0.25f);
    EXPECT_EQ(item->getCustomImage(), "/images/chest");
    EXPECT_TRUE(item->isFullGround());

    const struct
    {
        const char* text;
        const char* logEnd;
    } failures[] = {
        { "items\n  101\n    opacity: 0.5\n  103\n    opacity: 1\n", "thing not found'" },
        { "items\n  99\n    opacity: 1\n", "thing not found'" },
        { "items\n  x1\n    opacity: 1\n", "failed to cast value'" },
        { "items\n  -1\n    opacity: 1\n", "failed to cast value'" },
        { "outfits\n  1\n    opacity: 1\n", "not a valid thing category'" },
        { "items\n  101\n    full-ground: maybe\n", "to type 'bool''" },
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.text);
        writeFile("bad.qvml", failure.text);
        EXPECT_FALSE(g_things.loadQvml("bad.qvml"));
        const std::string log = lastLogMessage();
        EXPECT_EQ(log.rfind("Failed to read dat qvml 'bad.qvml': ", 0), 0u) << log;
        EXPECT_TRUE(log.ends_with(failure.logEnd)) << log;
    }
    // Overrides before the failure stay applied.
    EXPECT_FLOAT_EQ(item->getOpacity(), 0.5f);
}
