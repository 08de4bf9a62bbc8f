#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <client/game/container.h>
#include <framework/luafunctions/typedbindings.h>

#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    // The player's own messages: each case is a message at a version with
    // its features, the events scripts hear from it (g_game, the local
    // player and the containers, in order) and, where it keeps something,
    // the model it leaves. Every message is followed by a world-time
    // message, so that a field read too many or too few shows.
    struct PlayerCase
    {
        const char* what;
        uint16_t version;
        std::vector<size_t> features;
        std::string wire;
        std::string events;
        std::function<std::string()> model = nullptr;
        std::string expectedModel = {};
        std::string logged = {};             // a text the log must hold
        std::function<void()> before = nullptr; // runs before the message
    };

    constexpr const char* Sentinel = "onChangeWorldTime 2|1,2";

    class PlayerMessagesTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            g_lua.registerClass<Container>();
            luafunctions::bindMemberMethod<Item>("getId", &Thing::getId);
            luafunctions::bindMemberMethod<Item>("getCountOrSubType", &Item::getCountOrSubType);
            run(R"(
                local plain = ser
                function ser(v)
                    if type(v) == 'userdata' and v:getClassName() == 'Item' then return 'item' .. v:getId() .. 'x' .. v:getCountOrSubType() end
                    return plain(v)
                end
                function note(name, ...) record(name .. ' ' .. serArgs(...)) end
                setmetatable(g_game, { __index = function(_, name) return function(...) note(name, ...) end end })
                local function listen(class, names)
                    for _, name in ipairs(names) do class[name] = function(self, ...) note(name, ...) end end
                end
                listen(LocalPlayer, { 'onStatesChange', 'onSkillChange', 'onBaseSkillChange', 'onHealthChange', 'onFreeCapacityChange',
                    'onTotalCapacityChange', 'onBaseCapacityChange', 'onExperienceChange', 'onLevelChange', 'onManaChange',
                    'onManaShieldChange', 'onMagicLevelChange', 'onBaseMagicLevelChange', 'onSoulChange', 'onStaminaChange',
                    'onInventoryChange', 'onPremiumChange', 'onVocationChange', 'onRegenerationChange', 'onOfflineTrainingChange',
                    'onSpellsChange', 'onBlessingsChange', 'onFlatDamageHealingChange', 'onAttackInfoChange', 'onConvertedDamageChange',
                    'onImbuementsChange', 'onDefenseInfoChange', 'onCombatAbsorbValuesChange', 'onForgeBonusesChange',
                    'onExperienceRateChange', 'onHarmonyChange', 'onSereneChange', 'onBaseSpeedChange', 'onMultiOfflineTrainingDialog' })
                listen(Container, { 'onOpen', 'onClose', 'onAddItem', 'onUpdateItem', 'onRemoveItem', 'onSizeChange' })
            )");
        }



        void runCases(const std::vector<PlayerCase>& cases)
        {
            for (const PlayerCase& c : cases) {
                freshPlayer();
                useFeatures(c.version, c.features);
                if (c.before)
                    c.before();
                events();
                LogCapture log;
                const std::string heard = parseCase(c.wire);
                const std::string expected = c.events.empty() ? std::string(Sentinel) : c.events + ";" + Sentinel;
                EXPECT_EQ(heard, expected) << c.what << "\n" << log.text();
                EXPECT_EQ(log.text().find("parse message exception"), std::string::npos) << c.what << "\n" << log.text();
                if (!c.logged.empty()) {
                    EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << "\n" << log.text();
                }
                if (c.model) {
                    EXPECT_EQ(c.model(), c.expectedModel) << c.what;
                }
            }
        }

        static LocalPlayer& player() { return *g_game.getLocalPlayer(); }

        static std::string containerModel(uint8_t id)
        {
            const ContainerPtr container = g_game.getContainer(id);
            if (!container)
                return "none";
            std::string out = container->getName() + "|" + std::to_string(container->getCapacity()) + "|" + (container->hasParent() ? "parent" : "top") + "|" +
                              (container->isUnlocked() ? "unlocked" : "locked") + "|" + (container->hasPages() ? "pages" : "one page") + "|" +
                              std::to_string(container->getSize()) + "@" + std::to_string(container->getFirstIndex()) + "|";
            for (const ItemPtr& item : container->getItems())
                out += std::to_string(item->getId()) + "x" + std::to_string(item->getCountOrSubType()) + " ";
            return out;
        }
    };

    // Wire fields the player's messages add to the world's.
    std::string u64(uint64_t v) { return Wire().u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)).str(); }
    // The message's double: a precision byte and the value shifted by 2^31 - 1.
    std::string dbl(uint8_t precision, int32_t scaled) { return Wire().u8(precision).u32(static_cast<uint32_t>(scaled) + 2147483647u).str(); }
}

