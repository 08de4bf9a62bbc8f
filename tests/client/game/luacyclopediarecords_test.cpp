#include <gtest/gtest.h>

#include <client/game/records/luacyclopediarecords.h>

#include "luarecordtest.h"

using LuaCyclopediaRecordTest = LuaRecordTest;

TEST_F(LuaCyclopediaRecordTest, GeneralAndCombatStats)
{
    CyclopediaGeneralStats general;
    general.experience = 5000000000ull;
    general.level = 65535;
    general.xpBoostPercent = 50;
    general.xpBoostBonusRemainingTime = 3600;
    general.canBuyXpBoost = 1;
    general.health = 4000000000u;
    general.soul = 200;
    general.freeCapacity = 4294967295u;
    general.magicLevelPercent = 99;
    EXPECT_EQ(pushed(general),
              "{XpBoostBonusRemainingTime=3600,XpBoostPercent=50,baseCapacity=0,baseExpGain=0,baseMagicLevel=0,baseSpeed=0,canBuyXpBoost=1,"
              "capacity=0,freeCapacity=4294967295,health=4000000000,level=65535,levelPercent=0,lowLevelExpBonus=0,loyaltyMagicLevel=0,"
              "magicLevel=0,magicLevelPercent=99,mana=0,maxHealth=0,maxMana=0,offlineTrainingTime=0,regenerationCondition=0,soul=200,"
              "speed=0,staminaExpBonus=0,staminaMinutes=0,xperiencee=5000000000}");
    EXPECT_EQ(keyCount(), "26");

    EXPECT_EQ(pushed(CyclopediaCombatStats{ 1, 2, 3, 4, 5, 6, 7 }),
              "{armor=6,defense=5,haveBlessings=7,weaponElement=1,weaponElementDamage=3,weaponElementType=4,weaponMaxHitChance=2}");
}

TEST_F(LuaCyclopediaRecordTest, OffenceStatsWithTheirNestedLists)
{
    CyclopediaOffenceStats offence;
    offence.critChanceEquipment = 0.5;
    offence.critDamageEquipment = 1.5;
    offence.lifeLeechEquipment = 2.5;
    offence.manaLeechEquipment = 3.5;
    offence.perfectShotDamage = { 10, 20 };
    offence.weaponAccuracy = { { 1, 0.9 }, { 2, 0.75 } };
    offence.damageSpecificTargets = { { "dragons", 0.1 } };
    offence.damageElements = { { 2, 0.25 } };
    offence.critDamageElements = { { 3, 0.5 } };
    offence.extraDamageSkills = { { 4, 1.0, 2.0 } };
    offence.elementalPierce = { { 5, 0.125 } };
    const std::string all = pushed(offence);
    for (const char* expected : { "critChanceEquipament=0.5", "critDamageEquipament=1.5", "lifeLeechEquipament=2.5", "manaLeechEquipament=3.5",
                                  "perfectShotDamage={[1]=10,[2]=20}", "weaponAccuracy={[1]={chance=0.90000000000000002,range=1},[2]={chance=0.75,range=2}}",
                                  "damageSpecificTargets={[1]={name=\"dragons\",value=0.10000000000000001}}", "damageElements={[1]={element=2,value=0.25}}",
                                  "critDamageElements={[1]={element=3,value=0.5}}", "extraDamageSkills={[1]={skillId=4,valueA=1,valueB=2}}",
                                  "extraDamageSpells={}", "extraHealingSpells={}", "elementalPierce={[1]={element=5,value=0.125}}" })
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in " << all;
    EXPECT_EQ(all.find("Equipment"), std::string::npos);
    EXPECT_EQ(keyCount(), "60");
}

