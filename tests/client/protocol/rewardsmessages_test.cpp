#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <client/things/thingtypedetails.h>
#include <framework/stdext/time.h>

#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    // What the scripts hear of a message: g_game's events and the local
    // player's screenshots, in order.
    // The server messages as bytes, with the 64-bit numbers and the short
    // outfits (no mount) these messages carry.
    class RewardsWire : public Wire
    {
    public:
        RewardsWire& op(uint8_t opcode) { Wire::op(opcode); return *this; }
        RewardsWire& u8(uint8_t v) { Wire::u8(v); return *this; }
        RewardsWire& u16(uint16_t v) { Wire::u16(v); return *this; }
        RewardsWire& u32(uint32_t v) { Wire::u32(v); return *this; }
        RewardsWire& u64(uint64_t v) { Wire::u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); return *this; }
        RewardsWire& text(const std::string& s) { Wire::text(s); return *this; }
        RewardsWire& raw(const std::string& s) { Wire::raw(s); return *this; }
        RewardsWire& times(int count, uint8_t v)
        {
            for (int i = 0; i < count; ++i)
                u8(v);
            return *this;
        }
        // A creature look with the colours 1 to 4: a 16-bit type with
        // feature 42, addons with feature 44.
        RewardsWire& look(uint16_t type, bool wideType = false, bool addons = false)
        {
            if (wideType)
                u16(type);
            else
                u8(static_cast<uint8_t>(type));
            u8(1).u8(2).u8(3).u8(4);
            if (addons)
                u8(0);
            return *this;
        }
    };

    class RewardsMessagesTest : public WorldTest
    {
    protected:
        enum RewardsItem : uint16_t
        {
            Sword = LastItem + 1, // a weapon with market data and upgrade classes
            Shield,               // market data without a name
            LastRewardsItem = Shield
        };

        void SetUp() override
        {
            WorldTest::SetUp();
            // The world's thing types and two more items; a new session, so
            // that no creature keeps a type of the old set.
            g_game.terminate();
            g_things.init();
            FileStream stream("rewards.dat", rewardsThingData());
            g_things.readDat(stream);
            g_things.rawGetThingType(Sword, ThingCategoryItem)->editDetails().upgradeClassification = 2;
            loginRecordingWorld();
            g_dispatcher.poll();
            g_lua.bindGlobalFunction("describeThing", [](LuaInterface* lua) {
                const auto item = std::dynamic_pointer_cast<Item>(lua->popObject());
                lua->pushString(item ? fmt::format("Item#{}/{}", item->getId(), item->getCountOrSubType()) : "not an item");
                return 1;
            });
            run(R"(
                local plain = ser
                function ser(v)
                    if type(v) == 'userdata' then return describeThing(v) end
                    if type(v) == 'table' and v.type and v.head then
                        return 'look' .. v.type .. ':' .. v.head .. v.body .. v.legs .. v.feet
                    end
                    return plain(v)
                end
                setmetatable(g_game, { __index = function(_, name) return function(...) record(name .. ' ' .. serArgs(...)) end end })
            )");
            listenForScreenshots();
        }

        // Again after a session starts: it declares the player classes anew.
        void listenForScreenshots() { run("function LocalPlayer.onTakeScreenshot(self, kind) record('screenshot ' .. kind) end"); }

        void runCases(const std::vector<MessageCase>& cases)
        {
            for (const MessageCase& c : cases) {
                useFeatures(c.version, c.features, c.protocolVersion);
                events();
                // Every case may show the party analyser.
                m_clock.advance(1000);
                LogCapture log;
                const std::string heard = parseCase(c.wire);
                const std::string expected = c.events.empty() ? std::string(WorldTimeHeard) : c.events + ";" + WorldTimeHeard;
                EXPECT_EQ(heard, expected) << c.what << " at " << c.version << "\n" << log.text();
                EXPECT_EQ(log.text().find("parse message exception"), std::string::npos) << c.what << "\n" << log.text();
                if (!c.logged.empty()) {
                    EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << "\n" << log.text();
                }
            }
        }

        // 36 invested values, 1 to 36.
        static std::string invested()
        {
            RewardsWire wire;
            for (uint16_t slot = 1; slot <= 36; ++slot)
                wire.u16(slot);
            return wire.str();
        }
        // Their table as the serializer writes it, keys sorted as text.
        static std::string investedTable()
        {
            std::vector<std::string> keys;
            for (int slot = 1; slot <= 36; ++slot)
                keys.push_back(std::to_string(slot));
            std::sort(keys.begin(), keys.end());
            std::string out;
            for (const std::string& key : keys)
                out += (out.empty() ? "" : ",") + key + "=" + key;
            return "{" + out + "}";
        }

    private:
        static std::string rewardsThingData()
        {
            const auto market = [](uint16_t category, const std::string& name) {
                return datfixture::Bytes().u8(ThingAttrMarket).u16(category).u16(0).u16(0).text(name).u16(0).u16(0);
            };
            return thingData({ market(17, "sword"), market(9, "") });
        }
    };
}