TEST_F(PlayerMessagesTest, ContainersOpenChangeAndCloseAndTheInventorySlotsFill)
{
    const std::string nulName("Bag\0x", 5);
    const std::vector<PlayerCase> cases = {
        { "one-byte slots without pagination", 1100, {},
          Wire().op(ServerOpcode::OpenContainer).u8(2).u16(Bag).text(nulName).u8(8).u8(1).u8(2).u16(Coin).u8(5).u16(Stone)
              .op(ServerOpcode::ContainerAddItem).u8(2).u16(Stone)
              .op(ServerOpcode::ContainerUpdateItem).u8(2).u8(1).u16(Coin).u8(9)
              .op(ServerOpcode::ContainerRemoveItem).u8(2).u8(0).str(),
          "onOpen 1|nil;onSizeChange 1|1;onAddItem 2|0,item102x0;onUpdateItem 3|1,item101x9,item101x5;onSizeChange 1|0;onRemoveItem 2|0,item102x0",
          [] { return containerModel(2); }, nulName + "|8|parent|unlocked|one page|0@0|101x9 102x0 " },
        { "pagination: wide slots, the item that moves up, and a removal without one", 1100, { Bsq::GameContainerPagination },
          Wire().op(ServerOpcode::OpenContainer).u8(1).u16(Bag).text("Box").u8(20).u8(0).u8(0).u8(1).u16(30).u16(10).u8(1).u16(Coin).u8(3)
              .op(ServerOpcode::ContainerAddItem).u8(1).u16(10).u16(Stone)
              .op(ServerOpcode::ContainerRemoveItem).u8(1).u16(10).u16(Coin).u8(7)
              .op(ServerOpcode::ContainerRemoveItem).u8(1).u16(11).u16(0).str(),
          "onOpen 1|nil;onSizeChange 1|31;onAddItem 2|0,item102x0;onSizeChange 1|32;onAddItem 2|1,item101x7;onSizeChange 1|30;onRemoveItem 2|0,item102x0;"
          "onSizeChange 1|29;onRemoveItem 2|1,item101x7",
          [] { return containerModel(1); }, "Box|20|top|locked|pages|29@10|101x3 " },
        { "the filter list and the later bytes are read and dropped; closing forgets it", 1405, { Bsq::GameContainerPagination, Bsq::GameContainerFilter },
          Wire().op(ServerOpcode::OpenContainer).u8(4).u16(Bag).text("Pack").u8(4).u8(0).u8(9).u8(1).u8(0).u16(0).u16(0).u8(0)
              .u8(7).u8(2).u8(1).text("a").u8(2).text("b").u8(5).u8(6)
              .op(ServerOpcode::CloseContainer).u8(4).str(),
          "onOpen 1|nil;onClose 0|", [] { return containerModel(4); }, "none" },
        { "messages for a container that is not open are read and ignored", 1100, { Bsq::GameContainerPagination },
          Wire().op(ServerOpcode::ContainerAddItem).u8(9).u16(0).u16(Stone).op(ServerOpcode::ContainerUpdateItem).u8(9).u16(0).u16(Stone).op(ServerOpcode::ContainerRemoveItem).u8(9).u16(0).u16(Stone).op(ServerOpcode::CloseContainer).u8(9).str(),
          "" },
        { "inventory slots are set and cleared", 1100, {},
          Wire().op(ServerOpcode::AddInventoryItem).u8(3).u16(Coin).u8(4).op(ServerOpcode::RemoveInventoryItem).u8(3).str(), "onInventoryChange 3|3,item101x4,nil;onInventoryChange 3|3,nil,item101x4" },
        { "a slot out of range is refused, its item still read", 1100, {},
          Wire().op(ServerOpcode::AddInventoryItem).u8(16).u16(Coin).u8(4).op(ServerOpcode::RemoveInventoryItem).u8(200).str(), "", [] { return std::to_string(player().getInventoryItem(3) != nullptr); }, "0", "invalid slot" },
    };
    runCases(cases);
}

