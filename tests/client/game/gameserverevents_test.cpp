#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <client/game/attachedeffect.h>
#include <client/game/container.h>
#include <client/game/records/bestiaryrecords.h>
#include <client/game/records/bosstiaryrecords.h>
#include <client/game/records/luabestiaryrecords.h>
#include <client/game/records/luacyclopediarecords.h>
#include <client/game/records/luaimbuementrecords.h>

#include "onlinegametest.h"

namespace
{
    constexpr uint8_t BackpackSlot = 3;

    class GameServerEventTest : public OnlineGameTest
    {
    protected:
        void openChest(uint8_t id, const std::string& name, std::vector<ItemPtr> items = {})
        {
            g_game.processOpenContainer(id, item(Chest), name, 4, false, items, true, false, static_cast<uint16_t>(items.size()), 0);
        }
    };

    struct EventCase
    {
        std::function<void()> call;
        const char* heard;
    };
}

TEST_F(GameServerEventTest, EachPlainHandlerRaisesItsEventWithItsArgumentsInOrder)
{
    const Position pos(100, 200, 7);
    const EventCase cases[] = {
        { [] { g_game.processTextMessage(17, "hello"); }, "onTextMessage 2|17,\"hello\"" },
        { [&] { g_game.processTalk("Sam", 8, 1, "hi", 0, pos); }, "onTalk 6|\"Sam\",8,1,\"hi\",0,{x=100,y=200,z=7}" },
        { [] { g_game.processPlayerHelpers(3); }, "onPlayerHelpersUpdate 1|3" },
        { [] { g_game.processChannelList({ { 5, "Trade" }, { 7, "Help" } }); }, "onChannelList 1|{1={1=5,2=\"Trade\"},2={1=7,2=\"Help\"}}" },
        { [] { g_game.processOpenChannel(5, "Trade"); }, "onOpenChannel 2|5,\"Trade\"" },
        { [] { g_game.processOpenPrivateChannel("Ann"); }, "onOpenPrivateChannel 1|\"Ann\"" },
        { [] { g_game.processOpenOwnPrivateChannel(9, "Mine"); }, "onOpenOwnPrivateChannel 2|9,\"Mine\"" },
        { [] { g_game.processCloseChannel(5); }, "onCloseChannel 1|5" },
        { [] { g_game.processRuleViolationChannel(4); }, "onRuleViolationChannel 1|4" },
        { [] { g_game.processRuleViolationRemove("Bo"); }, "onRuleViolationRemove 1|\"Bo\"" },
        { [] { g_game.processRuleViolationCancel("Bo"); }, "onRuleViolationCancel 1|\"Bo\"" },
        { [] { g_game.processRuleViolationLock(); }, "onRuleViolationLock 0|" },
        { [] { g_game.processTutorialHint(2); }, "onTutorialHint 1|2" },
        { [&] { g_game.processAddAutomapFlag(pos, 3, "cave"); }, "onAddAutomapFlag 3|{x=100,y=200,z=7},3,\"cave\"" },
        { [&] { g_game.processRemoveAutomapFlag(pos, 3, "cave"); }, "onRemoveAutomapFlag 3|{x=100,y=200,z=7},3,\"cave\"" },
        { [] { g_game.processOpenNpcTrade({ { item(Flask), "flask", 1, 2, 3 } }); }, "onOpenNpcTrade 1|{1={1=Item,2=\"flask\",3=1,4=2,5=3}}" },
        { [] { g_game.processPlayerGoods(5000000000, { { item(CountedCoins), 7 } }); }, "onPlayerGoods 2|5000000000,{1={1=Item,2=7}}" },
        { [] { g_game.processCloseNpcTrade(); }, "onCloseNpcTrade 0|" },
        { [] { g_game.processOwnTrade("Ann", { item(Flask), item(Torch) }); }, "onOwnTrade 2|\"Ann\",{1=Item,2=Item}" },
        { [] { g_game.processCounterTrade("Bo", {}); }, "onCounterTrade 2|\"Bo\",{}" },
        { [] { g_game.processCloseTrade(); }, "onCloseTrade 0|" },
        { [] { g_game.processEditText(11, 3000, 255, "text", "Ann", "today"); }, "onEditText 6|11,3000,255,\"text\",\"Ann\",\"today\"" },
        { [] { g_game.processEditList(12, 1, "names"); }, "onEditList 3|12,1,\"names\"" },
        { [] { g_game.processQuestLog({ { 1, "Start", true } }); }, "onQuestLog 1|{1={1=1,2=\"Start\",3=true}}" },
        { [] { g_game.processQuestLine(1, { { "Find", "the key", 4 } }); }, "onQuestLine 2|1,{1={1=\"Find\",2=\"the key\",3=4}}" },
        { [] { g_game.processModalDialog(6, "T", "M", { { 1, "Ok" } }, 1, 2, { { 3, "A" } }, true); },
          "onModalDialog 8|6,\"T\",\"M\",{1={1=1,2=\"Ok\"}},1,2,{1={1=3,2=\"A\"}},true" },
        { [] { g_game.processItemDetail(std::string("detail")); }, "onParseItemDetail 1|\"detail\"" },
        { [] { g_game.processInspectionState(42, 1); }, "onInspectionState 2|42,1" },
        { [] { g_game.processBosstiaryInfo({ BosstiaryEntry{ .raceId = 9, .category = 1, .kills = 2, .isTrackerActived = 1 } }); },
          "onParseSendBosstiary 1|{1={category=1,isTrackerActived=1,kills=2,raceId=9}}" },
        { [] { g_game.processBestiaryOverview("Orcs", {}, 2); }, "onParseBestiaryOverview 3|\"Orcs\",{},2" },
        { [] { g_game.processHighscores(std::string("a"), std::string("b"), 1, 2, std::vector<uint8_t>{}, std::vector<std::tuple<uint8_t, std::string>>{},
                                        uint16_t{ 3 }, uint16_t{ 4 }, std::vector<uint8_t>{}, uint32_t{ 5 }); },
          "onProcessHighscores 10|\"a\",\"b\",1,2,{},{},3,4,{},5" },
        { [] { g_game.processCyclopediaCharacterBadges(1, 0, 1, std::string("Warden"), std::vector<std::tuple<uint32_t, std::string>>{ { 2, "Old" } }); },
          "onParseCyclopediaCharacterBadges 5|1,0,1,\"Warden\",{1={1=2,2=\"Old\"}}" },
        { [] { g_game.processVipGroupChange({ { 1, "Friends", true } }, 4); }, "onVipGroupChange 2|{1={1=1,2=\"Friends\",3=true}},4" },
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(events(), c.heard);
    }

    // The record events carry one table each, under their own names.
    const std::pair<std::function<void()>, const char*> records[] = {
        { [] { g_game.processBosstiarySlots({}); }, "onParseBosstiarySlots 1|{" },
        { [] { g_game.processBestiaryRaces({ BestiaryRaceData{} }); }, "onParseBestiaryRaces 1|{1={" },
        { [] { g_game.processBestiaryMonsterData({}); }, "onUpdateBestiaryMonsterData 1|{" },
        { [] { g_game.processBestiaryCharmsData({}); }, "onUpdateBestiaryCharmsData 1|{" },
        { [] { g_game.processCyclopediaCharacterInspection({}); }, "onParseCyclopediaCharacterInspection 1|{" },
        { [] { g_game.processCyclopediaCharacterItemSummary({}); }, "onUpdateCyclopediaCharacterItemSummary 1|{" },
        { [] { g_game.processCyclopediaCharacterOffenceStats({}); }, "onCyclopediaCharacterOffenceStats 1|{" },
        { [] { g_game.processCyclopediaCharacterDefenceStats({}); }, "onCyclopediaCharacterDefenceStats 1|{" },
        { [] { g_game.processCyclopediaCharacterMiscStats({}); }, "onCyclopediaCharacterMiscStats 1|{" },
        { [] { g_game.processCyclopediaCharacterGeneralStats(CyclopediaGeneralStats{}, std::vector<uint8_t>{}, uint8_t{ 0 }); }, "onParseCyclopediaCharacterGeneralStats 3|{" },
        { [] { g_game.processCyclopediaCharacterCombatStats(CyclopediaCombatStats{}, 1); }, "onParseCyclopediaCharacterCombatStats 2|{" },
        { [] { g_game.processCyclopediaCharacterAppearances(std::vector<OutfitEntry>{}); }, "onParseCyclopediaCharacterAppearances 1|{" },
        { [] { g_game.processCyclopediaCharacterRecentDeaths(std::vector<RecentDeathEntry>{ {} }); }, "onCyclopediaCharacterRecentDeaths 1|{1={" },
        { [] { g_game.processCyclopediaCharacterRecentKills(std::vector<RecentKillEntry>{ {} }); }, "onCyclopediaCharacterRecentKills 1|{1={" },
    };
    for (const auto& [call, prefix] : records) {
        call();
        EXPECT_EQ(events().rfind(prefix, 0), 0u) << prefix;
    }
}