TEST_F(RewardsMessagesTest, PreyStatesEndWithTheTailOfTheirVersion)
{
    const std::string look1 = "look1:1234", look2 = "look2:1234", look3 = "look3:1234";
    runCases({
        { "inactive, short tail", 1149, {}, RewardsWire().op(ServerOpcode::PreyData).u8(2).u8(1).u16(600).str(), "onPreyInactive 3|2,600,0" },
        { "inactive, wide tail above 2^31", 1150, {}, RewardsWire().op(ServerOpcode::PreyData).u8(2).u8(1).u32(3000000000u).u8(5).str(), "onPreyInactive 3|2,3000000000,5" },
        { "locked", 1100, {}, RewardsWire().op(ServerOpcode::PreyData).u8(0).u8(0).u8(1).u16(7).str(), "onPreyLocked 4|0,1,7,0" },
        { "locked", 1405, {}, RewardsWire().op(ServerOpcode::PreyData).u8(0).u8(0).u8(1).u32(7).u8(2).str(), "onPreyLocked 4|0,1,7,2" },
        { "active, short tail", 1149, {}, RewardsWire().op(ServerOpcode::PreyData).u8(1).u8(2).text("rat").look(2).u8(3).u16(500).u8(4).u16(7200).u16(60).str(),
          "onPreyActive 10|1,\"rat\"," + look2 + ",3,500,4,7200,60,0,0" },
        // The ninth argument stays 0; the byte after the wide tail is the tenth.
        { "active, wide tail", 1150, {}, RewardsWire().op(ServerOpcode::PreyData).u8(1).u8(2).text("rat").look(2).u8(3).u16(500).u8(4).u16(7200).u32(60).u8(9).str(),
          "onPreyActive 10|1,\"rat\"," + look2 + ",3,500,4,7200,60,0,9" },
        { "selection of three, index for index", 1405, { Bsq::GameLooktypeU16 },
          RewardsWire().op(ServerOpcode::PreyData).u8(0).u8(3).u8(3).text("a").look(1, true).text("b").look(2, true).text("c").look(3, true).u32(10).u8(1).str(),
          "onPreySelection 5|0,{1=\"a\",2=\"b\",3=\"c\"},{1=" + look1 + ",2=" + look2 + ",3=" + look3 + "},10,1" },
        { "empty selection", 1100, {}, RewardsWire().op(ServerOpcode::PreyData).u8(0).u8(3).u8(0).u16(10).str(), "onPreySelection 5|0,{},{},10,0" },
        { "selection with a change, addons", 1100, { Bsq::GamePlayerAddons },
          RewardsWire().op(ServerOpcode::PreyData).u8(1).u8(4).u8(7).u16(300).u8(8).u8(1).text("wolf").look(3, false, true).u16(20).str(),
          "onPreySelectionChangeMonster 8|1,{1=\"wolf\"},{1=" + look3 + "},7,300,8,20,0" },
        { "list selection", 1405, {}, RewardsWire().op(ServerOpcode::PreyData).u8(2).u8(5).u16(2).u16(35).u16(36).u32(5).u8(0).str(), "onPreyListSelection 4|2,{1=35,2=36},5,0" },
        { "empty list, tail right after the count", 1100, {}, RewardsWire().op(ServerOpcode::PreyData).u8(2).u8(5).u16(0).u16(5).str(), "onPreyListSelection 4|2,{},5,0" },
        { "wildcard selection drops four bytes", 1405, {}, RewardsWire().op(ServerOpcode::PreyData).u8(2).u8(6).u8(9).u16(999).u8(9).u16(1).u16(44).u32(5).u8(3).str(),
          "onPreyWildcardSelection 4|2,{1=44},5,3" },
        { "unknown state reads nothing more", 1405, {}, RewardsWire().op(ServerOpcode::PreyData).u8(2).u8(7).str(), "" },
    });
}

TEST_F(RewardsMessagesTest, PreyRerollsTimesAndPrices)
{
    runCases({
        { "free rerolls", 1100, {}, RewardsWire().op(ServerOpcode::PreyFreeRerolls).u8(1).u16(90).str(), "onPreyFreeRerolls 2|1,90" },
        { "free rerolls as one word", 1405, { Bsq::GamePreyRerollsAsWord }, RewardsWire().op(ServerOpcode::PreyFreeRerolls).u32(0xFFFFFFFF).str(), "" },
        { "time left", 1100, {}, RewardsWire().op(ServerOpcode::PreyTimeLeft).u8(2).u16(30).str(), "onPreyTimeLeft 2|2,30" },
        { "price alone", 1229, {}, RewardsWire().op(ServerOpcode::PreyRerollPrice).u32(5000).str(), "onPreyRerollPrice 3|5000,0,0" },
        { "price and bytes", 1230, { Bsq::GameSoulseals }, RewardsWire().op(ServerOpcode::PreyRerollPrice).u32(5000).u8(1).u8(2).str(), "onPreyRerollPrice 3|5000,1,2" },
        { "price, bytes and card prices", 1405, {}, RewardsWire().op(ServerOpcode::PreyRerollPrice).u32(3000000000u).u8(1).u8(2).u32(7).u32(8).u8(3).u8(4).str(),
          "onPreyRerollPrice 3|3000000000,1,2" },
        // The protocol version decides, not the client version.
        { "price alone by protocol version", 1250, {}, RewardsWire().op(ServerOpcode::PreyRerollPrice).u32(5000).str(), "onPreyRerollPrice 3|5000,0,0", {}, 1229 },
    });
}