TEST_F(PlayerMessagesTest, NpcAndPlayerTradesReachTheScriptsAsRead)
{
    const auto balance = [](uint8_t type, uint64_t value) { return Wire().op(ServerOpcode::ResourceBalance).u8(type).raw(u64(value)).str(); };
    const std::vector<PlayerCase> cases = {
        { "offers: 0xFFFFFFFF stands for 0", 1100, {},
          Wire().op(ServerOpcode::OpenNpcTrade).u16(2).u16(Coin).u8(5).text("coin").u32(1).u32(0xFFFFFFFF).u32(30).u16(Stone).u8(0).text("stone").u32(2).u32(10).u32(0xFFFFFFFF).str(),
          "onOpenNpcTrade 1|{1={1=item101x5,2=\"coin\",3=1,4=0,5=30},2={1=item102x0,2=\"stone\",3=2,4=10,5=0}}" },
        { "below 900 the offer count is a byte; with feature 5 the name comes first", 860, { Bsq::GameNameOnNpcTrade },
          Wire().op(ServerOpcode::OpenNpcTrade).text("Sam").u8(1).u16(Stone).u8(1).text("s").u32(0).u32(0).u32(0).str(), "onOpenNpcTrade 1|{1={1=item102x1,2=\"s\",3=0,4=0,5=0}}" },
        { "from 1281 two fields are dropped first", 1405, {},
          Wire().op(ServerOpcode::OpenNpcTrade).u16(7).text("x").u16(0).str(), "onOpenNpcTrade 1|{}" },
        { "goods: money u32, a byte count and byte amounts", 1100, {},
          Wire().op(ServerOpcode::PlayerGoods).u32(1000).u8(1).u16(Coin).u8(3).str(), "onPlayerGoods 2|1000,{1={1=item101x0,2=3}}" },
        { "goods: money u64 with feature 98, amounts u16 with feature 39", 1100, { Bsq::GameGoodsMoneyU64, Bsq::GameDoubleShopSellAmount },
          Wire().op(ServerOpcode::PlayerGoods).raw(u64(5000000000)).u8(1).u16(Coin).u16(300).str(), "onPlayerGoods 2|5000000000,{1={1=item101x0,2=300}}" },
        { "from 1281 the money is the bank and the carried gold; from 1334 the count is 16-bit", 1405, {},
          balance(0, 7) + balance(1, 8) + Wire().op(ServerOpcode::PlayerGoods).u16(1).u16(Stone).u8(4).str(),
          "onResourcesBalanceChange 3|7,0,0;onResourcesBalanceChange 3|8,0,1;onPlayerGoods 2|15,{1={1=item102x0,2=4}}" },
        { "a sum past the 64-bit range stays at its top", 1405, {},
          balance(0, UINT64_MAX) + balance(1, 8) + Wire().op(ServerOpcode::PlayerGoods).u16(0).str(),
          "onResourcesBalanceChange 3|1.8446744073709552e+19,0,0;onResourcesBalanceChange 3|8,0,1;onPlayerGoods 2|1.8446744073709552e+19,{}" },
        { "the trade partner's name is formatted with feature 22", 1100, { Bsq::GameFormatCreatureName },
          Wire().op(ServerOpcode::OwnTrade).text("ann lee").u8(1).u16(Stone).op(ServerOpcode::CounterTrade).text("bo").u8(0).op(ServerOpcode::CloseNpcTrade).op(ServerOpcode::CloseTrade).str(),
          "onOwnTrade 2|\"Ann Lee\",{1=item102x0};onCounterTrade 2|\"Bo\",{};onCloseNpcTrade 0|;onCloseTrade 0|" },
    };
    runCases(cases);
}

TEST_F(PlayerMessagesTest, ALongGoodsListIsReadWhole)
{
    freshPlayer();
    useFeatures(1405, {});
    run("g_game.onPlayerGoods = function(money, list) goods = list record('goods') end");
    Wire wire;
    wire.op(ServerOpcode::PlayerGoods).u16(300);
    for (int i = 0; i < 300; ++i)
        wire.u16(Stone).u8(1);
    const std::string heard = parseCase(wire.str());
    EXPECT_EQ(eval("return #goods"), "300");
    EXPECT_EQ(heard, std::string("goods;") + Sentinel);
}