TEST_F(GameServerEventTest, ModesGmActionsAndVipsAreKeptAndReported)
{
    // The four mode events come every time, in their order, changed or not.
    for (int i = 0; i < 2; ++i) {
        g_game.processPlayerModes(Bsq::FightDefensive, Bsq::ChaseOpponent, false, Bsq::RedFist);
        EXPECT_EQ(events(), "onFightModeChange 1|3;onChaseModeChange 1|1;onSafeFightChange 1|false;onPVPModeChange 1|3");
    }
    EXPECT_EQ(g_game.getFightMode(), Bsq::FightDefensive);
    EXPECT_EQ(g_game.getChaseMode(), Bsq::ChaseOpponent);
    EXPECT_FALSE(g_game.isSafeFight());
    EXPECT_EQ(g_game.getPVPMode(), Bsq::RedFist);

    g_game.processGMActions({ 1, 2 });
    EXPECT_EQ(events(), "onGMActions 1|{1=1,2=2}");
    EXPECT_TRUE(g_game.isGM());
    g_game.processGMActions({});
    EXPECT_FALSE(g_game.isGM());
    events();

    g_game.processVipAdd(7, "Ann", 1, "friend", 3, true, { 2 });
    EXPECT_EQ(events(), "onAddVip 7|7,\"Ann\",1,\"friend\",3,true,{1=2}");
    g_game.processVipAdd(7, "Ann", 0, "", 0, false, { 4, 5 });
    events();
    g_game.processVipStateChange(7, 2);
    EXPECT_EQ(events(), "onVipStateChange 3|7,2,{1=4,2=5}");
    EXPECT_EQ(g_game.getVips().at(7).status, 2u);
    EXPECT_EQ(g_game.getVips().at(7).name, "Ann");
    // An unknown id gets an empty record with the status.
    g_game.processVipStateChange(8, 1);
    EXPECT_EQ(events(), "onVipStateChange 3|8,1,{}");
    EXPECT_EQ(g_game.getVips().at(8).status, 1u);
    EXPECT_EQ(g_game.getVips().at(8).name, "");
}