TEST_F(LuaCyclopediaRecordTest, DefenceAndMiscStatsAndTheItemSummary)
{
    CyclopediaDefenceStats defence;
    defence.magicShieldCapacity = 4000000000u;
    defence.defenseEquipment = 12;
    defence.mitigationCombatTactics = 0.5;
    defence.resistances = { { 0, 0.1 }, { 1, -0.2 } };
    const std::string defenceKeys = pushed(defence);
    for (const char* expected : { "magicShieldCapacity=4000000000", "defenseEquipment=12", "mitigationCombatTactics=0.5",
                                  "resistances={[1]={element=0,value=0.10000000000000001},[2]={element=1,value=-0.20000000000000001}}" })
        EXPECT_NE(defenceKeys.find(expected), std::string::npos) << expected << " in " << defenceKeys;
    EXPECT_EQ(keyCount(), "21");

    CyclopediaMiscStats misc;
    misc.haveBlesses = 3;
    misc.concoctions = { { 7, 4000000000u } };
    misc.wheelAugments = { { 65535, 2, 0.5 } };
    EXPECT_EQ(pushed(misc),
              "{activeFoods={},concoctions={[1]={duration=4000000000,id=7}},damageReflectionBase=0,damageReflectionBonus=0,damageReflectionTotal=0,"
              "dodgeBase=0,dodgeBonus=0,dodgeTotal=0,dodgeWheel=0,equippedAugments={},haveBlesses=3,momentumBase=0,momentumBonus=0,momentumTotal=0,"
              "momentumWheel=0,totalBlesses=0,weaponProficiencyAugments={},wheelAugments={[1]={spellId=65535,type=2,value=0.5}}}");

    CyclopediaItemSummary summary;
    summary.stash = { { 3031, 0, 4000000000u }, { 3043, 2, 1 } };
    EXPECT_EQ(pushed(summary),
              "{depot={},inbox={},inventory={},stash={[1]={amount=4000000000,itemId=3031,tier=0},[2]={amount=1,itemId=3043,tier=2}},store={}}");
    EXPECT_EQ(pushed(std::vector<RecentKillEntry>{ { 4294967295u, "a rat", 1 } }), "{[1]={description=\"a rat\",status=1,timestamp=4294967295}}");
    EXPECT_EQ(pushed(std::vector<RecentDeathEntry>{ { 7, "a dragon" } }), "{[1]={cause=\"a dragon\",timestamp=7}}");
}

TEST_F(LuaCyclopediaRecordTest, InspectionsWithItemsAndWithout)
{
    CharacterInspection character;
    character.inspectionType = 1;
    character.creatureId = 0x80000000u;
    character.playerName = "Knight";
    character.outfit.setId(128);
    character.inventoryItems = { { 1, "helmet", makeRecordItem(), { 5, 65535 }, { { "Armor", "8" } } }, { 2, "amulet", nullptr, {}, {} } };
    character.playerDescriptions = { { "Level", "100" } };
    EXPECT_EQ(pushed(character, "{'inspectionType', 'creatureId', 'inventoryItems', 'playerName', 'outfit', 'playerDescriptions'}"),
              "{creatureId=2147483648,inspectionType=1,inventoryItems={[1]={descriptions={[1]={key=\"Armor\",value=\"8\"}},imbuements={[1]=5,[2]=65535},"
              "item=Item,name=\"helmet\",slot=1},[2]={descriptions={},imbuements={},name=\"amulet\",slot=2}},outfit={auxType=0,body=0,feet=0,head=0,"
              "legs=0,type=128},playerDescriptions={[1]={key=\"Level\",value=\"100\"}},playerName=\"Knight\"}");

    ItemInspection item{ 0, 4294967295u, "sword", nullptr, {}, { { "Attack", "50" } } };
    const std::string itemForm = "{'inspectionType', 'creatureId', 'name', 'item', 'imbuements', 'descriptions'}";
    EXPECT_EQ(pushed(item, itemForm),
              "{creatureId=4294967295,descriptions={[1]={key=\"Attack\",value=\"50\"}},imbuements={},inspectionType=0,item=<absent>,name=\"sword\"}");
    item.item = makeRecordItem();
    EXPECT_NE(pushed(item, itemForm).find("item=Item"), std::string::npos);
}

TEST_F(LuaCyclopediaRecordTest, AppearancesOfTheOutfitWindow)
{
    EXPECT_EQ(pushed(AppearanceColors{ 1, 2, 3, 4, 5, 6, 7, 8 }),
              "{lookBody=2,lookFeet=4,lookHead=1,lookLegs=3,lookMountBody=6,lookMountFeet=8,lookMountHead=5,lookMountLegs=7}");
    EXPECT_EQ(pushed(std::vector<OutfitEntry>{ { 128, "Citizen", 3, 1, 1 }, { 136, "Citizen", 0, 0, 0 } }),
              "{[1]={addons=3,isCurrent=1,lookType=128,name=\"Citizen\",type=1},[2]={addons=0,isCurrent=0,lookType=136,name=\"Citizen\",type=0}}");
    // "isCurrent" is a number: a script comparing it with true sees false.
    EXPECT_EQ(eval("return tostring(value[1].isCurrent == true)"), "false");
    EXPECT_EQ(pushed(std::vector<MountEntry>{ { 368, "Horse", 2, 0 } }), "{[1]={isCurrent=0,mountId=368,name=\"Horse\",type=2}}");
    EXPECT_EQ(pushed(std::vector<FamiliarEntry>{ { 994, "Imp", 1, 1 } }), "{[1]={isCurrent=1,lookType=994,name=\"Imp\",type=1}}");
}