TEST_F(PlayerMessagesTest, StatisticsSetThePlayerFieldByFieldAsTheFeaturesSay)
{
    const auto capacities = [] { return std::to_string(player().getFreeCapacity()) + "/" + std::to_string(player().getTotalCapacity()); };
    const std::vector<size_t> wide = { Bsq::GameFreeCapacityU32, Bsq::GameExperienceU64, Bsq::GameTotalCapacity, Bsq::GameSkillsBase, Bsq::GamePlayerRegenerationTime, Bsq::GameOfflineTrainingTime, Bsq::GameWideHealthAndMana, Bsq::GamePlayerStamina, Bsq::GameExperienceRates, Bsq::GameLevelU16, Bsq::GameSoul };
    const auto wideStats = [](uint16_t fourthRate) {
        return Wire().op(ServerOpcode::PlayerStats).u32(70000).u32(80000).u32(250000).u32(123456).raw(u64(9000000000)).u16(300).u8(55)
            .u16(100).u16(101).u16(102).u16(fourthRate).u16(104)
            .u32(5000).u32(6000).u8(20).u8(18).u8(75).u8(100).u16(2520).u16(440).u16(600).u16(60).u16(33).u8(0).str();
    };
    const auto after = [this](const std::string& wire) { return [this, wire] { parseCase(wire); }; };
    const std::vector<PlayerCase> cases = {
        { "the same values again raise nothing", 1100, wide, wideStats(103), "", nullptr, {}, {}, after(wideStats(103)) },
        { "one rate changed raises its event alone", 1100, wide, wideStats(0), "onExperienceRateChange 2|3,0", nullptr, {}, {}, after(wideStats(103)) },
        { "772: narrow fields, free capacity as read", 772, {},
          Wire().op(ServerOpcode::PlayerStats).u16(100).u16(150).u16(12345).u32(500).u8(8).u8(40).u16(30).u16(60).u8(3).u8(10).str(),
          "onMagicLevelChange 4|3,10,0,0;onBaseMagicLevelChange 2|3,0;onHealthChange 4|100,150,0,0;onFreeCapacityChange 2|12345,0;onExperienceChange 2|500,0;"
          "onLevelChange 4|8,40,0,0;onManaChange 4|30,60,0,0",
          capacities, "12345/0" },
        { "773: free capacity in hundredths", 773, {},
          Wire().op(ServerOpcode::PlayerStats).u16(100).u16(150).u16(12345).u32(500).u8(8).u8(40).u16(30).u16(60).u8(3).u8(10).str(),
          "onMagicLevelChange 4|3,10,0,0;onBaseMagicLevelChange 2|3,0;onHealthChange 4|100,150,0,0;onFreeCapacityChange 2|123,0;onExperienceChange 2|500,0;"
          "onLevelChange 4|8,40,0,0;onManaChange 4|30,60,0,0",
          capacities, "123/0" },
        { "1100 with the wide fields, rates and the optional values", 1100, { Bsq::GameFreeCapacityU32, Bsq::GameExperienceU64, Bsq::GameTotalCapacity, Bsq::GameSkillsBase, Bsq::GamePlayerRegenerationTime, Bsq::GameOfflineTrainingTime, Bsq::GameWideHealthAndMana, Bsq::GamePlayerStamina, Bsq::GameExperienceRates, Bsq::GameLevelU16, Bsq::GameSoul },
          Wire().op(ServerOpcode::PlayerStats).u32(70000).u32(80000).u32(250000).u32(123456).raw(u64(9000000000)).u16(300).u8(55)
              .u16(100).u16(101).u16(102).u16(103).u16(104)
              .u32(5000).u32(6000).u8(20).u8(18).u8(75).u8(100).u16(2520).u16(440).u16(600).u16(60).u16(33).u8(0).str(),
          "onExperienceRateChange 2|0,100;onExperienceRateChange 2|1,101;onExperienceRateChange 2|2,102;onExperienceRateChange 2|3,103;onExperienceRateChange 2|4,104;"
          "onMagicLevelChange 4|20,75,0,0;onBaseMagicLevelChange 2|18,0;onHealthChange 4|70000,80000,0,0;onFreeCapacityChange 2|2500,0;onTotalCapacityChange 2|1234,0;"
          "onExperienceChange 2|9000000000,0;onLevelChange 4|300,55,0,0;onManaChange 4|5000,6000,0,0;onStaminaChange 2|2520,0;onSoulChange 2|100,0;"
          "onBaseSpeedChange 2|440,0;onRegenerationChange 2|600,0;onOfflineTrainingChange 2|60,0",
          [] { return std::to_string(player().getTotalCapacity()) + " " + std::to_string(player().getStoreExpBoostTime()); }, "1234 33" },
        { "below 1097 the one rate is a double times 100", 1096, { Bsq::GameExperienceRates },
          Wire().op(ServerOpcode::PlayerStats).u16(1).u16(2).u16(300).u32(4).u8(5).u8(6).raw(dbl(1, 15)).u16(7).u16(8).u8(9).u8(10).str(),
          "onExperienceRateChange 2|0,150;onMagicLevelChange 4|9,10,0,0;onBaseMagicLevelChange 2|9,0;onHealthChange 4|1,2,0,0;onFreeCapacityChange 2|3,0;"
          "onExperienceChange 2|4,0;onLevelChange 4|5,6,0,0;onManaChange 4|7,8,0,0" },
        { "below 1097 a rate past 16 bits stays at the top", 1096, { Bsq::GameExperienceRates },
          Wire().op(ServerOpcode::PlayerStats).u16(1).u16(2).u16(300).u32(4).u8(5).u8(6).raw(dbl(0, 2000000000)).u16(7).u16(8).u8(9).u8(10).str(),
          "onExperienceRateChange 2|0,65535;onMagicLevelChange 4|9,10,0,0;onBaseMagicLevelChange 2|9,0;onHealthChange 4|1,2,0,0;onFreeCapacityChange 2|3,0;"
          "onExperienceChange 2|4,0;onLevelChange 4|5,6,0,0;onManaChange 4|7,8,0,0" },
        { "below 1097 a negative rate is 0", 1096, { Bsq::GameExperienceRates },
          Wire().op(ServerOpcode::PlayerStats).u16(1).u16(2).u16(300).u32(4).u8(5).u8(6).raw(dbl(0, -2100000000)).u16(7).u16(8).u8(9).u8(10).str(),
          "onExperienceRateChange 2|0,0;onMagicLevelChange 4|9,10,0,0;onBaseMagicLevelChange 2|9,0;onHealthChange 4|1,2,0,0;onFreeCapacityChange 2|3,0;"
          "onExperienceChange 2|4,0;onLevelChange 4|5,6,0,0;onManaChange 4|7,8,0,0" },
        { "1405: hundredths of a level percent, no magic level, the mana shield", 1405, { Bsq::GameFreeCapacityU32, Bsq::GameExperienceU64, Bsq::GameWideHealthAndMana, Bsq::GameLevelU16, Bsq::GameLevelPercentHundredths },
          Wire().op(ServerOpcode::PlayerStats).u32(10).u32(20).u32(9900).raw(u64(40)).u16(50).u16(6050).u32(70).u32(80).u16(0).u8(0).u32(90).u32(95).str(),
          "onHealthChange 4|10,20,0,0;onFreeCapacityChange 2|99,0;onExperienceChange 2|40,0;onLevelChange 4|50,6050,0,0;onManaChange 4|70,80,0,0;"
          "onManaShieldChange 4|90,95,0,0",
          capacities, "99/0" },
    };
    runCases(cases);
}

