#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <client/game/container.h>

#include "onlinegametest.h"

namespace
{
    class GameActionTest : public OnlineGameTest
    {
    protected:
        // An item placed at a position, at stack position 0 of nothing (-1 → 255).
        static ItemPtr placed(uint16_t id, const Position& position, uint16_t count = 0)
        {
            auto made = item(id, count);
            made->setPosition(position);
            return made;
        }
    };

    struct ActionCase
    {
        std::function<void()> act;
        const char* sends;
    };

    const Position Here(100, 100, 7);
    const Position There(101, 100, 7);
}

// Each action, allowed, makes its one send with its arguments; offline, dead,
// without a local player or without a connection it sends and raises nothing.
// A step also needs the player on the map.
TEST_F(GameActionTest, EachActionSendsOnlyWhileActionsAreAllowed)
{
    const CreaturePtr rat = creature(77);
    const ActionCase cases[] = {
        { [] { g_game.requestChannels(); }, "sendRequestChannels" },
        { [] { g_game.joinChannel(5); }, "sendJoinChannel 5" },
        { [] { g_game.leaveChannel(5); }, "sendLeaveChannel 5" },
        { [] { g_game.closeNpcChannel(); }, "sendCloseNpcChannel" },
        { [] { g_game.partyInvite(9); }, "sendInviteToParty 9" },
        { [] { g_game.partyPassLeadership(9); }, "sendPassLeadership 9" },
        { [] { g_game.partyShareExperience(true); }, "sendShareExperience true" },
        { [] { g_game.editVipGroups(1, 2, "Friends"); }, "sendEditVipGroups 1 2 Friends" },
        { [] { g_game.reportRuleViolation("Bo", 1, 2, "c", "s", 3, true); }, "sendRuleViolation Bo 1 2 c s 3 true" },
        { [] { g_game.browseField(Here); }, "sendBrowseField 100,100,7" },
        { [] { g_game.createMarketOffer(1, 2, 3, 4, 5000000000, 6); }, "sendMarketCreateOffer 1 2 3 4 5000000000 6" },
        { [] { g_game.requestHighscore(1, 2, 3, "W", 4, 5, 6, 7); }, "sendRequestHighscore 1 2 3 W 4 5 6 7" },
        { [] { g_game.requestQuickLootBlackWhiteList(1, 2, { 3, 4 }); }, "sendRequestQuickLootBlackWhiteList 1 2 [3,4]" },
        { [] { g_game.requestGetRewardDaily(1, { { 2, 3 } }); }, "sendGetRewardDaily 1 {2:3}" },
        { [] { g_game.BuyCharmRune(1, 2, 3); }, "sendBuyCharmRune 1 2 3" },
        { [] { g_game.gemAction(1, 2, 3); }, "sendWheelGemAction 1 2 3" },
        { [] { g_game.sendWeaponProficiencyApply(1, { 2 }, { 3 }); }, "sendWeaponProficiencyApply 1 [2] [3]" },
        { [] { g_game.look(placed(Flask, Here), false); }, "sendLook 100,100,7 102 255" },
        { [&] { g_game.look(rat, true); }, "sendLookCreature 77" },
        { [] { g_game.move(placed(Flask, Here), There, 0); }, "sendMove 100,100,7 102 255 101,100,7 1" },
        { [] { g_game.move(placed(Flask, Here), There, -5); }, "sendMove 100,100,7 102 255 101,100,7 1" },
        { [] { g_game.move(placed(Flask, Here), Here, 3); }, "" },
        { [] { g_game.moveToParentContainer(placed(Flask, Here), 2); }, "sendMove 100,100,7 102 255 100,100,254 2" },
        { [] { g_game.moveToParentContainer(placed(Flask, Here), 0); }, "" },
        { [] { g_game.rotate(placed(Hook, Here)); }, "sendRotateItem 100,100,7 104 255" },
        { [] { g_game.rotate(nullptr); }, "" },
        { [] { g_game.use(item(Flask)); }, "sendUseItem 65535,0,0 102 255 0" },
        { [] { g_game.useInventoryItem(Torch); }, "sendUseItem 65535,0,0 105 0 0" },
        { [] { g_game.useInventoryItem(0); }, "" },
        { [] { g_game.useInventoryItem(LastItem + 1); }, "" },
        { [&] { g_game.useWith(placed(Flask, Here), rat); }, "sendUseOnCreature 100,100,7 102 255 77" },
        { [] { g_game.useWith(placed(Flask, Here), placed(Torch, There)); }, "sendUseItemWith 100,100,7 102 255 101,100,7 105 255" },
        { [] { g_game.useInventoryItemWith(Flask, placed(Torch, There)); }, "sendUseItemWith 65535,0,0 102 0 101,100,7 105 255" },
        { [] { g_game.open(placed(Chest, Here), nullptr); }, "sendUseItem 100,100,7 110 255 0" },
        { [] { g_game.open(nullptr, nullptr); }, "" },
        { [] { g_game.talk("hi"); }, "sendTalk 1 0  hi" },
        { [] { g_game.talk(""); }, "" },
        { [] { g_game.talkPrivate(5, "Ann", "psst"); }, "sendTalk 5 0 Ann psst" },
        { [] { g_game.talkPrivate(5, "", "psst"); }, "" },
        { [] { g_game.addVip("Ann"); }, "sendAddVip Ann" },
        { [] { g_game.addVip(""); }, "" },
        { [] { g_game.inspectNpcTrade(item(CountedCoins, 30)); }, "sendInspectNpcTrade 100 30" },
        { [] { g_game.inspectNpcTrade(item(Flask, 3)); }, "sendInspectNpcTrade 102 1" },
        { [] { g_game.buyItem(item(CountedCoins, 30), 5, true, false); }, "sendBuyItem 100 30 5 true false" },
        { [] { g_game.sellItem(item(Flask, 3), 2, true); }, "sendSellItem 102 3 2 true" },
        { [&] { g_game.requestTrade(placed(Flask, Here), rat); }, "sendRequestTrade 100,100,7 102 255 77" },
        { [] { g_game.equipItem(item(CountedCoins, 7)); }, "sendEquipItem 100 7" },
        { [] { g_game.equipItemId(Flask, 2); }, "sendEquipItem 102 2" },
        { [] { g_game.requestItemInfo(item(Flask, 3), 1); }, "sendRequestItemInfo 102 3 1" },
        { [] { g_game.sendPartyAnalyzerPriceValue(); }, "sendPartyAnalyzerAction 2 []" },
        { [] { g_game.sendExivaOptions(true, true, true, true, true, true, {}, {}, {}, {}); }, "" },
        { [] { g_game.selectImbuementItem(3, Here, 1); }, "sendSelectImbuementItem 1 3 100,100,7 1" },
        { [] { g_game.selectImbuementScroll(); }, "sendSelectImbuementItem 2 0 65535,65535,255 0" },
        { [] { g_game.sendQuickLoot(1, nullptr); }, "sendQuickLoot 1 0,0,0 0 0" },
        { [] { g_game.sendQuickLoot(1, placed(Flask, Here)); }, "sendQuickLoot 1 100,100,7 102 255" },
        { [] { g_game.leaveMarket(); }, "sendMarketLeave" },
        { [] { g_game.sendTyping(true); }, "sendTyping true" },
        { [&] { rat->setTyping(false); rat->sendTyping(); }, "sendTyping false" },
        { [] { g_game.setFightMode(Bsq::FightOffensive); }, "sendChangeFightModes 1 0 true 0" },
        { [] { g_game.setChaseMode(Bsq::ChaseOpponent); }, "sendChangeFightModes 1 1 true 0" },
        { [] { g_game.setChaseMode(Bsq::ChaseOpponent); }, "" },
        { [] { g_game.setSafeFight(false); }, "sendChangeFightModes 1 1 false 0" },
        { [] { g_game.setPVPMode(Bsq::RedFist); }, "" },
        { [] { g_game.removeVip(1234); }, "" },
        { [] { g_game.taskHuntingShopPurchase(4); }, "sendTaskBoardAction 11 4 0" },
        { [&] { g_game.attack(rat); }, "sendAttack 77 77" },
        { [&] { g_game.follow(rat); }, "sendAttack 0 77;sendFollow 77 77" },
        { [] { g_game.cancelAttackAndFollow(); }, "sendCancelAttackAndFollow" },
        { [] { g_game.turn(Bsq::West); }, "sendTurnWest" },
        { [] { g_game.turn(Bsq::NorthEast); }, "" },
        { [] { g_game.stop(); }, "sendStop" },
        { [] { g_game.walk(Bsq::SouthWest); }, "sendWalkSouthWest" },
        { [] { g_game.forceWalk(static_cast<Bsq::Direction>(9)); }, "" },
        { [] { g_game.autoWalk({ Bsq::North, Bsq::East }, Here); }, "sendAutoWalk [0,1]" },
    };

    // Each way of not being allowed to act, made from a running session.
    const std::pair<const char*, std::function<void()>> refusals[] = {
        { "offline", [] { g_game.setOnline(false); } },
        { "dead", [] { g_game.processDeath(0, 0); } },
        { "no local player", [] { g_game.processGameEnd(); g_game.setOnline(true); } },
        { "not connected", [this] { m_protocol->connected = false; } },
    };
    for (const auto& [state, refuse] : refusals) {
        refuse();
        events();
        for (size_t i = 0; i < std::size(cases); ++i)
            cases[i].act();
        EXPECT_EQ(sent(), "") << state;
        EXPECT_EQ(events(), "") << state;
        g_game.disconnect();
        startSession();
    }

    g_gameFeatures.storeProtocolVersion(1100);
    // A player no map has placed yet stands nowhere: no step of it goes out, nor raises anything.
    EXPECT_FALSE(g_game.walk(Bsq::North));
    g_game.forceWalk(Bsq::East);
    g_game.autoWalk({ Bsq::North, Bsq::East }, Here);
    EXPECT_EQ(sent(), "") << "not placed";
    EXPECT_EQ(events(), "") << "not placed";

    m_player->setPosition(Here);
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(sent(), c.sends);
    }
}

