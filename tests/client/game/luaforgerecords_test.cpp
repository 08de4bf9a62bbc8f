#include <gtest/gtest.h>

#include <client/game/records/luaforgerecords.h>

#include "luarecordtest.h"

using LuaForgeRecordTest = LuaRecordTest;

TEST_F(LuaForgeRecordTest, ConfigurationHasTheConvergenceDustOnlyWithConvergence)
{
    ForgeConfig config;
    config.classPrices = { { 1, { { 1, 5000000000ull } } } };
    config.fusionGrades = { { 2, 3 } };
    config.convergenceFusionPrices = { { 3, 70 } };
    config.dustPercent = 1;
    config.dustToSliver = 2;
    config.sliverToCore = 3;
    config.dustPercentUpgrade = 4;
    config.maxDustLevel = 65535;
    config.maxDustCap = 6;
    config.normalDustFusion = 7;
    config.convergenceDustFusion = 8;
    config.normalDustTransfer = 9;
    config.convergenceDustTransfer = 10;
    config.fusionChanceBase = 11;
    config.fusionChanceImproved = 12;
    config.fusionReduceTierLoss = 13;
    const std::string form = "{'classPrices', 'fusionGrades', 'convergenceFusionPrices', 'convergenceTransferPrices', 'dustPercent', 'dustToSliver', "
                             "'sliverToCore', 'dustPercentUpgrade', 'maxDustLevel', 'maxDustCap', 'normalDustFusion', 'convergenceDustFusion', "
                             "'normalDustTransfer', 'convergenceDustTransfer', 'fusionChanceBase', 'fusionChanceImproved', 'fusionReduceTierLoss', "
                             "'hasConvergence'}";
    const std::string head = "{classPrices={[1]={classId=1,tiers={[1]={price=5000000000,tier=1}}}},";
    const std::string middle = "convergenceFusionPrices={[1]={price=70,tier=3}},convergenceTransferPrices={},dustPercent=1,dustPercentUpgrade=4,"
                               "dustToSliver=2,fusionChanceBase=11,fusionChanceImproved=12,fusionGrades={[1]={exaltedCores=3,tier=2}},"
                               "fusionReduceTierLoss=13,";
    const std::string tail = "maxDustCap=6,maxDustLevel=65535,normalDustFusion=7,normalDustTransfer=9,sliverToCore=3}";
    EXPECT_EQ(pushed(config, form), head + "convergenceDustFusion=<absent>,convergenceDustTransfer=<absent>," + middle + "hasConvergence=false," + tail);
    EXPECT_EQ(keyCount(), "16");
    config.hasConvergence = true;
    EXPECT_EQ(pushed(config, form), head + "convergenceDustFusion=8,convergenceDustTransfer=10," + middle + "hasConvergence=true," + tail);
    EXPECT_EQ(keyCount(), "18");
}

TEST_F(LuaForgeRecordTest, OpenWindowResultAndHistory)
{
    ForgeOpenData open;
    open.fusionItems = { { 3031, 1, 2 } };
    open.convergenceFusion = { {}, { { 1, 2, 3 }, { 4, 5, 6 } } };
    open.transfers = { { { { 7, 8, 9 } }, {} } };
    open.dustLevel = 100;
    EXPECT_EQ(pushed(open),
              "{convergenceFusion={[1]={},[2]={[1]={count=3,id=1,tier=2},[2]={count=6,id=4,tier=5}}},convergenceTransfers={},dustLevel=100,"
              "fusionItems={[1]={count=2,id=3031,tier=1}},transfers={[1]={donors={[1]={count=9,id=7,tier=8}},receivers={}}}}");
    EXPECT_EQ(pushed(ForgeOpenData()), "{convergenceFusion={},convergenceTransfers={},dustLevel=0,fusionItems={},transfers={}}");

    EXPECT_EQ(pushed(ForgeResult{ 1, true, false, 3031, 2, 3032, 3, 4, 5 }),
              "{actionType=1,bonus=4,convergence=true,coreCount=5,leftItemId=3031,leftTier=2,rightItemId=3032,rightTier=3,success=false}");
    EXPECT_EQ(pushed(std::vector<ForgeHistoryEntry>{ { 4294967295u, 1, "fused", 2 } }),
              "{[1]={actionType=1,bonus=2,createdAt=4294967295,description=\"fused\"}}");
}

TEST_F(LuaForgeRecordTest, DailyRewardsAndThePartyAnalyser)
{
    DailyRewardData rewards;
    rewards.days = 7;
    DailyRewardDay day{ 1, 2, { { 3031, "gold", 4000000000u } }, { { 1, 3032, "platinum", 5 } } };
    rewards.freeRewards = { day };
    rewards.bonuses = { { "XP boost", 3 } };
    rewards.maxUnlockableDragons = 4;
    EXPECT_EQ(pushed(rewards),
              "{bonuses={[1]={id=3,name=\"XP boost\"}},days=7,freeRewards={[1]={bundleItems={[1]={bundleType=1,count=5,itemId=3032,name=\"platinum\"}},"
              "itemsToSelect=2,redeemMode=1,selectableItems={[1]={itemId=3031,name=\"gold\",weight=4000000000}}}},maxUnlockableDragons=4,premiumRewards={}}");

    EXPECT_EQ(pushed(std::vector<PartyMemberAnalyzerData>{ { 4000000000u, 1, 3000000000ull, 5000000000ull, 0, 1 } }),
              "{[1]={damage=0,healing=1,highlight=1,loot=3000000000,memberID=4000000000,supply=5000000000}}");
    EXPECT_EQ(pushed(std::vector<PartyMemberName>{ { 1, "Ann" } }), "{[1]={memberID=1,memberName=\"Ann\"}}");
}

TEST_F(LuaForgeRecordTest, WheelGemsAndBackLeniently)
{
    const WheelGem gem{ 65535, 1, 2, 3, 4, 5, 6 };
    EXPECT_EQ(pushed(gem), "{gemDomain=2,gemID=65535,gemType=3,lesserBonus=4,locked=1,regularBonus=5,supremeBonus=6}");
    WheelGem back;
    ASSERT_TRUE(read("value", back));
    EXPECT_EQ(back, gem);
    ASSERT_TRUE(read("{gemID = 70000}", back));
    EXPECT_EQ(back, (WheelGem{ 4464, 0, 0, 0, 0, 0, 0 }));
    ASSERT_TRUE(read("{gemID = 'x', locked = true, gemDomain = '3', gemType = {}, lesserBonus = 256.5, regularBonus = -1, supremeBonus = coroutine.create(print)}",
                     back));
    EXPECT_EQ(back, (WheelGem{ 0, 0, 3, 0, 0, 255, 0 }));
    // A list of gems skips what is not a table.
    std::vector<WheelGem> gems;
    ASSERT_TRUE(read("{{gemID = 1}, 'gem', {gemID = 2}}", gems));
    ASSERT_EQ(gems.size(), 2u);
    EXPECT_EQ(gems[1].gemID, 2);
    EXPECT_FALSE(read("'gem'", back));
}
