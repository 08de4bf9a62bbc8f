#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <client/game/records/luaforgerecords.h>
#include <client/game/records/luaimbuementrecords.h>
#include <client/game/records/luatraderecords.h>
#include <client/game/session/game.h>

#include "luarecordtest.h"

// What the handlers of the game's events receive: each argument one Lua
// value, lists as arrays from 1, maps as keyed tables, tuples as positional
// arrays, records as their tables.
class EventArgumentTest : public LuaRecordTest
{
protected:
    void SetUp() override
    {
        LuaRecordTest::SetUp();
        run(R"(
            g_game = {}
            received = {}
            setmetatable(g_game, { __index = function(_, field)
                return function(...) received[field] = serArgs(...) end
            end })
            function serArgs(...)
                local parts = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    parts[i] = type(v) == 'userdata' and v:getClassName() or canon(v)
                end
                return select('#', ...) .. '|' .. table.concat(parts, ',')
            end
        )");
    }

    std::string received(const std::string& field) { return eval("return received." + field + " or 'not called'"); }
};

TEST_F(EventArgumentTest, ContainersOfTheServerMessages)
{
    Game::raise("onMarketEnter", std::vector<std::vector<uint16_t>>{ { 3031, 1, 65535 }, { 3043, 7 } }, std::vector<std::vector<uint16_t>>());
    EXPECT_EQ(received("onMarketEnter"), "2|{[1]={[1]=3031,[2]=1,[3]=65535},[2]={[1]=3043,[2]=7}},{}");

    Game::raise("onMarketDetail", std::unordered_map<int32_t, std::string>{ { -1, "none" }, { 3, "armor" } },
                std::vector<std::vector<uint64_t>>{ { 4294967295ull, 5000000000ull } });
    EXPECT_EQ(received("onMarketDetail"), "2|{[-1]=\"none\",[3]=\"armor\"},{[1]={[1]=4294967295,[2]=5000000000}}");

    Imbuement imbuement;
    imbuement.id = 3;
    std::unordered_map<int32_t, std::tuple<Imbuement, uint32_t, uint32_t>> slots;
    slots[1] = { imbuement, 4294967295u, 60 };
    Game::raise("onImbuementItem", slots);
    EXPECT_EQ(received("onImbuementItem"), "1|{[1]={[1]={cost=0,description=\"\",duration=0,group=\"\",id=3,imageId=0,name=\"\",premiumOnly=false,"
                                           "protectionCost=0,sources={},successRate=0},[2]=4294967295,[3]=60}}");

    // Items are their objects; an empty pointer is nil, leaving its neighbours in place.
    const ItemPtr item = makeRecordItem();
    Game::raise("onItemInfo", std::vector<std::tuple<ItemPtr, std::string>>{ { item, "a coin" }, { nullptr, "nothing" } },
                std::vector<ItemPtr>{ nullptr, item });
    EXPECT_EQ(received("onItemInfo"), "2|{[1]={[1]=Item,[2]=\"a coin\"},[2]={[2]=\"nothing\"}},{[2]=Item}");

    Game::raise("onRewardHistory", std::vector<std::tuple<uint32_t, bool, std::string, uint16_t>>{ { 4294967295u, true, "x", 7 } });
    EXPECT_EQ(received("onRewardHistory"), "1|{[1]={[1]=4294967295,[2]=true,[3]=\"x\",[4]=7}}");

    Game::raise("onDestinyWheel", std::vector<WheelGem>{ { 1, 0, 0, 0, 0, 0, 0 }, {}, {} }, std::map<uint8_t, uint8_t>{ { 0, 3 }, { 255, 4 } });
    EXPECT_EQ(received("onDestinyWheel"),
              "2|{[1]={gemDomain=0,gemID=1,gemType=0,lesserBonus=0,locked=0,regularBonus=0,supremeBonus=0},[2]={gemDomain=0,gemID=0,gemType=0,"
              "lesserBonus=0,locked=0,regularBonus=0,supremeBonus=0},[3]={gemDomain=0,gemID=0,gemType=0,lesserBonus=0,locked=0,regularBonus=0,"
              "supremeBonus=0}},{[0]=3,[255]=4}");

    Game::raise("onBountyTaskData", std::map<std::string, uint32_t>{ { "b", 4294967295u }, { "a", 1 } }, std::vector<std::map<std::string, uint32_t>>());
    EXPECT_EQ(received("onBountyTaskData"), "2|{a=1,b=4294967295},{}");
}

TEST_F(EventArgumentTest, LocalPlayerEventsAndTheNpcChatWindow)
{
    auto player = makeCreature("player");
    run(R"(
        player.onCombatAbsorbValuesChange = function(...) received.absorb = serArgs(...) end
        player.onForgeBonusesChange = function(...) received.forge = serArgs(...) end
        player.onImbuementsChange = function(...) received.imbuements = serArgs(...) end
        player.onExperienceRateChange = function(...) received.rate = serArgs(...) end
    )");

    player->callLuaField("onCombatAbsorbValuesChange", std::map<uint8_t, double>());
    EXPECT_EQ(received("absorb"), "2|ScriptCreature,{}");
    player->callLuaField("onCombatAbsorbValuesChange", std::map<uint8_t, double>{ { 0, 0.5 }, { 1, 0.25 }, { 200, -1.5 } });
    EXPECT_EQ(received("absorb"), "2|ScriptCreature,{[0]=0.5,[1]=0.25,[200]=-1.5}");
    player->callLuaField("onForgeBonusesChange", 1.5, 2.0, 0.125);
    EXPECT_EQ(received("forge"), "4|ScriptCreature,1.5,2,0.125");
    player->callLuaField("onImbuementsChange", 1.0, 2.0, 3.0, 4.0, 5.5);
    EXPECT_EQ(received("imbuements"), "6|ScriptCreature,1,2,3,4,5.5");
    player->callLuaField("onExperienceRateChange", uint8_t(4), uint16_t(150));
    EXPECT_EQ(received("rate"), "3|ScriptCreature,4,150");
    player->callLuaField("onExperienceRateChange", uint8_t(200), uint16_t(65535));
    EXPECT_EQ(received("rate"), "3|ScriptCreature,200,65535");

    NpcChatWindow window{ { 4294967295u }, { { 255, std::string("a\0b", 3) }, { 1, "" } } };
    Game::raise("onNpcChatWindow", window);
    EXPECT_EQ(received("onNpcChatWindow"), "1|{buttons={[1]={id=255,text=\"a\\0b\"},[2]={id=1,text=\"\"}},npcIds={[1]=4294967295}}");
    Game::raise("onNpcChatWindow", NpcChatWindow());
    EXPECT_EQ(received("onNpcChatWindow"), "1|{buttons={},npcIds={}}");
}
