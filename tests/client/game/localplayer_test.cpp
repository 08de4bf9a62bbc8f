#include <functional>

#include <gtest/gtest.h>

#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>

#include "framework/qvml/qvmltestsupport.h"
#include "modeltestsupport.h"

namespace
{
    // Aware range 9 to the left and 7 to the top: the player sees 8 and 6 tiles away.
    class SightMap : public ModelMap
    {
    public:
        uint8_t getAwareRangeLeft() override { return 9; }
        uint8_t getAwareRangeTop() override { return 7; }
    };

    class LocalPlayerTest : public ModelTest
    {
    protected:
        void SetUp() override
        {
            ModelTest::SetUp();
            // Creatures load the typing icon at construction: no file here.
            setConfig("game", "typing-icon", std::string_view{});
            g_lua.registerClass<Creature, Thing>();
            g_lua.registerClass<Player, Creature>();
            g_lua.registerClass<LocalPlayer, Player>();
            run(R"(
                events = {}
                function listen(object, ...)
                    for _, name in ipairs({...}) do
                        object[name] = function(self, ...) events[#events + 1] = name .. ' ' .. serArgs(...) end
                    end
                end
            )");
            m_player = expose("player", std::make_shared<LocalPlayer>());
        }

        void TearDown() override
        {
            m_player.reset();
            run("player = nil g_game = nil collectgarbage()");
            ModelTest::TearDown();
        }

        // What the handlers heard since the last call, joined by ";".
        std::string events() { return eval("local s = table.concat(events, ';') events = {} return s"); }

        LocalPlayerPtr m_player;
    };
}

TEST_F(LocalPlayerTest, EachSetterRaisesItsEventOncePerChangeNewValuesFirst)
{
    run("listen(player, 'onStatesChange', 'onSkillChange', 'onBaseSkillChange', 'onHealthChange', 'onFreeCapacityChange',"
        " 'onTotalCapacityChange', 'onBaseCapacityChange', 'onExperienceChange', 'onLevelChange', 'onManaChange',"
        " 'onManaShieldChange', 'onMagicLevelChange', 'onBaseMagicLevelChange', 'onSoulChange', 'onStaminaChange',"
        " 'onPremiumChange', 'onRegenerationChange', 'onOfflineTrainingChange', 'onSpellsChange', 'onBlessingsChange',"
        " 'onFlatDamageHealingChange', 'onAttackInfoChange', 'onConvertedDamageChange', 'onImbuementsChange',"
        " 'onDefenseInfoChange', 'onCombatAbsorbValuesChange', 'onForgeBonusesChange', 'onExperienceRateChange',"
        " 'onHarmonyChange', 'onSereneChange', 'onTakeScreenshot', 'onMultiOfflineTrainingDialog')"
        " g_game = { onResourcesBalanceChange = function(...) events[#events + 1] = 'onResourcesBalanceChange ' .. serArgs(...) end }");
    LocalPlayer& p = *m_player;
    struct Case
    {
        std::function<void()> set;
        const char* heard;
    };
    const Case cases[] = {
        { [&] { p.setStates(4); }, "onStatesChange 2|4,0" },
        { [&] { p.setStates(4); }, "" },
        { [&] { p.setSkill(16, 80, 5); }, "onSkillChange 5|16,80,5,0,0" },
        { [&] { p.setSkill(16, 80, 5); }, "" },
        { [&] { p.setSkill(16, 80, 6); }, "onSkillChange 5|16,80,6,80,5" },
        { [&] { p.setBaseSkill(0, 12); }, "onBaseSkillChange 3|0,12,0" },
        { [&] { p.setBaseSkill(0, 12); }, "" },
        { [&] { p.setHealth(100, 100); }, "onHealthChange 4|100,100,0,0" },
        { [&] { p.setHealth(100, 100); }, "" },
        { [&] { p.setHealth(100, 150); }, "onHealthChange 4|100,150,100,100" },
        { [&] { p.setFreeCapacity(300); }, "onFreeCapacityChange 2|300,0" },
        { [&] { p.setTotalCapacity(400); }, "onTotalCapacityChange 2|400,0" },
        { [&] { p.setBaseCapacity(350); }, "onBaseCapacityChange 1|350" },
        { [&] { p.setBaseCapacity(350); }, "" },
        { [&] { p.setExperience(5'000'000'000); }, "onExperienceChange 2|5000000000,0" },
        { [&] { p.setLevel(8, 40); }, "onLevelChange 4|8,40,0,0" },
        { [&] { p.setLevel(8, 40); }, "" },
        { [&] { p.setMana(30, 50); }, "onManaChange 4|30,50,0,0" },
        { [&] { p.setManaShield(10, 20); }, "onManaShieldChange 4|10,20,0,0" },
        { [&] { p.setMagicLevel(3, 70); }, "onMagicLevelChange 4|3,70,0,0" },
        { [&] { p.setBaseMagicLevel(2); }, "onBaseMagicLevelChange 2|2,0" },
        { [&] { p.setSoul(100); }, "onSoulChange 2|100,0" },
        { [&] { p.setStamina(2520); }, "onStaminaChange 2|2520,0" },
        { [&] { p.setPremium(true); }, "onPremiumChange 1|true" },
        { [&] { p.setPremium(true); }, "" },
        { [&] { p.setRegenerationTime(60); }, "onRegenerationChange 2|60,0" },
        { [&] { p.setOfflineTrainingTime(90); }, "onOfflineTrainingChange 2|90,0" },
        { [&] { p.setSpells({ 1, 2 }); }, "onSpellsChange 2|{1=1,2=2},{}" },
        { [&] { p.setSpells({ 1, 2 }); }, "" },
        { [&] { p.setSpells({ 1, 3 }); }, "onSpellsChange 2|{1=1,2=3},{1=1,2=2}" },
        { [&] { p.setBlessings(6, 1); }, "onBlessingsChange 3|6,0,1" },
        { [&] { p.setFlatDamageHealing(9); }, "onFlatDamageHealingChange 1|9" },
        { [&] { p.setAttackInfo(40, 2); }, "onAttackInfoChange 2|40,2" },
        { [&] { p.setAttackInfo(40, 2); }, "" },
        { [&] { p.setConvertedDamage(0.5, 3); }, "onConvertedDamageChange 2|0.5,3" },
        { [&] { p.setImbuements(1, 2, 3, 4, 5); }, "onImbuementsChange 5|1,2,3,4,5" },
        { [&] { p.setImbuements(1, 2, 3, 4, 5); }, "" },
        { [&] { p.setDefenseInfo(1, 2, 3, 0.25, 0.5, 4); }, "onDefenseInfoChange 6|1,2,3,0.25,0.5,4" },
        { [&] { p.setDefenseInfo(1, 2, 3, 0.25, 0.5, 4); }, "" },
        { [&] { p.setDefenseInfo(1, 2, 3, 0.25, 0.5, 5); }, "onDefenseInfoChange 6|1,2,3,0.25,0.5,5" },
        { [&] { p.setCombatAbsorbValues({ { 1, 0.5 } }); }, "onCombatAbsorbValuesChange 1|{1=0.5}" },
        { [&] { p.setForgeBonuses(1, 2, 3); }, "onForgeBonusesChange 3|1,2,3" },
        { [&] { p.setExperienceRate(0, 150); }, "onExperienceRateChange 2|0,150" },
        { [&] { p.setExperienceRate(0, 150); }, "" },
        // Raised even when nothing changed.
        { [&] { p.setHarmony(0); }, "onHarmonyChange 2|0,0" },
        { [&] { p.setSerene(false); }, "onSereneChange 2|false,false" },
        { [&] { p.takeScreenshot(2); }, "onTakeScreenshot 1|2" },
        { [&] { p.showMultiOfflineTrainingDialog(); }, "onMultiOfflineTrainingDialog 0|" },
        // On the g_game table.
        { [&] { p.setResourceBalance(1, 500); }, "onResourcesBalanceChange 3|500,0,1" },
        { [&] { p.setResourceBalance(1, 500); }, "" },
        // Stored without an event.
        { [&] { p.setStoreExpBoostTime(30); }, "" },
        { [&] { p.setKnown(true); }, "" },
        { [&] { p.setPendingGame(true); }, "" },
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(events(), c.heard);
    }
    EXPECT_EQ(p.getSkillLevel(16), 80);
    EXPECT_EQ(p.getSkillLevelPercent(16), 6);
    EXPECT_EQ(p.getSkillBaseLevel(0), 12);
    EXPECT_EQ(p.getMaxHealth(), 150u);
    EXPECT_EQ(p.getExperience(), 5'000'000'000u);
    EXPECT_EQ(p.getStoreExpBoostTime(), 30);
    EXPECT_TRUE(p.isKnown());
    EXPECT_TRUE(p.isPendingGame());
    EXPECT_EQ(p.getTotalMoney(), 500u) << "only the gold has a balance";
    EXPECT_EQ(p.getResourceBalance(7), 0u);
}

TEST_F(LocalPlayerTest, SkillsAndSlotsOutOfRangeAreRefusedAndReadAsNothing)
{
    // The last skill and slot hold values a read past them would show.
    m_player->setSkill(16, 9, 9);
    m_player->setBaseSkill(16, 9);
    m_player->setInventoryItem(15, item(CountedCoins, 3));
    run("listen(player, 'onSkillChange', 'onBaseSkillChange', 'onInventoryChange')");
    LogCapture log;
    m_player->setSkill(Bsq::LastSkill, 5, 5);
    m_player->setBaseSkill(255, 5);
    m_player->setInventoryItem(Bsq::LastInventorySlot, item(CountedCoins, 3));
    EXPECT_EQ(events(), "");
    EXPECT_EQ(log.count("invalid skill"), 2);
    EXPECT_EQ(log.count("invalid slot"), 1);
    EXPECT_EQ(m_player->getSkillLevel(17), 0);
    EXPECT_EQ(m_player->getSkillBaseLevel(255), 0);
    EXPECT_EQ(m_player->getSkillLevelPercent(17), 0);
    EXPECT_EQ(m_player->getInventoryItem(16), nullptr);
    EXPECT_EQ(m_player->getInventoryItem(255), nullptr);
}

TEST_F(LocalPlayerTest, TheInventoryAndItsCounts)
{
    run("listen(player, 'onInventoryChange')");
    const auto coins = item(CountedCoins, 50);
    const auto stack = item(PlainStack, 7);
    m_player->setInventoryItem(3, coins);
    EXPECT_EQ(events(), "onInventoryChange 3|3,Item,nil");
    m_player->setInventoryItem(3, coins);
    EXPECT_EQ(events(), "") << "the same item again";
    m_player->setInventoryItem(3, stack);
    EXPECT_EQ(events(), "onInventoryChange 3|3,Item,Item");
    EXPECT_EQ(m_player->getInventoryItem(3), stack);
    m_player->setInventoryItem(15, coins);
    m_player->setInventoryItem(0, item(CountedCoins, 20));

    EXPECT_TRUE(m_player->hasEquippedItemId(PlainStack, 0));
    EXPECT_FALSE(m_player->hasEquippedItemId(PlainStack, 1)) << "another tier";
    EXPECT_FALSE(m_player->hasEquippedItemId(Flask, 0));
    EXPECT_FALSE(m_player->hasEquippedItemId(0, 0));

    EXPECT_EQ(m_player->getInventoryCount(CountedCoins, 0), 70u);
    EXPECT_EQ(m_player->getInventoryCount(0, 0), 0u);
    m_player->setItemCounts({ { { CountedCoins, 0 }, 3 } });
    EXPECT_EQ(m_player->getInventoryCount(CountedCoins, 0), 3u) << "the server's count holds";
    EXPECT_EQ(m_player->getInventoryCount(PlainStack, 0), 7u);
}

TEST_F(LocalPlayerTest, DeathLocksWalkingAndTheLevelPercentMayComeInHundredths)
{
    m_player->setHealthPercent(0);
    m_player->setHealth(0, 100);
    EXPECT_TRUE(m_player->isWalkLocked());
    advance(250);
    EXPECT_FALSE(m_player->isWalkLocked());

    m_player->setLevel(8, 4567);
    EXPECT_EQ(m_player->getLevelPercent(), 4567);
    g_game.enableFeature(Bsq::GameLevelPercentHundredths);
    EXPECT_EQ(m_player->getLevelPercent(), 45);
}

TEST_F(LocalPlayerTest, SightReachesOneTileInsideTheAwareRangeOnTheSameFloor)
{
    SightMap map;
    g_mapInterface = &map;
    m_player->setPosition({ 100, 100, 7 });
    struct Case
    {
        Position position;
        bool seen;
    };
    const Case cases[] = {
        { { 100, 100, 7 }, true }, { { 108, 106, 7 }, true }, { { 92, 94, 7 }, true },
        { { 109, 100, 7 }, false }, { { 91, 100, 7 }, false }, { { 100, 107, 7 }, false },
        { { 100, 93, 7 }, false }, { { 100, 100, 6 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_player->hasSight(c.position), c.seen) << c.position.x << "," << c.position.y << "," << int(c.position.z);
    g_mapInterface = &m_map;
}