TEST_F(GameActionTest, ActionsWithChecksOfTheirOwn)
{
    // Looking at a creature in the battle list asks for it by id from 961.
    const CreaturePtr rat = creature(77);
    g_gameFeatures.storeProtocolVersion(961);
    g_game.look(rat, true);
    g_game.look(rat, false);
    EXPECT_EQ(sent(), "sendLookCreature 77;sendLook 65535,65535,255 99 255");

    // Use raises its event after the send; the container index is the first free id.
    g_game.processOpenContainer(0, item(Chest), "bag", 4, false, {}, true, false, 0, 0);
    g_game.processOpenContainer(2, item(Chest), "box", 4, false, {}, true, false, 0, 0);
    g_game.use(placed(Flask, Here));
    EXPECT_EQ(sent(), "sendUseItem 100,100,7 102 255 1");
    EXPECT_EQ(events(), "onUse 4|{x=100,y=100,z=7},102,255,0");
    g_game.processCloseContainer(0);
    EXPECT_EQ(g_game.open(placed(Chest, Here), nullptr), 0) << "a closed id is free again";
    EXPECT_EQ(g_game.open(placed(Chest, Here), g_game.getContainer(2)), 2) << "the previous container's id is reused";
    sent();
    // Every id the wire can carry open: the last one is reused, never one past it.
    for (int id = 0; id <= 255; ++id)
        g_game.processOpenContainer(static_cast<uint8_t>(id), item(Chest), "bag", 4, false, {}, true, false, 0, 0);
    EXPECT_EQ(g_game.open(placed(Chest, Here), nullptr), 255);
    EXPECT_EQ(sent(), "sendUseItem 100,100,7 110 255 255");
    for (int id = 0; id <= 255; ++id)
        g_game.processCloseContainer(static_cast<uint8_t>(id));
    sent();
    events();

    // VIPs: only known ids are edited or removed; the edit is sent with feature 52, its groups with 96.
    g_game.processVipAdd(5, "Ann", 1, "", 0, false, {});
    g_game.editVip(5, "friend", 2, true, { 1 });
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(g_game.getVips().at(5).description, "friend");
    g_game.enableFeature(Bsq::GameAdditionalVipInfo);
    g_game.editVip(5, "friend", 2, true, { 1 });
    g_game.enableFeature(Bsq::GameVipGroups);
    g_game.editVip(5, "friend", 2, true, { 1 });
    g_game.editVip(6, "nobody", 2, true, { 1 });
    EXPECT_EQ(sent(), "sendEditVip 5 friend 2 true [];sendEditVip 5 friend 2 true [1]");
    g_game.removeVip(5);
    g_game.removeVip(5);
    EXPECT_EQ(sent(), "sendRemoveVip 5");
    EXPECT_FALSE(g_game.getVips().contains(5));
    events();

    // Modes raise their event once per change; the PvP mode needs feature 50.
    g_game.setPVPMode(Bsq::YellowHand);
    g_game.enableFeature(Bsq::GamePVPMode);
    g_game.setPVPMode(Bsq::YellowHand);
    g_game.setPVPMode(Bsq::YellowHand);
    EXPECT_EQ(sent(), "sendChangeFightModes 2 0 true 2");
    EXPECT_EQ(events(), "onPVPModeChange 1|2");

    // Exiva options need the login's permission; a debug report only a connection.
    g_game.processGameEnd();
    g_game.debugReport("a", "b", "c", "d");
    EXPECT_EQ(sent(), "sendDebugReport a b c d");
}

