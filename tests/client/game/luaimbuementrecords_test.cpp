#include <gtest/gtest.h>

#include <client/game/records/luaimbuementrecords.h>

#include "luarecordtest.h"

using LuaImbuementRecordTest = LuaRecordTest;

TEST_F(LuaImbuementRecordTest, ImbuementsWithTheirSourcesAndAnEmptyItemAsNil)
{
    Imbuement imbuement{ 4000000000u, "Powerful Strike", "crits", "Strike", 12, 72000, true, {}, 4294967295u, 100, 10000 };
    const std::string form = "{'id', 'name', 'description', 'group', 'imageId', 'duration', 'premiumOnly', 'sources', 'cost', 'successRate', 'protectionCost'}";
    EXPECT_EQ(pushed(imbuement, form),
              "{cost=4294967295,description=\"crits\",duration=72000,group=\"Strike\",id=4000000000,imageId=12,name=\"Powerful Strike\","
              "premiumOnly=true,protectionCost=10000,sources={},successRate=100}");

    imbuement.sources = { { makeRecordItem(), "protective charm" }, { nullptr, "none left" } };
    luavalue_push(imbuement);
    g_lua.setGlobal("value");
    EXPECT_EQ(eval("return canon(value.sources, nil)"), "{[1]={description=\"protective charm\",item=Item},[2]={description=\"none left\"}}");
    EXPECT_EQ(eval("return canon(value.sources[2], {'item', 'description'})"), "{description=\"none left\",item=<absent>}");
}

TEST_F(LuaImbuementRecordTest, TrackerSlotsSitAtTheirIdPlusOne)
{
    ImbuementTrackerItem tracked;
    tracked.slot = 1;
    tracked.totalSlots = 3;
    tracked.item = makeRecordItem();
    tracked.slots = { { 1, { "Vampirism", 7, 4000000000u, true } } };
    EXPECT_EQ(pushed(tracked, "{'slot', 'totalSlots', 'item', 'slots'}"),
              "{item=Item,slot=1,slots={[2]={duration=4000000000,iconId=7,id=1,name=\"Vampirism\",state=true}},totalSlots=3}");

    tracked.item.reset();
    tracked.slots = { { 0, { "a", 1, 2, false } }, { 1, { "b", 3, 4, true } }, { 2, { "c", 5, 6, false } } };
    EXPECT_EQ(pushed(tracked, "{'slot', 'totalSlots', 'item', 'slots'}"),
              "{item=<absent>,slot=1,slots={[1]={duration=2,iconId=1,id=0,name=\"a\",state=false},[2]={duration=4,iconId=3,id=1,name=\"b\",state=true},"
              "[3]={duration=6,iconId=5,id=2,name=\"c\",state=false}},totalSlots=3}");
}

TEST_F(LuaImbuementRecordTest, BlessingsDialog)
{
    BlessDialogData dialog{ 8, { { 1, 2, 3 }, { 65535, 0, 1 } }, 1, 30, 100, 200, 10, 20, 30, 4, 5, { { 4294967295u, 2, "blessed" } } };
    EXPECT_EQ(pushed(dialog, "{'totalBless', 'blesses', 'premium', 'promotion', 'pvpMinXpLoss', 'pvpMaxXpLoss', 'pveExpLoss', "
                             "'equipPvpLoss', 'equipPveLoss', 'skull', 'aol', 'logs'}"),
              "{aol=5,blesses={[1]={blessBitwise=1,playerBlessCount=2,store=3},[2]={blessBitwise=65535,playerBlessCount=0,store=1}},"
              "equipPveLoss=30,equipPvpLoss=20,logs={[1]={colorMessage=2,historyMessage=\"blessed\",timestamp=4294967295}},premium=1,"
              "promotion=30,pveExpLoss=10,pvpMaxXpLoss=200,pvpMinXpLoss=100,skull=4,totalBless=8}");
    // Unset fields are 0, empty lists empty tables.
    EXPECT_EQ(pushed(BlessDialogData()), "{aol=0,blesses={},equipPveLoss=0,equipPvpLoss=0,logs={},premium=0,promotion=0,pveExpLoss=0,"
                                         "pvpMaxXpLoss=0,pvpMinXpLoss=0,skull=0,totalBless=0}");
}

TEST_F(LuaImbuementRecordTest, UnjustifiedPointsAndBackLeniently)
{
    const UnjustifiedPoints points{ 1, 2, 3, 4, 5, 6, 255 };
    EXPECT_EQ(pushed(points), "{killsDay=1,killsDayRemaining=2,killsMonth=5,killsMonthRemaining=6,killsWeek=3,killsWeekRemaining=4,skullTime=255}");
    UnjustifiedPoints back;
    ASSERT_TRUE(read("value", back));
    EXPECT_EQ(back, points);

    ASSERT_TRUE(read("{killsDay = 300}", back));
    EXPECT_EQ(back, (UnjustifiedPoints{ 44, 0, 0, 0, 0, 0, 0 }));
    ASSERT_TRUE(read("{killsDay = '7', killsDayRemaining = {}, killsWeek = true, killsWeekRemaining = -1, killsMonth = 2.99, "
                     "killsMonthRemaining = print, skullTime = 'soon'}", back));
    EXPECT_EQ(back, (UnjustifiedPoints{ 7, 0, 0, 255, 2, 0, 0 }));
    EXPECT_FALSE(read("7", back));
    EXPECT_EQ(back, (UnjustifiedPoints{ 7, 0, 0, 255, 2, 0, 0 }));
}