TEST_F(RewardsMessagesTest, DailyRewardsTheWallAndItsHistory)
{
    const std::string twoDays = RewardsWire()
                                    .op(ServerOpcode::DailyReward)
                                    .u8(1)
                                    // free: pick two of one
                                    .u8(1).u8(2).u8(1).u16(Coin).text("coin").u32(10)
                                    // premium: a bundle of each entry type and one unknown
                                    .u8(2).u8(4).u8(1).u16(Stone).text("stone").u8(5).u8(2).u8(7).u8(3).u16(60).u8(9)
                                    .u8(0)
                                    .u8(1)
                                    .str();
    runCases({
        { "collection state", 1405, {}, RewardsWire().op(ServerOpcode::DailyRewardCollectionState).u8(3).str(), "onDailyRewardCollectionState 1|3" },
        { "wall without a message", 1405, {}, RewardsWire().op(ServerOpcode::OpenRewardWall).u8(1).u32(70000).u8(2).u8(0).u8(9).u32(80000).u16(300).u16(400).str(),
          "onOpenRewardWall 9|1,70000,2,0,\"\",300,80000,400,9" },
        { "wall with a message, no word", 1100, {}, RewardsWire().op(ServerOpcode::OpenRewardWall).u8(1).u32(5).u8(2).u8(1).text("wait").u8(0).u16(400).str(),
          "onOpenRewardWall 9|1,5,2,1,\"wait\",0,0,400,0" },
        { "wall with a message and its word", 1100, {}, RewardsWire().op(ServerOpcode::OpenRewardWall).u8(1).u32(5).u8(2).u8(3).text("wait").u8(1).u16(77).u16(400).str(),
          "onOpenRewardWall 9|1,5,2,3,\"wait\",77,0,400,0" },
        { "no days", 1100, {}, RewardsWire().op(ServerOpcode::DailyReward).u8(0).u8(1).text("bonus").u8(4).u8(3).str(),
          "onDailyReward 1|{bonuses={1={id=4,name=\"bonus\"}},days=0,freeRewards={},maxUnlockableDragons=3,premiumRewards={}}" },
        { "a day of each mode", 1405, {}, twoDays,
          "onDailyReward 1|{bonuses={},days=1,freeRewards={1={bundleItems={},itemsToSelect=2,redeemMode=1,selectableItems={1={itemId=101,name=\"coin\","
          "weight=10}}}},maxUnlockableDragons=1,premiumRewards={1={bundleItems={1={bundleType=1,count=5,itemId=102,name=\"stone\"},2={bundleType=2,"
          "count=7,itemId=0,name=\"Prey Wildcards\"},3={bundleType=3,count=0,itemId=60,name=\"XP Boost\"},4={bundleType=9,count=0,itemId=0,name=\"\"}},"
          "itemsToSelect=0,redeemMode=2,selectableItems={}}}}" },
        { "a day without rewards", 1100, {}, RewardsWire().op(ServerOpcode::DailyReward).u8(1).u8(0).u8(5).u8(0).u8(0).str(),
          "onDailyReward 1|{bonuses={},days=1,freeRewards={1={bundleItems={},itemsToSelect=0,redeemMode=0,selectableItems={}}},maxUnlockableDragons=0,"
          "premiumRewards={1={bundleItems={},itemsToSelect=0,redeemMode=5,selectableItems={}}}}" },
        { "history", 1405, {}, RewardsWire().op(ServerOpcode::RewardHistory).u8(2).u32(3000000000u).u8(2).text("daily").u16(5).u32(1).u8(0).text("").u16(0).str(),
          "onRewardHistory 1|{1={1=3000000000,2=true,3=\"daily\",4=5},2={1=1,2=false,3=\"\",4=0}}" },
        { "empty history", 1100, {}, RewardsWire().op(ServerOpcode::RewardHistory).u8(0).str(), "onRewardHistory 1|{}" },
    });
}