TEST_F(GameServerEventTest, UnjustifiedPointsAndPvpSituationsReportOnlyChangesWhileActionsAreAllowed)
{
    const UnjustifiedPoints points{ 1, 2, 3, 4, 5, 6, 7 };
    const char* heard = "onUnjustifiedPointsChange 1|{killsDay=1,killsDayRemaining=2,killsMonth=5,killsMonthRemaining=6,killsWeek=3,killsWeekRemaining=4,skullTime=7}";

    g_game.processUnjustifiedPoints(points);
    EXPECT_EQ(events(), "") << "without the feature";
    g_game.enableFeature(Bsq::GameUnjustifiedPoints);
    g_game.processUnjustifiedPoints(points);
    EXPECT_EQ(events(), heard);
    g_game.processUnjustifiedPoints(points);
    EXPECT_EQ(events(), "") << "unchanged";

    g_game.processOpenPvpSituations(2);
    EXPECT_EQ(events(), "onOpenPvpSituationsChange 1|2");
    g_game.processOpenPvpSituations(2);
    EXPECT_EQ(events(), "");

    // Not allowed while dead: nothing stored, nothing raised.
    g_game.processDeath(0, 100);
    events();
    g_game.processUnjustifiedPoints({});
    g_game.processOpenPvpSituations(0);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(g_game.getOpenPvpSituations(), 2);

    // The count outlasts the session; the next test starts from 0.
    g_game.disconnect();
    startSession();
    g_game.processOpenPvpSituations(0);
}