TEST_F(PlayerMessagesTest, SkillsAreReadByFeatureAndVersion)
{
    Wire seven;
    for (uint8_t skill = 0; skill < 7; ++skill)
        seven.u8(10 + skill).u8(20 + skill).u8(30 + skill);
    Wire wide; // from 1281: level, base level, a dropped word and the percent in hundredths
    for (uint8_t skill = 0; skill < 7; ++skill)
        wide.u16(10 + skill).u16(20 + skill).u16(0).u16(5000);
    Wire pairs;
    for (uint16_t value = 1; value <= 4; ++value)
        pairs.u16(value).u16(value + 100);
    Wire details;
    details.u32(123400).u32(100000).u16(7).u16(8).u8(1).raw(dbl(2, 150)).u8(2);
    for (int i = 0; i < 5; ++i)
        details.raw(dbl(0, i));
    details.u16(1).u16(2).u16(3).raw(dbl(0, 4)).raw(dbl(0, 5)).u16(6);
    details.u8(3).u8(5).raw(dbl(0, 1)).u8(2).raw(dbl(0, 2)).u8(5).raw(dbl(0, 3));
    details.raw(dbl(0, 7)).raw(dbl(0, 8)).raw(dbl(0, 9));
    // Skills 7 to 12, the dropped byte, then skills 13 to 16.
    Wire allPairs;
    for (uint16_t value = 1; value <= 10; ++value) {
        if (value == 7)
            allPairs.u8(0);
        allPairs.u16(value).u16(value + 100);
    }
    // The seven first skills' events: level 10 + n, base 20 + n, the percent given.
    const auto firstSkills = [](const std::function<std::string(int)>& percent, bool base) {
        std::string out;
        for (int n = 0; n < 7; ++n)
            out += std::string(n == 0 ? "" : ";") + "onSkillChange 5|" + std::to_string(n) + "," + std::to_string(10 + n) + "," + percent(n) +
                   ",0,0;onBaseSkillChange 3|" + std::to_string(n) + "," + std::to_string(base ? 20 + n : 10 + n) + ",0";
        return out;
    };
    const auto pair = [](int skill, int value) {
        return "onSkillChange 5|" + std::to_string(skill) + "," + std::to_string(value) + ",0,0,0;onBaseSkillChange 3|" + std::to_string(skill) + "," +
               std::to_string(value + 100) + ",0";
    };
    const auto thirty = [](int n) { return std::to_string(30 + n); };

    const std::vector<PlayerCase> cases = {
        { "byte levels with base levels", 1100, { Bsq::GameSkillsBase }, Wire().op(ServerOpcode::PlayerSkills).raw(seven.str()).str(), firstSkills(thirty, true) },
        { "without feature 9 the base level is the level", 1100, {},
          Wire().op(ServerOpcode::PlayerSkills).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u8(10).u8(11).u8(12).u8(13).u8(14).str(),
          "onSkillChange 5|0,1,2,0,0;onBaseSkillChange 3|0,1,0;onSkillChange 5|1,3,4,0,0;onBaseSkillChange 3|1,3,0;onSkillChange 5|2,5,6,0,0;onBaseSkillChange 3|2,5,0;"
          "onSkillChange 5|3,7,8,0,0;onBaseSkillChange 3|3,7,0;onSkillChange 5|4,9,10,0,0;onBaseSkillChange 3|4,9,0;onSkillChange 5|5,11,12,0,0;"
          "onBaseSkillChange 3|5,11,0;onSkillChange 5|6,13,14,0,0;onBaseSkillChange 3|6,13,0" },
        { "feature 76 without 109: skills 7, 8, 9 and 11", 1100, { Bsq::GameSkillsBase, Bsq::GameAdditionalSkills }, Wire().op(ServerOpcode::PlayerSkills).raw(seven.str()).raw(pairs.str()).str(),
          firstSkills(thirty, true) + ";" + pair(7, 1) + ";" + pair(8, 2) + ";" + pair(9, 3) + ";" + pair(11, 4) },
        { "1405 with every addition and the combat details", 1405, { Bsq::GameSkillsBase, Bsq::GameSkillLevelU16, Bsq::GameBaseSkillU16, Bsq::GameAdditionalSkills, Bsq::GameSkillsExtraByte, Bsq::GamePairedAdditionalSkills, Bsq::GameExtendedSkills, Bsq::GameCombatDetails, Bsq::GameDefenseExtraWord },
          Wire().op(ServerOpcode::PlayerSkills).u16(50).u16(45).u16(0).u16(2550).raw(wide.str()).raw(allPairs.str()).u32(777).u32(0).raw(details.str()).str(),
          "onMagicLevelChange 4|50,25,0,0;onBaseMagicLevelChange 2|45,0;" + firstSkills([](int) { return std::string("50"); }, true) + ";" + pair(7, 1) + ";" +
              pair(8, 2) + ";" + pair(9, 3) + ";" + pair(10, 4) + ";" + pair(11, 5) + ";" + pair(12, 6) + ";" + pair(13, 7) + ";" + pair(14, 8) + ";" +
              pair(15, 9) + ";" + pair(16, 10) +
              ";onTotalCapacityChange 2|777,0;onBaseCapacityChange 1|1000;onTotalCapacityChange 2|1234,777;onFlatDamageHealingChange 1|7;"
              "onAttackInfoChange 2|8,1;onConvertedDamageChange 2|1.5,2;onImbuementsChange 5|0,1,2,3,4;onDefenseInfoChange 6|1,2,3,4,5,6;"
              "onCombatAbsorbValuesChange 1|{2=2,5=3};onForgeBonusesChange 3|7,8,9",
          [] { return std::to_string(player().getTotalCapacity()) + "/" + std::to_string(player().getBaseCapacity()) + " " +
                          std::to_string(player().getSkillLevel(16)) + " " + std::to_string(player().getCombatAbsorbValues().at(5)); },
          "1234/1000 10 3.000000" },
    };
    runCases(cases);
}