TEST_F(GameActionTest, TheTaskBoardTranslatesTheScriptsActions)
{
    struct Row
    {
        std::function<void()> act;
        const char* sends;
        const char* warning;
    };
    const Row rows[] = {
        { [] { g_game.bountyTaskAction(0, 9); }, "sendTaskBoardAction 3 0 0", "" },
        { [] { g_game.bountyTaskAction(1, 9); }, "sendTaskBoardAction 5 9 0", "" },
        { [] { g_game.bountyTaskAction(2, 9); }, "sendTaskBoardAction 6 0 0", "" },
        { [] { g_game.bountyTaskAction(3, 1); }, "sendTaskBoardAction 2 0 0", "" },
        { [] { g_game.bountyTaskAction(3, 3); }, "sendTaskBoardAction 2 2 0", "" },
        { [] { g_game.bountyTaskAction(3, 900); }, "sendTaskBoardAction 2 3 0", "" },
        { [] { g_game.bountyTaskAction(4, 9); }, "sendTaskBoardAction 0 0 0", "" },
        { [] { g_game.bountyTaskAction(5, 9); }, "sendTaskBoardAction 4 0 0", "" },
        { [] { g_game.bountyTaskAction(6, 9); }, "", "Unknown bounty task action type 6" },
        { [] { g_game.weeklyTaskAction(0, 0); }, "sendTaskBoardAction 9 1 0", "ToServerDifficulty received invalid UI difficulty 0" },
        { [] { g_game.weeklyTaskAction(0, 2); }, "sendTaskBoardAction 9 1 0", "" },
        { [] { g_game.weeklyTaskAction(1, 7); }, "sendTaskBoardAction 8 7 0", "" },
        { [] { g_game.weeklyTaskAction(2, 7); }, "sendTaskBoardAction 1 0 0", "" },
        { [] { g_game.weeklyTaskAction(3, 7); }, "", "Unknown weekly task action type 3" },
        { [] { g_game.taskHuntingShopRequest(); }, "sendTaskBoardAction 10 0 0", "" },
        { [] { g_game.bountyTalismanUpgrade(3); }, "sendTaskBoardAction 7 3 0", "" },
        { [] { g_game.bountyTalismanUpgrade(4); }, "", "BountyTalismanUpgrade: invalid pathIndex 4" },
        { [] { g_game.bountyPreferredAction(0, 0, 0); }, "sendTaskBoardAction 0 0 0", "" },
        { [] { g_game.bountyPreferredAction(1, 4, 0); }, "sendTaskBoardAction 12 4 0", "" },
        { [] { g_game.bountyPreferredAction(1, 0, 0); }, "", "" },
        { [] { g_game.bountyPreferredAction(2, 5, 6); }, "sendTaskBoardAction 15 5 6", "" },
        { [] { g_game.bountyPreferredAction(2, 5, 0); }, "", "" },
        { [] { g_game.bountyPreferredAction(3, 5, 6); }, "sendTaskBoardAction 16 5 6", "" },
        { [] { g_game.bountyPreferredAction(4, 5, 0); }, "sendTaskBoardAction 13 5 0", "" },
        { [] { g_game.bountyPreferredAction(5, 5, 0); }, "sendTaskBoardAction 14 5 0", "" },
        { [] { g_game.bountyPreferredAction(6, 5, 0); }, "", "Unknown bounty preferred action type 6" },
    };
    for (const auto& row : rows) {
        LogCapture log;
        row.act();
        EXPECT_EQ(sent(), row.sends) << row.sends;
        const std::string logged = log.text();
        if (*row.warning)
            EXPECT_NE(logged.find(row.warning), std::string::npos) << logged;
        else
            EXPECT_EQ(logged, "");
    }
}

