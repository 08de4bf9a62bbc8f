#include <gtest/gtest.h>

#include <client/game/records/luabestiaryrecords.h>

#include "luarecordtest.h"

namespace
{
    const std::string monsterForm = "{'id', 'class', 'currentLevel', 'AnimusMasteryPoints', 'AnimusMasteryBonus', 'killCounter', "
                                    "'thirdDifficulty', 'secondUnlock', 'lastProgressKillCount', 'difficulty', 'ocorrence', 'loot', "
                                    "'charmValue', 'attackMode', 'maxHealth', 'experience', 'speed', 'armor', 'mitigation', 'combat', 'location'}";
    const std::string slotsForm = "{'playerPoints', 'totalPointsNextBonus', 'currentBonus', 'nextBonus', 'isSlotOneUnlocked', 'bossIdSlotOne', "
                                  "'slotOneData', 'isSlotTwoUnlocked', 'bossIdSlotTwo', 'slotTwoData', 'isTodaySlotUnlocked', 'boostedBossId', "
                                  "'todaySlotData', 'bossesUnlocked', 'bossesUnlockedData'}";
}

using LuaBestiaryRecordTest = LuaRecordTest;

TEST_F(LuaBestiaryRecordTest, MonsterKeysFollowTheLevel)
{
    BestiaryMonsterData monster;
    monster.id = 17;
    monster.className = "Mammals";
    monster.animusMasteryPoints = 2;
    monster.animusMasteryBonus = 3;
    monster.killCounter = 4000000000u;
    monster.thirdDifficulty = 5;
    monster.secondUnlock = 6;
    monster.lastProgressKillCount = 7;
    monster.difficulty = 8;
    monster.occurrence = 9;
    monster.loot = { { 3031, 1, 0, "gold coin", 50 } };
    monster.charmValue = 10;
    monster.attackMode = 11;
    monster.maxHealth = 12;
    monster.experience = 13;
    monster.speed = 14;
    monster.armor = 15;
    monster.mitigation = 1.25;
    monster.combat = { { 0, 100 }, { 1, 90 }, { 5, 110 } };
    monster.location = "Thais";

    const std::string loot = "loot={[1]={amount=50,diffculty=1,itemId=3031,name=\"gold coin\",specialEvent=0}},";
    const std::string level[] = {
        "{AnimusMasteryBonus=3,AnimusMasteryPoints=2,armor=<absent>,attackMode=<absent>,charmValue=<absent>,class=\"Mammals\",combat=<absent>,"
        "currentLevel=1,difficulty=8,experience=<absent>,id=17,killCounter=4000000000,lastProgressKillCount=7,location=<absent>," + loot +
        "maxHealth=<absent>,mitigation=<absent>,ocorrence=9,secondUnlock=6,speed=<absent>,thirdDifficulty=5}",
        "{AnimusMasteryBonus=3,AnimusMasteryPoints=2,armor=15,attackMode=11,charmValue=10,class=\"Mammals\",combat=<absent>,"
        "currentLevel=2,difficulty=8,experience=13,id=17,killCounter=4000000000,lastProgressKillCount=7,location=<absent>," + loot +
        "maxHealth=12,mitigation=1.25,ocorrence=9,secondUnlock=6,speed=14,thirdDifficulty=5}",
        "{AnimusMasteryBonus=3,AnimusMasteryPoints=2,armor=15,attackMode=11,charmValue=10,class=\"Mammals\",combat={[1]=100,[2]=90,[6]=110},"
        "currentLevel=3,difficulty=8,experience=13,id=17,killCounter=4000000000,lastProgressKillCount=7,location=\"Thais\"," + loot +
        "maxHealth=12,mitigation=1.25,ocorrence=9,secondUnlock=6,speed=14,thirdDifficulty=5}",
    };
    for (uint8_t currentLevel = 1; currentLevel <= 3; ++currentLevel) {
        monster.currentLevel = currentLevel;
        EXPECT_EQ(pushed(monster, monsterForm), level[currentLevel - 1]) << "level " << int(currentLevel);
    }
    // The elements are placed by their ids: ipairs stops at the gap.
    EXPECT_EQ(eval("local n = 0 for _ in ipairs(value.combat) do n = n + 1 end return n"), "2");
}