TEST_F(PlayerMessagesTest, PlayerDataStatesAndEditWindowsArriveAsSent)
{
    const std::vector<PlayerCase> cases = {
        { "premium, vocation and 16-bit spell ids", 1100, { Bsq::GameSpellIdU16 }, Wire().op(ServerOpcode::PremiumAndSpells).u8(1).u8(4).u16(2).u16(10).u16(300).str(),
          "onPremiumChange 1|true;onVocationChange 2|4,0;onSpellsChange 2|{1=10,2=300},{}" },
        { "the dropped fields of premium and spells, byte spell ids", 1405, { Bsq::GamePremiumWord, Bsq::GameVocationExtraByte },
          Wire().op(ServerOpcode::PremiumAndSpells).u8(0).u32(9).u8(2).u8(1).u16(1).u8(7).u8(0).str(),
          "onVocationChange 2|2,0;onSpellsChange 2|{1=7},{}" },
        { "states: 16-bit with feature 48", 1100, { Bsq::GamePlayerStateU16 }, Wire().op(ServerOpcode::PlayerState).u16(0x1234).str(), "onStatesChange 2|4660,0" },
        { "states: 32-bit from 1281, with feature 108 one more byte", 1300, { Bsq::GamePlayerStateExtraByte }, Wire().op(ServerOpcode::PlayerState).u32(0x12345678).u8(0).str(), "onStatesChange 2|305419896,0" },
        { "states: 64-bit from 1405", 1405, {}, Wire().op(ServerOpcode::PlayerState).raw(u64(0x100000000)).str(), "onStatesChange 2|4294967296,0" },
        { "the cancel-attack sequence is read with feature 32", 1100, { Bsq::GameAttackSequence }, Wire().op(ServerOpcode::PlayerCancelAttack).u32(5).op(ServerOpcode::PlayerCancelAttack).str() + Wire().u32(0).str(), "" },
        { "edit text: a whole item from 1010, no date without feature 51", 1100, {},
          Wire().op(ServerOpcode::EditText).u32(9).u16(Stone).u16(100).text("hi").text("Ann").str(), "onEditText 6|9,102,100,\"hi\",\"Ann\",\"\"" },
        { "edit text: a plain item id before 1010, a date with feature 51", 860, { Bsq::GameWritableDate },
          Wire().op(ServerOpcode::EditText).u32(9).u16(Stone).u16(100).text("hi").text("Ann").text("today").str(), "onEditText 6|9,102,100,\"hi\",\"Ann\",\"today\"" },
        { "edit list, and the ignored byte list with its extra byte below 1097", 1096, {},
          Wire().op(ServerOpcode::EditList).u8(3).u32(4).text("x").op(ServerOpcode::IgnoredByteList).u8(2).u8(1).u8(1).u8(0).str(), "onEditList 3|4,3,\"x\"" },
    };
    runCases(cases);
}