TEST_F(RewardsMessagesTest, AnalysersTrackersStashQuickLootAndBlessings)
{
    const std::string member = "{damage=4294967296,healing=3,highlight=1,loot=5,memberID=9,supply=6}";
    runCases({
        { "stash with its trailing word", 1409, {}, RewardsWire().op(ServerOpcode::SupplyStash).u16(2).u16(Coin).u32(3000000000u).u16(Stone).u32(1).u16(0).str(),
          "onSupplyStashEnter 1|{1={1=101,2=3000000000},2={1=102,2=1}}" },
        { "stash without it", 1410, {}, RewardsWire().op(ServerOpcode::SupplyStash).u16(1).u16(Coin).u32(4).str(), "onSupplyStashEnter 1|{1={1=101,2=4}}" },
        { "party analyser", 1405, {},
          RewardsWire().op(ServerOpcode::PartyAnalyzer).u32(1).u32(3000000000u).u8(3).u8(1).u32(9).u8(1).u64(5).u64(6).u64(4294967296ull).u64(3).u8(1).u8(1).u32(9).text("Ann").str(),
          "onPartyAnalyzer 5|1,3000000000,3,{1=" + member + "},{1={memberID=9,memberName=\"Ann\"}}" },
        { "party analyser without names", 1405, {}, RewardsWire().op(ServerOpcode::PartyAnalyzer).u32(1).u32(2).u8(3).u8(0).u8(0).str(), "onPartyAnalyzer 5|1,2,3,{},{}" },
        { "imbuement tracker with an empty middle slot", 1405, {},
          RewardsWire().op(ServerOpcode::ImbuementTracker).u8(1).u8(4).u16(Stone).u8(3).u8(1).text("Void").u16(5).u32(600).u8(1).u8(0).u8(1).text("Vamp").u16(6).u32(3000000000u).u8(0).str(),
          "onUpdateImbuementTracker 1|{1={item=Item#102/0,slot=4,slots={1={duration=600,iconId=5,id=0,name=\"Void\",state=true},"
          "3={duration=3000000000,iconId=6,id=2,name=\"Vamp\",state=false}},totalSlots=3}}" },
        { "imbuement tracker, nothing imbued", 1100, {}, RewardsWire().op(ServerOpcode::ImbuementTracker).u8(0).str(), "onUpdateImbuementTracker 1|{}" },
        { "passive data", 1405, {}, RewardsWire().op(ServerOpcode::PassiveData).u8(0).u8(0).u32(5).u32(3000000000u).u8(2).str(), "onPassiveData 3|5,3000000000,true" },
        { "passive data of kind 1: four bytes", 1405, {}, RewardsWire().op(ServerOpcode::PassiveData).u8(0).u8(1).u8(1).u8(1).str(), "" },
        { "passive data of another kind: two bytes", 1405, {}, RewardsWire().op(ServerOpcode::PassiveData).u8(0).u8(7).str(), "" },
        { "blessings", 1405, {}, RewardsWire().op(ServerOpcode::BlessDialog).u8(1).u16(2).u8(3).u8(4).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u8(1).u32(100).u8(5).text("blessed").str(),
          "onUpdateBlessDialog 1|{aol=9,blesses={1={blessBitwise=2,playerBlessCount=3,store=4}},equipPveLoss=7,equipPvpLoss=6,logs={1={colorMessage=5,"
          "historyMessage=\"blessed\",timestamp=100}},premium=1,promotion=2,pveExpLoss=5,pvpMaxXpLoss=4,pvpMinXpLoss=3,skull=8,totalBless=1}" },
        { "resting area", 1405, {}, RewardsWire().op(ServerOpcode::RestingAreaState).u8(1).u8(0).text("rest").str(), "onRestingAreaState 3|1,0,\"rest\"" },
        { "quick loot, one id", 1320, {}, RewardsWire().op(ServerOpcode::QuickLootContainers).u8(2).u8(1).u8(3).u16(Bag).str(), "onQuickLootContainers 2|true,{1={1=3,2=103,3=0}}" },
        { "quick loot, two ids", 1332, {}, RewardsWire().op(ServerOpcode::QuickLootContainers).u8(0).u8(2).u8(3).u16(Bag).u16(Coin).u8(4).u16(Bag).u16(0).str(),
          "onQuickLootContainers 2|false,{1={1=3,2=103,3=101},2={1=4,2=103,3=0}}" },
        { "impact of kind 0", 1405, {}, RewardsWire().op(ServerOpcode::ImpactTracker).u8(0).u32(3000000000u).str(), "onImpactTracker 4|0,3000000000,0,\"\"" },
        { "impact of kind 1", 1405, {}, RewardsWire().op(ServerOpcode::ImpactTracker).u8(1).u32(50).u8(4).str(), "onImpactTracker 4|1,50,4,\"\"" },
        { "impact of kind 2", 1100, {}, RewardsWire().op(ServerOpcode::ImpactTracker).u8(2).u32(50).u8(4).text("fire").str(), "onImpactTracker 4|2,50,4,\"fire\"" },
        { "supply tracker", 1405, {}, RewardsWire().op(ServerOpcode::SupplyTracker).u16(Coin).str(), "onSupplyTracker 1|101" },
        { "loot statistics", 1100, {}, RewardsWire().op(ServerOpcode::LootStats).u16(Coin).u8(5).text("coins").str(), "onLootStats 2|Item#101/5,\"coins\"" },
        { "loot statistics, wide counts", 1405, { Bsq::GameCountU16 }, RewardsWire().op(ServerOpcode::LootStats).u16(Coin).u16(300).text("coins").str(), "onLootStats 2|Item#101/300,\"coins\"" },
    });
}

TEST_F(RewardsMessagesTest, TheStashFlagIsKeptOnThePlayer)
{
    const std::pair<uint16_t, std::string> cases[] = {
        { 1219, RewardsWire().op(ServerOpcode::SupplyStashAvailable).u8(1).str() },
        { 1220, RewardsWire().op(ServerOpcode::SupplyStashAvailable).u8(0).u8(1).str() },
        { 1220, RewardsWire().op(ServerOpcode::SupplyStashAvailable).u8(2).u8(0).str() },
    };
    for (const auto& [version, wire] : cases) {
        useFeatures(version, {});
        g_game.getLocalPlayer()->setSupplyStashAvailable(false);
        EXPECT_EQ(parseCase(wire), WorldTimeHeard) << version;
        EXPECT_EQ(g_game.getLocalPlayer()->isSupplyStashAvailable(), static_cast<uint8_t>(wire[1]) != 0) << version;
    }
}