TEST_F(LuaBestiaryRecordTest, ClassesOverviewCharmsAndSoulseals)
{
    EXPECT_EQ(pushed(std::vector<BestiaryRaceData>{ { 1, "Amphibic", 20, 3 } }), "{[1]={bestClass=\"Amphibic\",count=20,race=1,unlockedCount=3}}");
    EXPECT_EQ(pushed(BestiaryOverviewEntry{ 65535, 4, 2, 300 }), "{creatureAnimusMasteryBonus=300,currentLevel=4,id=65535,occurrence=2}");

    BestiaryCharmsData charms;
    charms.points = 4294967295u;
    charms.resetAllCharmsCost = 5000000000ull;
    charms.availableCharmSlots = 2;
    charms.charms = { { 9, "Wound", "hurts", 600, true, false, 0, 100000, 1, 3 } };
    charms.finishedMonsters = { 17, 65535 };
    EXPECT_EQ(pushed(charms, "{'points', 'resetAllCharmsCost', 'availableCharmSlots', 'charms', 'finishedMonsters'}"),
              "{availableCharmSlots=2,charms={[1]={asignedStatus=false,availableCharmSlots=1,description=\"hurts\",id=9,name=\"Wound\",raceId=0,"
              "removeRuneCost=100000,tier=3,unlockPrice=600,unlocked=true}},finishedMonsters={[1]=17,[2]=65535},points=4294967295,"
              "resetAllCharmsCost=5000000000}");

    SoulsealEntry soulseal{ "Dragon", 34, 60, 2, 2, {} };
    soulseal.outfit.setId(34);
    EXPECT_EQ(pushed(soulseal),
              "{category=2,done=true,name=\"Dragon\",outfit={auxType=0,body=0,feet=0,head=0,legs=0,type=34},raceId=34,soulsealPoints=60}");
    soulseal.done = 0;
    EXPECT_NE(pushed(soulseal).find("done=false"), std::string::npos);

    RaceType race;
    race.raceId = 4000000000u;
    race.name = "rat";
    race.category = 1;
    race.hasCategory = true;
    EXPECT_EQ(pushed(race), "{boss=false,category=1,hasCategory=true,name=\"rat\",outfit={auxType=0,body=0,feet=0,head=0,legs=0,type=0},raceId=4000000000}");
}

TEST_F(LuaBestiaryRecordTest, BossSlotsLeaveOutTheDataOfEmptySlots)
{
    BosstiarySlotsData slots;
    slots.playerPoints = 4000000000u;
    slots.totalPointsNextBonus = 2;
    slots.currentBonus = 25;
    slots.nextBonus = 30;
    slots.slotOne = { true, 1234, std::nullopt };
    slots.slotTwo = { true, 99, BossSlotData{ 1, 4000000000u, 250, 3, 4, 500000, 1 } };
    slots.todaySlot = { false, 7, BossSlotData{} };
    slots.bossesUnlocked = true;
    slots.bossesUnlockedData = { { 1234, 2 } };
    EXPECT_EQ(pushed(slots, slotsForm),
              "{boostedBossId=7,bossIdSlotOne=1234,bossIdSlotTwo=99,bossesUnlocked=true,bossesUnlockedData={[1]={bossId=1234,bossRace=2}},"
              "currentBonus=25,isSlotOneUnlocked=true,isSlotTwoUnlocked=true,isTodaySlotUnlocked=false,nextBonus=30,playerPoints=4000000000,"
              "slotOneData=<absent>,slotTwoData={bossRace=1,bossRaceRepeat=4,inactive=1,killBonus=3,killCount=4000000000,lootBonus=250,"
              "removePrice=500000},todaySlotData={bossRace=0,bossRaceRepeat=0,inactive=0,killBonus=0,killCount=0,lootBonus=0,removePrice=0},"
              "totalPointsNextBonus=2}");

    EXPECT_EQ(pushed(std::vector<BosstiaryEntry>{ { 4000000000u, 2, 4294967295u, 1 } }),
              "{[1]={category=2,isTrackerActived=1,kills=4294967295,raceId=4000000000}}");
    // A cooldown past 2^32 arrives whole.
    EXPECT_EQ(pushed(std::vector<BossCooldown>{ { 5, 4294967296ull + 7 } }), "{[1]={bossRaceId=5,cooldownTime=4294967303}}");
}