TEST_F(PlayerMessagesTest, TheLoginAnswerSetsTheSessionsIdBeatAndFlags)
{
    const auto session = [] {
        return std::to_string(player().getId()) + " " + std::to_string(g_game.getServerBeat()) + " " + std::to_string(g_game.getSpeedFormulaA()) + " " +
               std::to_string(g_game.canReportBugs()) + std::to_string(g_game.getLoginFlag()) + std::to_string(g_game.canExivaOptions());
    };
    // A formula of the session before, which a login without one keeps.
    const auto keepFormula = [] { g_game.setSpeedFormula(1.5, 2, 3); };
    const std::vector<PlayerCase> cases = {
        { "with the speed formula; a bug-report byte", 1100, { Bsq::GameNewSpeedLaw },
          Wire().op(ServerOpcode::Login).u32(0x10000001).u16(40).raw(dbl(3, 857360)).raw(dbl(3, 261290)).raw(dbl(3, -4795009)).u8(1).u8(0).u8(1).str(),
          "onLogin 0|", session, "268435457 40 857.360000 110" },
        { "without feature 36 the formula stays; opcode 10 is the login answer without feature 35", 1053, {},
          Wire().op(ServerOpcode::PendingGame).u32(5).u16(60).u8(0).str(), "onLogin 0|", session, "5 60 1.500000 000", {}, keepFormula },
        { "feature 111 drops the bug-report byte; the store comes before the login", 1405, { Bsq::GameNoBugReportByte, Bsq::GameStoreInitOnLogin, Bsq::GameExtraFields },
          Wire().op(ServerOpcode::Login).u32(6).u16(50).u8(0).u8(0).text("url").u16(25).u8(1).u8(0).str(), "onStoreInit 2|\"url\",25;onLogin 0|", session,
          "6 50 1.500000 001", {}, keepFormula },
    };
    runCases(cases);
}