TEST_F(RewardsMessagesTest, ThePartyAnalyserIsShownAtMostOnceASecond)
{
    useFeatures(1405, {});
    const std::string analyser = RewardsWire().op(ServerOpcode::PartyAnalyzer).u32(1).u32(2).u8(3).u8(1).u32(9).u8(0).u64(1).u64(2).u64(3).u64(4).u8(1).u8(1).u32(9).text("Ann").str();
    const std::string shown = "onPartyAnalyzer 5|1,2,3,{1={damage=3,healing=4,highlight=0,loot=1,memberID=9,supply=2}},{1={memberID=9,memberName=\"Ann\"}};";
    // The clock's time since the last shown one (none: the protocol's start).
    const std::pair<int64_t, std::string> steps[] = {
        { 999, WorldTimeHeard },
        { 1, shown + WorldTimeHeard },
        { 500, WorldTimeHeard }, // read whole and dropped
        { 499, WorldTimeHeard },
        { 1, shown + WorldTimeHeard },
        { 5000, shown + WorldTimeHeard },
    };
    m_clock.set(0);
    for (const auto& [advance, expected] : steps) {
        m_clock.advance(advance);
        EXPECT_EQ(parseHeard(analyser + bytes({ 239, 1, 2 })), expected) << "after " << advance << " ms";
    }

}

// The program's own throttle reads the steady clock: a frame clock far ahead
// lets nothing through within the second.
TEST_F(RewardsMessagesTest, ThePartyAnalysersThrottleReadsTheSteadyClock)
{
    useFeatures(1405, {});
    const std::string analyser = RewardsWire().op(ServerOpcode::PartyAnalyzer).u32(1).u32(2).u8(3).u8(0).u8(0).str();
    protocol->setSteadyMillisSource(nullptr);
    // A fresh protocol last showed it at 0: once the program has run a second it shows.
    while (stdext::millis() < 1100)
        stdext::millisleep(20);
    EXPECT_EQ(parseHeard(analyser + bytes({ 239, 1, 2 })), std::string("onPartyAnalyzer 5|1,2,3,{},{};") + WorldTimeHeard);
    m_clock.advance(5000);
    EXPECT_EQ(parseHeard(analyser + bytes({ 239, 1, 2 })), WorldTimeHeard);
}

TEST_F(RewardsMessagesTest, SkippedMessagesStayInStep)
{
    const auto skip199 = RewardsWire()
                             .op(ServerOpcode::Skipped199)
                             .u16(9)
                             // kind 0 named, with its extra number; then unnamed, where the flags say nothing
                             .u32(1).u8(1).u8(0).text("a").u8(1).u8(0).u32(2).u64(3).u64(4)
                             .u32(1).u8(1).u8(0).text("").u8(1).u8(0)
                             // kind 2 with and without its two bytes
                             .u32(1).u8(1).u8(2).text("b").u32(2).u8(1).u8(5).u8(6)
                             .u32(1).u8(1).u8(2).text("b").u32(2).u8(0)
                             // kind 3 detailed and not
                             .u32(1).u8(1).u8(3).text("c").u32(2).u8(1).u8(7).u8(8).u32(3).text("d").u8(4).u64(5).u8(1).u8(9).u8(9).u8(1)
                             .u32(1).u8(1).u8(3).text("c").u32(2).u8(0).u32(3).text("d").u8(4).u64(5).u8(0)
                             // kind 4 with and without its details; an unknown kind
                             .u32(1).u8(1).u8(4).text("e").u32(2).u8(1).u8(1).u8(2).u32(3).u8(4)
                             .u32(1).u8(1).u8(4).text("e").u32(2).u8(0).u32(3)
                             .u32(1).u8(1).u8(8)
                             .str();
    runCases({
        { "counted bytes", 1405, {}, RewardsWire().op(ServerOpcode::Skipped99).u32(3).raw("abc").str(), "" },
        { "no counted bytes", 1405, {}, RewardsWire().op(ServerOpcode::Skipped99).u32(0).str(), "" },
        { "152", 1405, {}, RewardsWire().op(ServerOpcode::Skipped152).u32(1).u8(2).str(), "" },
        { "187 kind 0", 1405, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(0).u8(1).u32(2).str(), "" },
        { "187 kind 2", 1405, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(2).u16(2).u16(1).u8(1).u16(2).u8(2).u32(9).str(), "" },
        { "187 kind 3, no pairs", 1405, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(3).u16(0).u32(9).str(), "" },
        { "187 kind 4", 1405, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(4).u16(1).u8(2).u16(3).u16(4).u8(5).u32(6).str(), "" },
        { "187 kind 5", 1284, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(5).u16(1).u8(2).u16(3).u16(4).u32(6).str(), "" },
        { "187 kind 5 with its byte", 1285, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(5).u16(1).u8(2).u16(3).u16(4).u8(5).u32(6).str(), "" },
        { "187 another kind", 1405, {}, RewardsWire().op(ServerOpcode::Skipped187).u8(0).u8(9).u32(6).str(), "" },
        { "195 with its byte", 1405, {}, RewardsWire().op(ServerOpcode::Skipped195).u32(1).u8(1).u8(5).u8(6).str(), "" },
        { "195 without", 1405, {}, RewardsWire().op(ServerOpcode::Skipped195).u32(1).u8(2).u8(6).str(), "" },
        { "198", 1405, {}, RewardsWire().op(ServerOpcode::Skipped198).u32(1).times(7, 2).u32(3).u16(2).u32(4).u32(5).str(), "" },
        { "199", 1405, {}, skip199, "" },
        { "205 before items", 1280, {}, RewardsWire().op(ServerOpcode::Skipped205).u16(1).u16(Sword).u32(1).u64(2).str(), "" },
        // A classified item carries its tier; another, or an id without a type, does not.
        { "205 with items", 1281, {}, RewardsWire().op(ServerOpcode::Skipped205).u16(3).u16(Sword).u8(1).u64(2).u16(Stone).u64(3).u16(999).u64(4).str(), "" },
    });
}