TEST_F(GameServerEventTest, ContainersOpenReplaceCloseAndChange)
{
    openChest(3, "first", { item(Flask) });
    const ContainerPtr first = g_game.getContainer(3);
    ASSERT_NE(first, nullptr);
    expose("first", first);
    run("listen(first, 'onClose', 'onAddItem', 'onUpdateItem', 'onRemoveItem')");
    EXPECT_EQ(first->getItemsCount(), 1);
    EXPECT_EQ(first->getItem(0)->getPosition(), Position(65535, 64 | 3, 0));
    // The model finds the open containers: an item's parent, the player's counts.
    EXPECT_EQ(first->getItem(0)->getParentContainer(), first);
    EXPECT_EQ(m_player->getInventoryCount(first->getItem(0)->getId(), 0), 1);

    g_game.processContainerAddItem(3, item(Torch), 0);
    EXPECT_EQ(events(), "onAddItem 2|0,Item");
    g_game.processContainerUpdateItem(3, 1, item(Hook));
    EXPECT_EQ(events(), "onUpdateItem 3|1,Item,Item");
    g_game.processContainerRemoveItem(3, 0, nullptr);
    EXPECT_EQ(events(), "onRemoveItem 2|0,Item");

    // A second container of the same id opens with the first as its previous one, then the first closes.
    run("function Container.onOpen(self, previous) record('onOpen', self:getClassName(), previous == first) end");
    openChest(3, "second");
    EXPECT_EQ(events(), "onOpen 2|\"Container\",true;onClose 0|");
    EXPECT_TRUE(first->isClosed());
    const ContainerPtr second = g_game.getContainer(3);
    EXPECT_EQ(second->getName(), "second");

    // Closing leaves the id, empty, so that it can be handed out again.
    g_game.processCloseContainer(3);
    EXPECT_TRUE(second->isClosed());
    ASSERT_TRUE(g_game.getContainers().contains(3));
    EXPECT_EQ(g_game.getContainers().at(3), nullptr);
    g_game.processCloseContainer(3);
    g_game.processContainerAddItem(3, item(Torch), 0);
    EXPECT_EQ(second->getItemsCount(), 0);
}

TEST_F(GameServerEventTest, InventoryChangesPlaceTheItemInTheSlot)
{
    const ItemPtr flask = item(Flask);
    g_game.processInventoryChange(BackpackSlot, flask);
    EXPECT_EQ(m_player->getInventoryItem(BackpackSlot), flask);
    EXPECT_EQ(flask->getPosition(), Position(65535, BackpackSlot, 0));
    g_game.processInventoryChange(BackpackSlot, nullptr);
    EXPECT_EQ(m_player->getInventoryItem(BackpackSlot), nullptr);
    EXPECT_EQ(events(), "");
}

