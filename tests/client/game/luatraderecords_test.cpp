#include <gtest/gtest.h>

#include <client/game/records/luatraderecords.h>

#include "luarecordtest.h"

using LuaTradeRecordTest = LuaRecordTest;

TEST_F(LuaTradeRecordTest, MarketDataAndBackLeniently)
{
    const MarketData market{ "sword", 3, 40, 0xFFFF, 2400, 2401 };
    const std::string golden = "{category=3,name=\"sword\",requiredLevel=40,restrictVocation=65535,showAs=2400,tradeAs=2401}";
    EXPECT_EQ(pushed(market), golden);

    MarketData back;
    ASSERT_TRUE(read("value", back));
    EXPECT_EQ(back, market);

    // A wrong kind in every field reads as 0 or "", a number as text, a string as a number; widths keep their low bits.
    ASSERT_TRUE(read("{category = 'x', name = 12, requiredLevel = {}, restrictVocation = '70000', showAs = true, tradeAs = 3.9}", back));
    EXPECT_EQ(back, (MarketData{ "12", 0, 0, 4464, 0, 3 }));
    EXPECT_FALSE(read("'sword'", back));
    EXPECT_EQ(back.name, "12");
}

TEST_F(LuaTradeRecordTest, NpcSaleEntriesAsAnArrayAndBackSkippingWhatIsNoTable)
{
    EXPECT_EQ(pushed(std::vector<NPCData>()), "{}");
    const std::vector<NPCData> npcs{ { "Rashid", "Carlin", 4000000000u, 12, 3, "" }, { "Asnarus", "", 0, 4294967295u, 0, "quest" } };
    EXPECT_EQ(pushed(npcs),
              "{[1]={buyPrice=12,currencyObjectTypeId=3,currencyQuestFlagDisplayName=\"\",location=\"Carlin\",name=\"Rashid\",salePrice=4000000000},"
              "[2]={buyPrice=4294967295,currencyObjectTypeId=0,currencyQuestFlagDisplayName=\"quest\",location=\"\",name=\"Asnarus\",salePrice=0}}");
    std::vector<NPCData> back;
    ASSERT_TRUE(read("value", back));
    EXPECT_EQ(back, npcs);

    ASSERT_TRUE(read("{{name = 'a'}, 5, {name = {}, location = 5, salePrice = 'cheap', buyPrice = true, currencyObjectTypeId = '4294967297', "
                     "currencyQuestFlagDisplayName = false}}", back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (NPCData{ "a", "", 0, 0, 0, "" }));
    EXPECT_EQ(back[1], (NPCData{ "", "5", 0, 0, 1, "" }));
    // The hash part is walked too; a table of no tables is an empty list, not a failure.
    ASSERT_TRUE(read("{shop = {name = 'c'}}", back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "c");
    ASSERT_TRUE(read("{1, 'two', true}", back));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(read("nil", back));
}

TEST_F(LuaTradeRecordTest, NpcChatWindow)
{
    NpcChatWindow window;
    window.npcIds = { 0x80000001u, 4294967295u };
    window.buttons = { { 255, std::string("tr\0ade", 6) }, { 0, "" } };
    EXPECT_EQ(pushed(window, "{'npcIds', 'buttons'}"),
              "{buttons={[1]={id=255,text=\"tr\\0ade\"},[2]={id=0,text=\"\"}},npcIds={[1]=2147483649,[2]=4294967295}}");
    EXPECT_EQ(pushed(NpcChatWindow(), "{'npcIds', 'buttons'}"), "{buttons={},npcIds={}}");
}