TEST_F(RewardsMessagesTest, BossSlotsAndCooldowns)
{
    const std::string slotData = "{bossRace=6,bossRaceRepeat=10,inactive=0,killBonus=9,killCount=7,lootBonus=8,removePrice=3000000000}";
    runCases({
        { "slots", 1405, {},
          RewardsWire()
              .op(ServerOpcode::BosstiarySlots)
              .u32(100).u32(200).u16(3).u16(4)
              .u8(1).u32(55).u8(6).u32(7).u16(8).u8(9).u8(10).u32(3000000000u).u8(0) // a boss in slot one
              .u8(1).u32(0)  // unlocked, no boss: no data
              .u8(0).u32(66) // locked with a boss: no data either
              .u8(1).u16(1).u32(77).u8(2)
              .str(),
          "onParseBosstiarySlots 1|{boostedBossId=66,bossIdSlotOne=55,bossIdSlotTwo=0,bossesUnlocked=true,bossesUnlockedData={1={bossId=77,bossRace=2}},"
          "currentBonus=3,isSlotOneUnlocked=true,isSlotTwoUnlocked=true,isTodaySlotUnlocked=false,nextBonus=4,playerPoints=100,slotOneData=" + slotData +
              ",totalPointsNextBonus=200}" },
        { "slots, none unlocked, no count", 1100, {}, RewardsWire().op(ServerOpcode::BosstiarySlots).u32(1).u32(2).u16(3).u16(4).u8(0).u32(0).u8(0).u32(0).u8(0).u32(0).u8(0).str(),
          "onParseBosstiarySlots 1|{boostedBossId=0,bossIdSlotOne=0,bossIdSlotTwo=0,bossesUnlocked=false,bossesUnlockedData={},currentBonus=3,"
          "isSlotOneUnlocked=false,isSlotTwoUnlocked=false,isTodaySlotUnlocked=false,nextBonus=4,playerPoints=1,totalPointsNextBonus=2}" },
        { "cooldowns, one above 2^32", 1405, {}, RewardsWire().op(ServerOpcode::BossCooldown).u16(2).u32(5).u64(4294967301ull).u32(6).u64(0).str(),
          "onBossCooldown 1|{1={bossRaceId=5,cooldownTime=4294967301},2={bossRaceId=6,cooldownTime=0}}" },
        { "no cooldowns", 1100, {}, RewardsWire().op(ServerOpcode::BossCooldown).u16(0).str(), "onBossCooldown 1|{}" },
    });
}

TEST_F(RewardsMessagesTest, WeaponProficiencyAndItsMarketCategory)
{
    const std::string perks = RewardsWire().u32(3000000000u).u8(2).u8(1).u8(2).u8(3).u8(4).str();
    runCases({
        { "experience", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyExperience).u16(Sword).u32(3000000000u).u8(2).str(), "onWeaponProficiencyExperience 3|104,3000000000,true" },
        { "experience, flag off", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyExperience).u16(Sword).u32(1).u8(0).str(), "onWeaponProficiencyExperience 3|104,1,false" },
        { "a weapon with market data", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyInfo).u16(Sword).raw(perks).str(),
          "onWeaponProficiency 4|104,3000000000,{1={1=1,2=2},2={1=3,2=4}},17" },
        { "market data without a name", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyInfo).u16(Shield).u32(1).u8(0).str(), "onWeaponProficiency 4|105,1,{},32" },
        { "no market data", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyInfo).u16(Stone).u32(1).u8(0).str(), "onWeaponProficiency 4|102,1,{},32" },
        { "item id 0", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyInfo).u16(0).u32(1).u8(0).str(), "onWeaponProficiency 4|0,1,{},32" },
        { "past the item types", 1405, {}, RewardsWire().op(ServerOpcode::WeaponProficiencyInfo).u16(LastRewardsItem + 1).u32(1).u8(0).str(), "onWeaponProficiency 4|106,1,{},32" },
    });
}

TEST_F(RewardsMessagesTest, ClientEventsByType)
{
    runCases({
        { "a screenshot before typed events", 1520, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(12).str(), "screenshot 12" },
        { "type 1 below 9 is a screenshot", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(1).u8(8).str(), "screenshot 8" },
        { "type 1 from 9", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(1).u8(9).str(), "onClientEvent 2|1,9" },
        { "type 2", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(2).text("hi").str(), "onClientEvent 2|2,\"hi\"" },
        { "type 3", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(3).text("").str(), "onClientEvent 2|3,\"\"" },
        { "type 4", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(4).u16(500).str(), "onClientEvent 2|4,500" },
        { "type 5: byte first", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(5).u8(1).u16(700).str(), "onClientEvent 3|5,1,700" },
        { "type 6: word first", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(6).u16(300).u8(4).str(), "onClientEvent 3|6,300,4" },
        { "type 7", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(7).u16(301).u8(5).str(), "onClientEvent 3|7,301,5" },
        { "type 8", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(8).text("t").u8(3).str(), "onClientEvent 3|8,\"t\",3" },
        { "type 9", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(9).u16(1).text("t").u8(2).str(), "onClientEvent 4|9,1,\"t\",2" },
        { "type 10", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(10).u16(1).text("t").str(), "onClientEvent 3|10,1,\"t\"" },
        { "type 11", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(11).u16(2).str(), "onClientEvent 2|11,2" },
        { "type 12", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(12).u16(3).str(), "onClientEvent 2|12,3" },
        { "type 13", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(13).u32(3000000000u).str(), "onClientEvent 2|13,3000000000" },
        { "type 0", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(0).str(), "", "[ProtocolGame::parseClientEvent] Unknown event type 0" },
        { "type 14", 1521, {}, RewardsWire().op(ServerOpcode::ClientEvent).u8(14).str(), "", "[ProtocolGame::parseClientEvent] Unknown event type 14" },
    });
}