TEST_F(GameServerEventTest, TheOutfitWindowGetsItsOwnCreatures)
{
    // Reports a creature the handler got: its look type, direction and
    // attached effects, "shared" when its first one is the player's own.
    g_lua.bindGlobalFunction("describe", [](LuaInterface* lua) {
        const auto shown = std::dynamic_pointer_cast<Creature>(lua->popObject());
        if (!shown) {
            lua->pushString("none");
            return 1;
        }
        const auto& effects = shown->getAttachedEffects();
        const bool shared = !effects.empty() && effects.front() == g_game.getLocalPlayer()->getAttachedEffects().front();
        lua->pushString(std::to_string(shown->getOutfit().getId()) + "/" + std::to_string(shown->getDirection()) + "/" + std::to_string(effects.size())
                        + (shared ? " shared" : ""));
        return 1;
    });
    run(R"(
        function g_game.onOpenOutfitWindow(creature, outfits, mount, a, b, c, d, e, f)
            record('onOpenOutfitWindow', describe(creature), #outfits, mount and describe(mount) or 'none', a, f)
        end
    )");
    const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
    m_player->attachEffect(effect);
    Outfit current;
    current.setId(1);
    current.setMount(1);
    const std::vector<OutfitEntry> outfits{ { .lookType = 130, .name = "Citizen" } };
    const std::vector<uint8_t> none;
    g_game.processOpenOutfitWindow(current, outfits, std::vector<MountEntry>{}, none, none, none, none, std::vector<uint8_t>{ 9 });
    EXPECT_EQ(events(), "onOpenOutfitWindow 5|\"1/2/1\",1,\"none\",{},{1=9}");
    ASSERT_EQ(m_player->getAttachedEffects().size(), 1u);
    EXPECT_EQ(m_player->getAttachedEffects().front(), effect) << "the player keeps its own effect; the window's creature has a clone";

    g_game.enableFeature(Bsq::GamePlayerMounts);
    g_game.processOpenOutfitWindow(current, outfits, std::vector<MountEntry>{}, none, none, none, none, none);
    EXPECT_EQ(events(), "onOpenOutfitWindow 5|\"1/2/1\",1,\"1/2/0\",{},{}");
}

TEST_F(GameServerEventTest, AnAttackCancelMatchesTheRequestNumber)
{
    const CreaturePtr rat = creature(5);
    g_game.attack(rat);
    ASSERT_TRUE(g_game.isAttacking());
    ASSERT_EQ(g_game.getSeq(), 1u);
    sent();
    events();

    g_game.processAttackCancel(2);
    EXPECT_TRUE(g_game.isAttacking()) << "another request's cancel";
    g_game.processAttackCancel(1);
    EXPECT_FALSE(g_game.isAttacking());
    EXPECT_EQ(events(), "onAttackingCreatureChange 2|nil,Creature");
    EXPECT_EQ(sent(), "sendAttack 0 2");

    g_game.attack(rat);
    sent();
    g_game.processAttackCancel(0);
    EXPECT_FALSE(g_game.isAttacking()) << "sequence 0 cancels any attack";
    // Nothing to cancel: nothing happens.
    events();
    g_game.processAttackCancel(0);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(sent(), "sendAttack 0 4");
}

// What the server sends is checked before it is used: none of these reads
// out of range, touches a missing object or changes anything.
TEST_F(GameServerEventTest, BadServerValuesAreRefusedWithoutHarm)
{
    openChest(1, "bag", { item(Flask) });
    const ContainerPtr bag = g_game.getContainer(1);
    const EventCase cases[] = {
        { [] { g_game.processInventoryChange(Bsq::LastInventorySlot, item(Flask)); }, "" },
        { [] { g_game.processInventoryChange(255, nullptr); }, "" },
        { [] { g_game.processWalkCancel(static_cast<Bsq::Direction>(200)); }, "onCancelWalk 1|8" },
        { [] { g_game.processContainerAddItem(9, item(Flask), 0); }, "" },
        { [] { g_game.processContainerAddItem(1, item(Flask), 65535); }, "" },
        { [] { g_game.processContainerAddItem(1, nullptr, 0); }, "" },
        { [] { g_game.processContainerUpdateItem(1, 65535, item(Flask)); }, "" },
        { [] { g_game.processContainerUpdateItem(1, 0, nullptr); }, "" },
        { [] { g_game.processContainerRemoveItem(1, 40000, nullptr); }, "" },
        { [] { g_game.processContainerRemoveItem(200, 0, nullptr); }, "" },
        { [] { g_game.processCloseContainer(77); }, "" },
        { [] { g_game.processOpenContainer(2, nullptr, "", 0, false, { nullptr, item(Flask) }, false, true, 0, 65535); }, "" },
    };
    run("listen(player, 'onCancelWalk', 'onInventoryChange')");
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(events(), c.heard);
    }
    EXPECT_EQ(bag->getItemsCount(), 1);
    EXPECT_EQ(bag->getSize(), 1);
    for (uint8_t slot = 0; slot < Bsq::LastInventorySlot; ++slot)
        EXPECT_EQ(m_player->getInventoryItem(slot), nullptr) << int(slot);
    EXPECT_EQ(g_game.getContainer(2)->getItemsCount(), 1) << "the missing item is skipped";
}

// A script may end the session from any handler; the handler's caller still
// holds what it works on until it returns (under ASan a freed object shows).
TEST_F(GameServerEventTest, AHandlerThatEndsTheSessionLeavesItsCallerSound)
{
    openChest(1, "bag");
    expose("bag", g_game.getContainer(1));
    // The handler that ends the session, then the message that reaches it.
    const std::pair<const char*, const char*> cases[] = {
        { "player.onInventoryChange = function() endSession() end", "inventory" },
        { "bag.onClose = function() endSession() end", "close" },
        { "player.onCancelWalk = function() endSession() end", "walk cancel" },
        { "Container.onOpen = function() endSession() end", "open" },
        { "g_game.onAttackingCreatureChange = function() endSession() end", "attack cancel" },
    };
    const std::function<void()> messages[] = {
        [] { g_game.processInventoryChange(BackpackSlot, item(Flask)); },
        [] { g_game.processCloseContainer(1); },
        [] { g_game.processWalkCancel(Bsq::North); },
        [this] { openChest(1, "again"); },
        [] { g_game.processAttackCancel(0); },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0) {
            startSession();
            openChest(1, "bag");
            expose("bag", g_game.getContainer(1));
            g_game.attack(creature(5));
        }
        run(cases[i].first);
        const std::weak_ptr<LocalPlayer> player = m_player;
        m_player.reset();
        run("player = nil collectgarbage()");
        messages[i]();
        EXPECT_FALSE(g_game.isOnline()) << cases[i].second;
        EXPECT_EQ(g_game.getLocalPlayer(), nullptr) << cases[i].second;
        run("Container.onOpen = nil collectgarbage()");
        EXPECT_TRUE(player.expired()) << cases[i].second;
    }
}