TEST_F(PlayerMessagesTest, StateCooldownAndModeMessagesRaiseTheirEvents)
{
    const std::string nulText("a\0b", 3);
    const std::vector<PlayerCase> cases = {
        { "cooldowns: a byte spell id without feature 91", 1100, {}, Wire().op(ServerOpcode::SpellCooldown).u8(7).u32(1500).op(ServerOpcode::SpellGroupCooldown).u8(2).u32(4000000000).op(ServerOpcode::MultiUseCooldown).u32(900).str(),
          "onSpellCooldown 2|7,1500;onSpellGroupCooldown 2|2,4000000000;onMultiUseCooldown 1|900" },
        { "cooldowns: a 16-bit spell id with feature 91", 1100, { Bsq::GameSpellIdU16 }, Wire().op(ServerOpcode::SpellCooldown).u16(300).u32(1).str(), "onSpellCooldown 2|300,1" },
        { "modes with feature 136 keep the fight mode and raise all four", 1405, { Bsq::GameFightModesWithoutFightMode }, Wire().op(ServerOpcode::PlayerModes).u8(1).u8(0).u8(3).str(),
          "onFightModeChange 1|2;onChaseModeChange 1|1;onSafeFightChange 1|false;onPVPModeChange 1|3" },
        { "modes without a PvP byte", 1100, {}, Wire().op(ServerOpcode::PlayerModes).u8(1).u8(0).u8(1).str(),
          "onFightModeChange 1|1;onChaseModeChange 1|0;onSafeFightChange 1|true;onPVPModeChange 1|0" },
        { "modes with feature 50", 1100, { Bsq::GamePVPMode }, Wire().op(ServerOpcode::PlayerModes).u8(3).u8(1).u8(1).u8(2).str(),
          "onFightModeChange 1|3;onChaseModeChange 1|1;onSafeFightChange 1|true;onPVPModeChange 1|2" },
        { "the resting area's text reaches Lua whole", 1100, {}, Wire().op(ServerOpcode::RestingAreaState).u8(1).u8(0).text(nulText).str(), "onRestingAreaState 3|1,0,\"a\\0b\"" },
        { "virtues: harmony, serenity, unused entries and an unknown kind", 1405, {},
          Wire().op(ServerOpcode::VirtueData).u8(0).u8(3).op(ServerOpcode::VirtueData).u8(1).u8(1).op(ServerOpcode::VirtueData).u8(2).u8(3).u16(11).u16(12).u16(13).op(ServerOpcode::VirtueData).u8(9).str(), "onHarmonyChange 2|3,0;onSereneChange 2|true,false" },
        { "balances: 32-bit for type 31, 64-bit for type 34", 1405, {}, Wire().op(ServerOpcode::ResourceBalance).u8(31).u32(7).op(ServerOpcode::ResourceBalance).u8(34).raw(u64(1ull << 40)).str(),
          "onResourcesBalanceChange 3|7,0,31;onResourcesBalanceChange 3|1099511627776,0,34" },
        { "blessings: the status byte from 1200", 1200, {}, Wire().op(ServerOpcode::Blessings).u16(5).u8(1).str(), "onBlessingsChange 3|5,0,1" },
        { "blessings: no status byte below 1200", 1100, {}, Wire().op(ServerOpcode::Blessings).u16(5).str(), "onBlessingsChange 3|5,0,0" },
        { "helpers of a creature the map does not know", 1100, {}, Wire().op(ServerOpcode::PlayerHelpers).u32(77).u16(2).str(), "" },
        { "helpers of a known creature", 1100, {}, Wire().op(ServerOpcode::PlayerHelpers).u32(78).u16(2).str(), "onPlayerHelpersUpdate 1|2", nullptr, {}, {}, [] { place(78, Position(100, 100, 7)); } },
        { "the dropped opcodes, bug reports and the training dialog", 1100, {},
          Wire().op(ServerOpcode::Skipped25).u8(1).u8(2).op(ServerOpcode::Skipped157).u32(3).op(ServerOpcode::Skipped168).u8(4).op(ServerOpcode::Skipped225).u32(5).u8(6).op(ServerOpcode::CanReportBugs).u8(1).op(ServerOpcode::OfflineTrainingDialog).str(), "onMultiOfflineTrainingDialog 0|",
          [] { return std::to_string(g_game.canReportBugs()); }, "1" },
        { "walk cancel and walk wait", 1100, {}, Wire().op(ServerOpcode::CancelWalk).u8(2).op(ServerOpcode::WalkWait).u16(300).str(), "",
          [] { return std::to_string(player().isWalkLocked()); }, "1" },
        { "unjustified points and open PvP situations", 1100, { Bsq::GameUnjustifiedPoints },
          Wire().op(ServerOpcode::UnjustifiedStats).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).op(ServerOpcode::PvpSituations).u8(2).op(ServerOpcode::PvpSituations).u8(2).str(),
          "onUnjustifiedPointsChange 1|{killsDay=1,killsDayRemaining=2,killsMonth=5,killsMonthRemaining=6,killsWeek=3,killsWeekRemaining=4,skullTime=7};"
          "onOpenPvpSituationsChange 1|2",
          nullptr, {}, {}, [] { g_game.processGameStart(); } },
    };
    runCases(cases);
}