TEST_F(RewardsMessagesTest, TheWheelReadsItsOptionalBytesAndDropsTheRestCapped)
{
    const std::string gems = RewardsWire()
                                 .u16(3)
                                 .u16(10).u8(1).u8(2).u8(0).u8(3)               // type 0: no further grade
                                 .u16(11).u8(0).u8(1).u8(1).u8(2).u8(4)         // type 1: the regular grade
                                 .u16(12).u8(0).u8(1).u8(2).u8(2).u8(5).u8(6)   // type 2: both
                                 .u8(2).u8(1).u8(5).u8(1).u8(6)                 // a position sent twice
                                 .u8(1).u8(2).u8(7)
                                 .str();
    const std::string head = RewardsWire().u32(3000000000u).u8(1).u8(2).u8(3).u16(4).u16(5).raw(invested()).str();
    const std::string gemTable = "{1={gemDomain=2,gemID=10,gemType=0,lesserBonus=3,locked=1,regularBonus=0,supremeBonus=0},"
                                 "2={gemDomain=1,gemID=11,gemType=1,lesserBonus=2,locked=0,regularBonus=4,supremeBonus=0},"
                                 "3={gemDomain=1,gemID=12,gemType=2,lesserBonus=2,locked=0,regularBonus=5,supremeBonus=6}}";
    const std::string viewed = "onDestinyWheel 13|3000000000,1,2,3,4,5," + investedTable() + ",{1=77,2=78},{1=8},";
    const std::string tail = gemTable + ",{1=6},{2=7},0";
    struct WheelCase
    {
        uint16_t version;
        std::vector<size_t> features;
        std::string body; // the whole message
        std::string event;
        std::string dropped; // the warning's bytes; empty: no warning
    };
    const std::string scrolls = RewardsWire().u16(2).u16(77).u16(78).str();
    const std::string scrollsWithBytes = RewardsWire().u16(2).u16(77).u8(1).u16(78).u8(2).str();
    const std::string active = RewardsWire().u8(1).u16(8).str();
    const WheelCase cases[] = {
        { 1405, {}, RewardsWire().op(ServerOpcode::OpenWheelWindow).u32(70000).u8(0).str(), "onDestinyWheel 13|70000,0,0,0,0,0,{},{},{},{},{},{},0", "" },
        // Complete after the supreme upgrades.
        { 1405, {}, RewardsWire().op(ServerOpcode::OpenWheelWindow).raw(head).raw(scrolls).raw(active).raw(gems).str(), viewed + tail, "" },
        // Below 1500 a scroll is its id even when more bytes follow.
        { 1499, {}, RewardsWire().op(ServerOpcode::OpenWheelWindow).raw(head).raw(scrolls).raw(active).raw(gems).u8(10).u8(11).u8(255).str(), viewed + tail, "0a 0b ff " },
        { 1500, {}, RewardsWire().op(ServerOpcode::OpenWheelWindow).raw(head).raw(scrollsWithBytes).raw(active).raw(gems).op(ServerOpcode::WorldTime).u8(1).u8(2).str(), viewed + tail, "ef 01 02 " },
        { 1510, { Bsq::GameDefenseExtraWord, Bsq::GameSoulseals }, RewardsWire().op(ServerOpcode::OpenWheelWindow).raw(head).raw(scrollsWithBytes).u8(9).u16(9).raw(active).raw(gems).u8(4).str(), viewed + tail, "" },
    };
    for (const WheelCase& c : cases) {
        useFeatures(c.version, c.features);
        events();
        LogCapture log;
        EXPECT_EQ(parseHeard(c.body), c.event) << c.version << "\n" << log.text();
        if (c.dropped.empty()) {
            EXPECT_EQ(log.text().find("unread bytes dropped"), std::string::npos) << c.version << "\n" << log.text();
        } else {
            EXPECT_NE(log.text().find(fmt::format("{} unread bytes dropped", c.dropped.size() / 3)), std::string::npos) << c.version << "\n" << log.text();
            EXPECT_NE(log.text().find("dropped bytes: " + c.dropped + "\n"), std::string::npos) << c.version << "\n" << log.text();
        }
    }

    // A long rest is counted whole but shown only in part.
    useFeatures(1405, {});
    LogCapture log;
    EXPECT_EQ(parseHeard(RewardsWire().op(ServerOpcode::OpenWheelWindow).raw(head).raw(scrolls).raw(active).raw(gems).times(1000, 0xAB).str()), viewed + tail);
    std::string shown;
    for (int i = 0; i < 32; ++i)
        shown += "ab ";
    EXPECT_NE(log.text().find("1000 unread bytes dropped"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("dropped bytes: " + shown + "...\n"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find(shown + "ab"), std::string::npos) << log.text();
}

TEST_F(RewardsMessagesTest, ReadFailuresEndTheFrameBeforeAnyEvent)
{
    struct FailureCase
    {
        const char* what;
        uint16_t version;
        std::vector<size_t> features;
        std::string wire;
        std::string logged;
    };
    const FailureCase cases[] = {
        // A count no message could hold fails at once, with nothing reserved for it.
        { "a huge byte count", 1405, {}, RewardsWire().op(ServerOpcode::Skipped99).u32(0xFFFFFFFF).raw("ab").str(), "InputMessage eof reached" },
        { "a byte count past 16 bits", 1405, {}, RewardsWire().op(ServerOpcode::Skipped99).u32(0x10003).raw("abc").str(), "InputMessage eof reached" },
        { "a huge word count", 1405, {}, RewardsWire().op(ServerOpcode::Skipped198).u32(1).times(7, 0).u32(1).u16(0xFFFF).u32(1).str(), "InputMessage eof reached" },
        { "a loot item without a type", 1405, {}, RewardsWire().op(ServerOpcode::LootStats).u16(999).text("x").str(),
          "ProtocolGame::getItem: unable to create item with invalid id 999" },
        { "a tracked item without a type", 1405, {}, RewardsWire().op(ServerOpcode::ImbuementTracker).u8(1).u8(0).u16(0).u8(0).str(),
          "ProtocolGame::getItem: unable to create item with invalid id 0" },
        { "a prey list cut short", 1405, {}, RewardsWire().op(ServerOpcode::PreyData).u8(0).u8(5).u16(3).u16(1).str(), "InputMessage eof reached" },
        // The wheel's optional byte is read only while bytes remain; its lists are not optional.
        { "a wheel cut after its scrolls", 1510, { Bsq::GameDefenseExtraWord }, RewardsWire().op(ServerOpcode::OpenWheelWindow).u32(1).u8(1).u8(2).u8(3).u16(4).u16(5).raw(invested()).u16(1).u16(77).str(),
          "InputMessage eof reached" },
    };
    for (const FailureCase& c : cases) {
        useFeatures(c.version, c.features);
        LogCapture log;
        protocol->parseMessage(messageOf(c.wire + bytes({ 239, 1, 2 })));
        EXPECT_EQ(events(), "") << c.what;
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << "\n" << log.text();
    }
}

TEST_F(RewardsMessagesTest, TheLoopbackServerCarriesTheseMessagesAndTheExtendedOpcodes)
{
    for (const uint16_t version : { uint16_t{ 1100 }, uint16_t{ 1405 } }) {
        useTableVersion(version);
        ASSERT_TRUE(connect()) << version;
        if (g_game.getFeature(Bsq::GameChallengeOnLogin))
            server->sendChallenge(0x12345678, 9);
        ASSERT_TRUE(server->readLogin()) << version;
        listenForScreenshots();
        events();
        const auto waitHeard = [&](size_t sentinels) {
            std::string heard;
            const bool done = nettest::pollUntil([&] {
                heard += events();
                size_t found = 0;
                for (size_t at = heard.find(WorldTimeHeard); at != std::string::npos; at = heard.find(WorldTimeHeard, at + 1))
                    ++found;
                if (!heard.empty() && heard.back() != ';')
                    heard += ';';
                return found == sentinels;
            });
            EXPECT_TRUE(done) << version << ": " << heard;
            return heard;
        };
        const std::string prey = version < 1150 ? RewardsWire().op(ServerOpcode::PreyData).u8(1).u8(1).u16(30).str() : RewardsWire().op(ServerOpcode::PreyData).u8(1).u8(1).u32(30).u8(2).str();
        const std::string preyHeard = version < 1150 ? "onPreyInactive 3|1,30,0" : "onPreyInactive 3|1,30,2";

        // The server's enter-game message starts the game. No handler yet for
        // the first extended opcode; one set afterwards still hears the later ones.
        server->play({ RewardsWire().op(ServerOpcode::EnterGame).raw(prey).op(ServerOpcode::ExtendedOpcode).u8(7).text("a").op(ServerOpcode::WorldTime).u8(1).u8(2).str() });
        EXPECT_EQ(waitHeard(1), "onEnterGame 0|;onGameStart 0|;" + preyHeard + ";" + WorldTimeHeard + ";") << version;
        EXPECT_FALSE(session->isExtendedOpcodesEnabled()) << version;

        run("session.onExtendedOpcode = function(self, opcode, buffer) record('extended ' .. serArgs(self == session, opcode, buffer)) end");
        LogCapture log;
        server->play({ RewardsWire().op(ServerOpcode::ExtendedOpcode).u8(0).text("").op(ServerOpcode::ExtendedOpcode).u8(2).text("").op(ServerOpcode::ExtendedOpcode).u8(9).text(std::string("h\0i", 3)).str(),
                       RewardsWire().op(ServerOpcode::ClientEvent).u8(3).op(ServerOpcode::BossCooldown).u16(1).u32(5).u64(6).op(ServerOpcode::WorldTime).u8(1).u8(2).str() });
        const std::string heard = waitHeard(1);
        const std::string logged = log.text();
        EXPECT_EQ(heard, "extended 3|true,9,\"h\\0i\";screenshot 3;onBossCooldown 1|{1={bossRaceId=5,cooldownTime=6}};" + std::string(WorldTimeHeard) + ";")
            << version;
        EXPECT_TRUE(session->isExtendedOpcodesEnabled()) << version;
        // The ping answer went to the game, which had sent no ping.
        EXPECT_NE(logged.find("Got an invalid ping from server"), std::string::npos) << version << "\n" << logged;
        EXPECT_EQ(server->frameError(), "") << version;
        session->disconnect();
    }
}