TEST_F(GameActionTest, AttackAndFollowCancelEachOtherAndNumberTheirRequests)
{
    const CreaturePtr rat = creature(70);
    const CreaturePtr wolf = creature(80);
    for (const uint16_t version : { 960, 963 }) {
        g_gameFeatures.storeProtocolVersion(version);
        const bool ids = version >= 963;
        g_game.follow(wolf);
        g_game.attack(rat);
        g_game.attack(rat);
        g_game.attack(m_player);
        g_game.follow(nullptr);
        g_game.follow(wolf);
        g_game.attack(nullptr);
        EXPECT_EQ(sent(), ids ? "sendFollow 80 80;sendFollow 0 80;sendAttack 70 70;sendAttack 0 70;sendFollow 0 70;sendFollow 80 80;sendAttack 0 80"
                              : "sendFollow 80 1;sendFollow 0 2;sendAttack 70 3;sendAttack 0 4;sendFollow 0 5;sendFollow 80 6;sendAttack 0 7")
            << version;
        EXPECT_EQ(events(),
                  "onFollowingCreatureChange 2|Creature,nil;onFollowingCreatureChange 2|nil,Creature;onAttackingCreatureChange 2|Creature,nil;"
                  "onAttackingCreatureChange 2|nil,Creature;onFollowingCreatureChange 2|Creature,nil")
            << version;
        EXPECT_TRUE(g_game.isFollowing()) << "an attack cancel leaves the follow alone";
        g_game.cancelAttackAndFollow();
        EXPECT_EQ(sent(), "sendCancelAttackAndFollow");
        EXPECT_EQ(events(), "onFollowingCreatureChange 2|nil,Creature;onCancelAttackAndFollow 0|");
        g_game.disconnect();
        startSession();
    }
}
