#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <physfs.h>

#include <client/game/creature.h>
#include <framework/core/resourcemanager.h>

#include "client/things/cataloguefixture.h"
#include "support/tempworkdir.h"
#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    // A message's bytes, the game it is read in and what the scripts hear of it.
    struct CyclopediaCase
    {
        uint16_t version;
        std::vector<size_t> features;
        std::string bytes;
        std::string expected;
    };

    std::string eightBytes(uint64_t value) { return Wire().u32(static_cast<uint32_t>(value)).u32(static_cast<uint32_t>(value >> 32)).str(); }
    // The wire's double: a precision and the value scaled by it, offset to stay unsigned.
    std::string wireDouble(uint8_t precision, int32_t scaled) { return Wire().u8(precision).u32(static_cast<uint32_t>(scaled) + 2147483647u).str(); }

    constexpr const char* HintAfter = "onTutorialHint 1|77";

    // Every g_game event is written into `events` as "<event> <count>|<arguments>";
    // items show as "Item#<id>/<count>".
    class CyclopediaMessagesTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            g_lua.bindGlobalFunction("describe", [](LuaInterface* lua) {
                const auto object = lua->popObject();
                if (const auto item = std::dynamic_pointer_cast<Item>(object))
                    lua->pushString(fmt::format("Item#{}/{}", item->getId(), item->getCountOrSubType()));
                else
                    lua->pushString(object ? object->getClassName() : "nil");
                return 1;
            });
            // The races come from a catalogue's static data: none to start with.
            if (PHYSFS_isInit() == 0) {
                g_resources.init(nullptr);
                m_ownResources = true;
            }
            ASSERT_TRUE(g_resources.addSearchPath(m_work.str(), true));
            loadRaces({});
            run(R"(
                local plain = ser
                function ser(v) if type(v) == 'userdata' then return describe(v) end return plain(v) end
                setmetatable(g_game, { __index = function(_, name) return function(...) record(name .. ' ' .. serArgs(...)) end end })
            )");
        }

        void TearDown() override
        {
            loadRaces({});
            g_resources.removeSearchPath(m_work.str());
            WorldTest::TearDown();
            if (m_ownResources)
                g_resources.terminate();
        }

        struct Race
        {
            uint32_t id;
            std::string name;
            std::optional<uint32_t> category;
            bool boss = false;
        };

        // A catalogue whose static data lists these races, loaded into g_things.
        void loadRaces(const std::vector<Race>& races)
        {
            cataloguefixture::Catalogue catalogue;
            for (const Race& race : races) {
                auto& creature = race.boss ? *catalogue.staticData.add_bosses() : *catalogue.staticData.add_monsters();
                creature.set_raceid(race.id);
                creature.set_name(race.name);
                if (race.category)
                    creature.set_category(*race.category);
                creature.mutable_outfit()->set_looktype(static_cast<int32_t>(race.id % 4));
            }
            catalogue.write(m_work.path() / "cat");
            ASSERT_TRUE(g_things.loadStaticData("/cat/"));
            ASSERT_EQ(g_things.getRaces().size(), races.size());
        }

        void at(uint16_t version, const std::vector<size_t>& features)
        {
            for (size_t number = 0; number < Bsq::LastGameFeature; ++number)
                g_game.disableFeature(number);
            world(version);
            for (const size_t number : features)
                g_game.enableFeature(number);
        }

        // A tutorial hint after the message shows that it was read to its
        // end, no further; every message cut short raises nothing.
        void check(const std::vector<CyclopediaCase>& cases)
        {
            for (const CyclopediaCase& c : cases) {
                at(c.version, c.features);
                parse(Wire().raw(c.bytes).op(ServerOpcode::TutorialHint).u8(77));
                EXPECT_EQ(events(), c.expected.empty() ? std::string(HintAfter) : c.expected + ";" + HintAfter) << "version " << c.version;
                if (c.expected.empty())
                    continue;
                for (size_t length = 1; length < c.bytes.size(); ++length) {
                    parse(Wire().raw(c.bytes.substr(0, length)));
                    EXPECT_EQ(events(), "") << "version " << c.version << ", cut after " << length << " of " << c.bytes.size() << " bytes: " << c.expected;
                }
            }
        }

        testsupport::TempWorkDir m_work;
        bool m_ownResources = false;
    };
}

TEST_F(CyclopediaMessagesTest, BestiaryClassesOverviewAndTracker)
{
    check({
        { 1100, {}, Wire().op(ServerOpcode::BestiaryRaces).u16(2).text("Apes").u16(3).u16(1).text("Bats").u16(0).u16(0).str(),
          "onParseBestiaryRaces 1|{1={bestClass=\"Apes\",count=3,race=0,unlockedCount=1},2={bestClass=\"Bats\",count=0,race=1,unlockedCount=0}}" },
        { 1100, {}, Wire().op(ServerOpcode::BestiaryRaces).u16(0).str(), "onParseBestiaryRaces 1|{}" },
        // An unknown creature (level 0) has no occurrence byte; from 1340 the animus values follow.
        { 1100, {}, Wire().op(ServerOpcode::BestiaryOverview).text("Apes").u16(2).u16(5).u8(0).u16(6).u8(2).u8(3).str(),
          "onParseBestiaryOverview 3|\"Apes\",{1={creatureAnimusMasteryBonus=0,currentLevel=0,id=5,occurrence=0},"
          "2={creatureAnimusMasteryBonus=0,currentLevel=2,id=6,occurrence=3}},0" },
        { 1340, {}, Wire().op(ServerOpcode::BestiaryOverview).text("Apes").u16(2).u16(5).u8(0).u16(7).u16(6).u8(2).u8(3).u16(40).u16(500).str(),
          "onParseBestiaryOverview 3|\"Apes\",{1={creatureAnimusMasteryBonus=7,currentLevel=0,id=5,occurrence=0},"
          "2={creatureAnimusMasteryBonus=40,currentLevel=2,id=6,occurrence=3}},500" },
        // The tracker's type byte comes from 1320.
        { 1310, {}, Wire().op(ServerOpcode::CyclopediaTracker).u8(1).u16(9).u32(70000).u16(1).u16(2).u16(3).u8(4).str(),
          "onParseCyclopediaTracker 2|0,{1={1=9,2=70000,3=1,4=2,5=3,6=4}}" },
        { 1320, {}, Wire().op(ServerOpcode::CyclopediaTracker).u8(2).u8(1).u16(9).u32(70000).u16(1).u16(2).u16(3).u8(4).str(),
          "onParseCyclopediaTracker 2|2,{1={1=9,2=70000,3=1,4=2,5=3,6=4}}" },
        { 1405, {}, Wire().op(ServerOpcode::CyclopediaTracker).u8(1).u8(0).str(), "onParseCyclopediaTracker 2|1,{}" },
    });
}

TEST_F(CyclopediaMessagesTest, MonsterDataGrowsWithItsLevel)
{
    // id, class and level; the kills and progress; a loot list whose first item (id 0) has no name or amount.
    const auto head = [](uint8_t level, const std::string& animus = {}) {
        return Wire().op(ServerOpcode::BestiaryMonsterData).u16(7).text("Apes").u8(level).raw(animus).u32(50).u16(1).u16(2).u16(3).u8(4).u8(5)
            .u8(2).u16(0).u8(1).u8(0).u16(Coin).u8(2).u8(1).text("coin").u8(9).str();
    };
    const std::string combat = Wire().u16(30).u8(1).u8(0xEE).u32(1000).u32(2000).u16(220).u16(15).raw(wireDouble(1, 15)).str();
    // Element 1 twice: the later value stays; then a location.
    const std::string elements = Wire().u8(2).u8(1).u16(10).u8(1).u16(20).u16(1).text("cave").str();
    const std::string base = "difficulty=4,id=7,killCounter=50,lastProgressKillCount=3,";
    const std::string loot = "loot={1={amount=0,diffculty=1,itemId=0,name=\"\",specialEvent=0},2={amount=9,diffculty=2,itemId=101,name=\"coin\",specialEvent=1}},";
    const auto event = [](const std::string& fields) { return "onUpdateBestiaryMonsterData 1|{" + fields + "}"; };
    const std::string level1 = "AnimusMasteryBonus=0,AnimusMasteryPoints=0,class=\"Apes\",currentLevel=1," + base + loot + "ocorrence=5,secondUnlock=2,thirdDifficulty=1";
    const auto level2 = [&](int level, const std::string& bonus, const std::string& points) {
        return "AnimusMasteryBonus=" + bonus + ",AnimusMasteryPoints=" + points + ",armor=15,attackMode=1,charmValue=30,class=\"Apes\",currentLevel=" +
               std::to_string(level) + ",difficulty=4,experience=2000,id=7,killCounter=50,lastProgressKillCount=3," + loot +
               "maxHealth=1000,mitigation=1.5,ocorrence=5,secondUnlock=2,speed=220,thirdDifficulty=1";
    };
    const auto level3 = [&](int level, const std::string& location) {
        return "AnimusMasteryBonus=0,AnimusMasteryPoints=0,armor=15,attackMode=1,charmValue=30,class=\"Apes\",combat={2=20},currentLevel=" +
               std::to_string(level) + ",difficulty=4,experience=2000,id=7,killCounter=50,lastProgressKillCount=3,location=\"" + location + "\"," + loot +
               "maxHealth=1000,mitigation=1.5,ocorrence=5,secondUnlock=2,speed=220,thirdDifficulty=1";
    };
    check({
        { 1100, {}, head(1), event(level1) },
        { 1100, {}, head(2) + combat, event(level2(2, "0", "0")) },
        { 1340, {}, head(2, Wire().u16(11).u16(12).str()) + combat, event(level2(2, "11", "12")) },
        { 1100, {}, head(3) + combat + elements, event(level3(3, "cave")) },
        { 1100, {}, head(3) + combat + Wire().u8(0).u16(0).str(), "onUpdateBestiaryMonsterData 1|{" +
              level3(3, "").replace(level3(3, "").find("combat={2=20}"), 13, "combat={}") + "}" },
        // Below 1410 a level above 3 carries a flag and, when it is set, a byte and a word; else one byte.
        { 1100, {}, head(4) + combat + elements + Wire().u8(1).u8(2).u32(3).str(), event(level3(4, "cave")) },
        { 1100, {}, head(4) + combat + elements + Wire().u8(0).u8(5).str(), event(level3(4, "cave")) },
        { 1410, {}, head(4, Wire().u16(0).u16(0).str()) + combat + elements, event(level3(4, "cave")) },
    });
}

TEST_F(CyclopediaMessagesTest, CharmsBeforeAndFrom1410)
{
    const std::string locked = Wire().u8(1).text("Wound").text("hurts").u8(0xEE).u16(600).u8(0).u8(0xDD).str();
    const std::string unassigned = Wire().u8(2).text("B").text("b").u8(0).u16(700).u8(1).u8(0).str();
    const std::string assigned = Wire().u8(3).text("C").text("c").u8(0).u16(800).u8(1).u8(1).u16(44).u32(900).str();
    const auto charm = [](int id, const std::string& name, const std::string& description, int price, bool unlocked, bool assigned, int race, int cost, int tier) {
        return fmt::format("{{asignedStatus={},availableCharmSlots=0,description=\"{}\",id={},name=\"{}\",raceId={},removeRuneCost={},tier={},unlockPrice={},unlocked={}}}",
                           assigned, description, id, name, race, cost, tier, price, unlocked);
    };
    check({
        { 1100, {}, Wire().op(ServerOpcode::BestiaryCharmsData).u32(500).u8(3).raw(locked).raw(unassigned).raw(assigned).u8(7).u16(2).u16(44).u16(45).str(),
          "onUpdateBestiaryCharmsData 1|{availableCharmSlots=0,charms={1=" + charm(1, "Wound", "hurts", 600, false, false, 0, 0, 0) +
              ",2=" + charm(2, "B", "b", 700, true, false, 0, 0, 1) + ",3=" + charm(3, "C", "c", 800, true, true, 44, 900, 1) +
              "},finishedMonsters={1=44,2=45},points=500,resetAllCharmsCost=0}" },
        // From 1410 a charm of state 1 always names its race; any other state carries nothing more.
        { 1410, {}, Wire().op(ServerOpcode::BestiaryCharmsData).raw(eightBytes(123456789012)).u8(2).u8(1).u8(2).u8(1).u16(44).u32(900).u8(2).u8(0).u8(2).u8(3).u16(1).u32(0x0010002C).str(),
          "onUpdateBestiaryCharmsData 1|{availableCharmSlots=3,charms={1=" + charm(1, "", "", 0, true, true, 44, 900, 2) + ",2=" +
              charm(2, "", "", 0, false, false, 0, 0, 0) + "},finishedMonsters={1=44},points=0,resetAllCharmsCost=123456789012}" },
    });
}

TEST_F(CyclopediaMessagesTest, InspectionsAndTheBosstiaryTracker)
{
    const std::string itemEntry = Wire().u8(3).text("Helmet").item(Stone).u8(2).u16(8).u16(9).u8(1).text("Armor").text("5").str();
    const std::string inspectedItem = "{descriptions={1={key=\"Armor\",value=\"5\"}},imbuements={1=8,2=9},item=Item#102/0,name=\"Helmet\",slot=3}";
    const std::string look = Wire().u8(2).u8(1).u8(2).u8(3).u8(4).str();
    check({
        // A bosstiary entry carries its tracker flag from 1320.
        { 1310, {}, Wire().op(ServerOpcode::BosstiaryTracker).u16(1).u32(9).u8(1).u32(2).u8(0xEE).str(), "onParseSendBosstiary 1|{1={category=1,isTrackerActived=0,kills=2,raceId=9}}" },
        { 1320, {}, Wire().op(ServerOpcode::BosstiaryTracker).u16(1).u32(9).u8(1).u32(2).u8(0xEE).u8(1).str(), "onParseSendBosstiary 1|{1={category=1,isTrackerActived=1,kills=2,raceId=9}}" },
        { 1100, {}, Wire().op(ServerOpcode::InspectionState).u32(70000).u8(2).str(), "onInspectionState 2|70000,2" },
        // Item information with nothing to show still tells the scripts.
        { 1100, {}, Wire().op(ServerOpcode::ItemInfo).u8(0).str(), "onItemInfo 1|{}" },
        // A character without items still has its name, look and descriptions.
        { 1100, {}, Wire().op(ServerOpcode::Inspection).u8(1).u8(0).u32(77).u8(0).text("Ann").raw(look).u8(0).str(),
          "onParseCharacterInspection 1|{creatureId=77,inspectionType=1,inventoryItems={},outfit={auxType=0,body=2,feet=4,head=1,legs=3,type=2},"
          "playerDescriptions={},playerName=\"Ann\"}" },
        { 1405, { Bsq::GameWingsAurasEffectsShaders }, Wire().op(ServerOpcode::Inspection).u8(1).u8(0).u32(77).u8(1).raw(itemEntry).text("Ann").raw(look).u16(5).u16(6).u16(7).text("glow").u8(1).text("Level").text("8").str(),
          "onParseCharacterInspection 1|{creatureId=77,inspectionType=1,inventoryItems={1=" + inspectedItem +
              "},outfit={auras=6,auxType=0,body=2,effects=7,feet=4,head=1,legs=3,shaders=\"glow\",type=2,wings=5},"
              "playerDescriptions={1={key=\"Level\",value=\"8\"}},playerName=\"Ann\"}" },
        // An item keeps the second byte as its inspection type.
        { 1100, {}, Wire().op(ServerOpcode::Inspection).u8(0).u8(4).u32(12).u8(0xEE).text("Helmet").item(Stone).u8(1).u16(8).u8(0).str(),
          "onParseItemDetail 1|{creatureId=12,descriptions={},imbuements={1=8},inspectionType=4,item=Item#102/0,name=\"Helmet\"}" },
    });
}

TEST_F(CyclopediaMessagesTest, TheCharacterSheetReadsItsSixteenTypes)
{
    const auto info = [](uint8_t type) { return Wire().op(ServerOpcode::CyclopediaCharacterInfo).u8(type).u8(0); };
    Wire general = info(1);
    general.raw(eightBytes(5000)).u16(8).u16(4550).u16(100).u32(0xEEEEEEEE).u16(1).u16(2).u16(3).u16(4).u8(1).u32(150).u32(160).u32(50).u32(60).u8(100);
    general.u16(2520).u16(1).u16(30).u16(220).u16(210).u32(40000).u32(40000).u32(12000).u8(0).u8(0).u16(3).u16(2).u16(1).u16(5000);
    for (int skill = 0; skill < 7; ++skill)
        general.u8(static_cast<uint8_t>(skill)).u16(10).u16(9).u16(0xEEEE).u16(2550);
    general.u8(1).u8(4).u16(44);
    const std::string stats = "{XpBoostBonusRemainingTime=4,XpBoostPercent=2,baseCapacity=40000,baseExpGain=100,baseMagicLevel=2,baseSpeed=210,"
                              "canBuyXpBoost=1,capacity=40000,freeCapacity=12000,health=150,level=8,levelPercent=45,lowLevelExpBonus=1,"
                              "loyaltyMagicLevel=1,magicLevel=3,magicLevelPercent=5000,mana=50,maxHealth=160,maxMana=60,offlineTrainingTime=30,"
                              "regenerationCondition=1,soul=100,speed=220,staminaExpBonus=3,staminaMinutes=2520,xperiencee=5000}";
    std::string skills = "{";
    for (int skill = 1; skill <= 7; ++skill)
        skills += fmt::format("{}{}={{1=10,2=9,3=25}}", skill > 1 ? "," : "", skill);
    skills += "}";

    // The combat page: special skills by feature, then the fixed part.
    const auto combat = [&](int specials, int extended) {
        Wire wire = info(2);
        for (int i = 0; i < specials + extended; ++i)
            wire.u16(static_cast<uint16_t>(100 + i)).u16(0xEEEE);
        wire.u16(0).u16(0).u16(0).u16(1).u16(2).u16(3).u16(4).u16(5).u16(0);
        wire.u8(1).u8(0xEE).u16(90).u8(2).u8(30).u8(4).u16(12).u16(14).raw(wireDouble(2, 125));
        wire.u8(1).u8(7).u16(70).u8(1).u16(8).u16(80);
        return wire.str();
    };
    const std::string combatRecord = "{armor=12,defense=14,haveBlessings=1,weaponElement=2,weaponElementDamage=30,weaponElementType=4,weaponMaxHitChance=90}";
    const std::string combatTail = ",{1=1,2=2,3=3,4=4,5=5},{1={1=7,2=70}},{1={1=8,2=80}}";

    Wire summary = info(6);
    summary.u16(1).u16(Coin).u32(30).u16(0).u16(1).u16(999).u32(4).u16(0).u16(0);
    Wire appearances = info(7);
    appearances.u16(1).u16(130).text("Citizen").u8(3).u8(0).u32(1).u8(1).u8(2).u8(3).u8(4);
    appearances.u16(1).u16(7).text("Horse").u8(1).u32(0).u8(5).u8(6).u8(7).u8(8).u16(1).u16(40).text("Cat").u8(0).u32(1);
    const auto store = [&](bool soulseals) {
        Wire wire = info(8);
        wire.u32(1).u32(2).u8(1).text("boost").u8(3).u8(4).u8(5);
        if (soulseals)
            wire.u8(1);
        wire.u8(6).u8(2).u8(8).u8(2).u8(0).u8(255).u8(2).u8(0xEE).u8(0xEE).u16(1).u16(9).text("house").u8(10);
        return wire.str();
    };
    const std::string storeHead = "onParseCyclopediaStoreSummary 11|1,2,{1={1=\"boost\",2=3}},4,5,";
    const std::string storeTail = ",6,true,8,{1=1000,2=1255},{1={1=9,2=\"house\",3=10}}";

    Wire offence = info(13);
    for (int i = 0; i < 10 + 15; ++i)
        offence.raw(wireDouble(0, i));
    offence.u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8).u16(9).u16(10).u16(11);
    offence.u8(1).u16(12).u16(13).u8(2).raw(wireDouble(0, 14)).u8(3).u8(1).u8(1).raw(wireDouble(1, 5));
    const std::string offenceRecord =
        "{armorPenetration=0,autoAttackDamage=0,cleavePercent=24,critChanceConcoction=4,critChanceEquipament=1,critChanceFlat=0,critChanceImbuement=2,critChanceTotal=0,critChanceWheel=3,"
        "critDamageAutoAttack=0,critDamageConcoction=9,critDamageElements={},critDamageEquipament=6,critDamageFlat=0,critDamageImbuement=7,"
        "critDamageOffensiveRunes=0,critDamageTotal=5,critDamageWheel=8,";

    // From 1510 the critical lines carry a flat part, the perfect shot seven values and more lists follow; from 1521 four more fields.
    Wire laterOffence = info(13);
    for (int i = 0; i < 12 + 15; ++i)
        laterOffence.raw(wireDouble(0, i));
    for (uint16_t i = 1; i <= 13; ++i)
        laterOffence.u16(i);
    laterOffence.u8(1).u16(14).u16(15).u8(2).raw(wireDouble(0, 16)).u8(3).u8(0);
    laterOffence.raw(wireDouble(0, 17)).u16(1).text("Dragons").raw(wireDouble(0, 18)).u8(1).u8(4).raw(wireDouble(0, 19)).raw(wireDouble(0, 20)).raw(wireDouble(0, 21)).u8(0);
    laterOffence.raw(wireDouble(0, 22)).raw(wireDouble(0, 23)).u16(30).u16(31).u16(32).u16(33).u8(1).u8(5).raw(wireDouble(0, 24)).raw(wireDouble(0, 25)).u8(0).u8(0);
    laterOffence.raw(wireDouble(0, 40)).raw(wireDouble(0, 41)).raw(wireDouble(0, 42)).u8(1).u8(6).raw(wireDouble(0, 43));

    const auto defence = [&](bool extraWord) {
        Wire wire = info(14);
        for (int i = 0; i < 5; ++i)
            wire.raw(wireDouble(0, i));
        wire.u32(100).u16(5).raw(wireDouble(0, 6)).u16(7).u16(8);
        if (extraWord)
            wire.u16(0xEEEE);
        wire.u16(9).u16(10).u8(11).u16(12).u16(13).u16(0xEEEE);
        for (int i = 0; i < 6; ++i)
            wire.raw(wireDouble(0, 20 + i));
        // A marker of 3 stands alone; 4 carries an element and a value.
        wire.u8(2).u8(3).u8(4).u8(1).raw(wireDouble(1, 25));
        return wire.str();
    };
    const std::string defenceRecord =
        "onCyclopediaCharacterDefenceStats 1|{armor=8,defense=9,defenseEquipment=10,defenseSkillType=11,defenseWheel=13,dodgeBase=1,dodgeBonus=2,"
        "dodgeTotal=0,dodgeWheel=4,magicShieldCapacity=100,magicShieldCapacityFlat=5,magicShieldCapacityPercent=6,mitigation=20,"
        "mitigationBase=21,mitigationCombatTactics=25,mitigationEquipment=22,mitigationShield=23,mitigationWheel=24,reflectPhysical=7,"
        "resistances={1={element=1,value=2.5}},shieldingSkill=12}";

    Wire misc = info(15);
    for (int i = 0; i < 12; ++i)
        misc.raw(wireDouble(0, i));
    misc.u8(1).u8(6).u8(1).u16(33).u8(0xEE).u8(0xEE).u32(600).u8(0).u8(1).u16(5).u8(2).raw(wireDouble(1, 15)).u8(0).u8(0);

    check({
        // An error code ends the message, as do types past 15 and the two that carry nothing.
        { 1405, {}, Wire().op(ServerOpcode::CyclopediaCharacterInfo).u8(1).u8(1).str(), "" },
        { 1405, {}, Wire().op(ServerOpcode::CyclopediaCharacterInfo).u8(16).u8(0).str(), "" },
        { 1405, {}, Wire().op(ServerOpcode::CyclopediaCharacterInfo).u8(5).u8(0).str(), "" },
        { 1405, {}, Wire().op(ServerOpcode::CyclopediaCharacterInfo).u8(12).u8(0).str(), "" },
        { 1405, { Bsq::GameExtraFields }, info(0).text("Ann").text("Knight").u16(8).u8(2).u8(1).u8(2).u8(3).u8(4).u8(0).u8(0).text("Aurel").str(), "" },
        { 1405, { Bsq::GameExtraFields, Bsq::GameLevelPercentHundredths }, general.str(), "onParseCyclopediaCharacterGeneralStats 3|" + stats + "," + skills + ",{1={1=4,2=44}}" },
        { 1405, {}, combat(0, 0), "onParseCyclopediaCharacterCombatStats 7|" + combatRecord + ",1.25,{},{}" + combatTail },
        { 1405, { Bsq::GameAdditionalSkills }, combat(4, 0),
          "onParseCyclopediaCharacterCombatStats 7|" + combatRecord + ",1.25,{1={1=7,2=100},2={1=8,2=101},3={1=9,2=102},4={1=11,2=103}},{}" + combatTail },
        { 1320, { Bsq::GameAdditionalSkills, Bsq::GamePairedAdditionalSkills, Bsq::GameExtendedSkills }, combat(6, 3),
          "onParseCyclopediaCharacterCombatStats 7|" + combatRecord + ",1.25,{1={1=7,2=100},2={1=8,2=101},3={1=9,2=102},4={1=10,2=103},"
          "5={1=11,2=104},6={1=12,2=105}},{1={1=13,2=106},2={1=14,2=107},3={1=15,2=108}}" + combatTail },
        { 1332, { Bsq::GameExtendedSkills }, combat(0, 4),
          "onParseCyclopediaCharacterCombatStats 7|" + combatRecord + ",1.25,{},{1={1=13,2=100},2={1=14,2=101},3={1=15,2=102},4={1=16,2=103}}" + combatTail },
        { 1405, {}, info(3).u16(0).u16(0).u16(1).u32(99).text("a rat").str(), "onCyclopediaCharacterRecentDeaths 1|{1={cause=\"a rat\",timestamp=99}}" },
        { 1405, {}, info(4).u16(0).u16(0).u16(1).u32(99).text("Bob").u8(2).str(),
          "onCyclopediaCharacterRecentKills 1|{1={description=\"Bob\",status=2,timestamp=99}}" },
        // An item without upgrade classes, known or not, has no tier byte.
        { 1405, {}, summary.str(),
          "onUpdateCyclopediaCharacterItemSummary 1|{depot={},inbox={},inventory={1={amount=30,itemId=101,tier=0}},stash={1={amount=4,itemId=999,tier=0}},store={}}" },
        { 1405, {}, appearances.str(),
          "onParseCyclopediaCharacterAppearances 4|{lookBody=2,lookFeet=4,lookHead=1,lookLegs=3,lookMountBody=6,lookMountFeet=8,lookMountHead=5,lookMountLegs=7},"
          "{1={addons=3,isCurrent=1,lookType=130,name=\"Citizen\",type=0}},{1={isCurrent=0,mountId=7,name=\"Horse\",type=1}},"
          "{1={isCurrent=1,lookType=40,name=\"Cat\",type=0}}" },
        { 1405, {}, store(false), storeHead + "false" + storeTail },
        { 1405, { Bsq::GameSoulseals }, store(true), storeHead + "true" + storeTail },
        { 1405, {}, info(8).u32(0).u32(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0).str(),
          "onParseCyclopediaStoreSummary 11|0,0,{},0,0,false,0,false,0,{},{}" },
        { 1405, {}, info(9).u8(3).u8(0).text("Ann").raw(Wire().u8(2).u8(1).u8(2).u8(3).u8(4).str()).u8(0).str(),
          "onParseCyclopediaCharacterInspection 1|{creatureId=0,inspectionType=3,inventoryItems={},outfit={auxType=0,body=2,feet=4,head=1,legs=3,type=2},"
          "playerDescriptions={},playerName=\"Ann\"}" },
        { 1405, {}, info(10).u8(1).u8(0).u8(1).text("Warden").u8(1).u32(70000).text("Badge").str(),
          "onParseCyclopediaCharacterBadges 5|1,0,1,\"Warden\",{1={1=70000,2=\"Badge\"}}" },
        { 1405, {}, info(11).u8(1).u8(1).text("a").text("b").u8(1).u8(2).str(), "" },
        { 1405, {}, offence.str(),
          "onCyclopediaCharacterOffenceStats 1|" + offenceRecord +
              "damageElements={},damageHighHp=0,damageLowHp=0,damagePowerfulFoes=0,damageSpecificTargets={},elementalPierce={},"
              "extraDamageSkills={},extraDamageSpells={},extraHealingSpells={},flatDamage=6,flatDamageBase=7,flatDamageWheel=8,"
              "lifeGainHit=0,lifeGainKill=0,lifeLeechEquipament=11,lifeLeechEventBonus=14,lifeLeechImbuement=12,lifeLeechTotal=10,lifeLeechWheel=13,"
              "manaGainHit=0,manaGainKill=0,manaLeechEquipament=16,manaLeechEventBonus=19,manaLeechImbuement=17,manaLeechTotal=15,manaLeechWheel=18,"
              "offensiveRuneDamage=0,onslaught=20,onslaughtBase=21,onslaughtBonus=22,onslaughtEventBonus=23,perfectShotDamage={1=1,2=2,3=3,4=4,5=5},"
              "weaponAccuracy={1={chance=0.5,range=1}},weaponAttack=9,weaponDamage=11,weaponElement=2,weaponElementDamage=14,weaponElementType=3,"
              "weaponFlatModifier=10,weaponSkillLevel=12,weaponSkillModifier=13,weaponSkillType=1}" },
        { 1521, {}, laterOffence.str(),
          "onCyclopediaCharacterOffenceStats 1|{armorPenetration=42,autoAttackDamage=21,cleavePercent=26,critChanceConcoction=5,critChanceEquipament=1,"
          "critChanceFlat=2,critChanceImbuement=3,critChanceTotal=0,critChanceWheel=4,critDamageAutoAttack=23,critDamageConcoction=11,critDamageElements={},"
          "critDamageEquipament=7,critDamageFlat=8,critDamageImbuement=9,critDamageOffensiveRunes=22,critDamageTotal=6,critDamageWheel=10,"
          "damageElements={1={element=4,value=19}},damageHighHp=40,damageLowHp=41,damagePowerfulFoes=17,damageSpecificTargets={1={name=\"Dragons\",value=18}},"
          "elementalPierce={1={element=6,value=43}},extraDamageSkills={1={skillId=5,valueA=24,valueB=25}},extraDamageSpells={},extraHealingSpells={},"
          "flatDamage=8,flatDamageBase=9,flatDamageWheel=10,lifeGainHit=30,lifeGainKill=32,lifeLeechEquipament=13,lifeLeechEventBonus=16,"
          "lifeLeechImbuement=14,lifeLeechTotal=12,lifeLeechWheel=15,manaGainHit=31,manaGainKill=33,manaLeechEquipament=18,manaLeechEventBonus=21,"
          "manaLeechImbuement=19,manaLeechTotal=17,manaLeechWheel=20,offensiveRuneDamage=20,onslaught=22,onslaughtBase=23,onslaughtBonus=24,"
          "onslaughtEventBonus=25,perfectShotDamage={1=1,2=2,3=3,4=4,5=5,6=6,7=7},weaponAccuracy={},weaponAttack=11,weaponDamage=13,weaponElement=2,"
          "weaponElementDamage=16,weaponElementType=3,weaponFlatModifier=12,weaponSkillLevel=14,weaponSkillModifier=15,weaponSkillType=1}" },
        { 1405, {}, defence(false), defenceRecord },
        { 1405, { Bsq::GameDefenseExtraWord }, defence(true), defenceRecord },
        { 1405, {}, misc.str(),
          "onCyclopediaCharacterMiscStats 1|{activeFoods={},concoctions={1={duration=600,id=33}},damageReflectionBase=10,damageReflectionBonus=11,"
          "damageReflectionTotal=9,dodgeBase=6,dodgeBonus=7,dodgeTotal=5,dodgeWheel=8,equippedAugments={},haveBlesses=1,momentumBase=1,"
          "momentumBonus=2,momentumTotal=0,momentumWheel=3,totalBlesses=6,weaponProficiencyAugments={1={spellId=5,type=2,value=1.5}},wheelAugments={}}" },
    });
}

TEST_F(CyclopediaMessagesTest, TheBountyBoardCompletesWhatTheServerSends)
{
    const auto bounty = [](uint8_t difficulty, const std::string& tasks, const std::string& upgrades, const std::string& slots) {
        return Wire().op(ServerOpcode::TaskBoardData).u8(0).raw(tasks).u8(4).u8(0).u8(difficulty).raw(upgrades).raw(slots).str();
    };
    // Level, a dropped byte, the active flag and the cost, for kinds 0 to 3.
    const auto upgrade = [](uint8_t level, uint8_t active, uint16_t cost) { return Wire().u8(level).u8(0xEE).u8(active).u16(cost).str(); };
    const std::string noUpgrades = upgrade(0, 0, 0) + upgrade(0, 0, 0) + upgrade(0, 0, 0) + upgrade(0, 0, 0);
    const std::string zeroUpgrades = "{1={currentValue=0,isActiveUpgrade=0,nextValue=0,upgradeCost=0},2={currentValue=0,isActiveUpgrade=0,nextValue=0,upgradeCost=0},"
                                     "3={currentValue=0,isActiveUpgrade=0,nextValue=0,upgradeCost=0},4={currentValue=0,isActiveUpgrade=0,nextValue=0,upgradeCost=0}}";
    const auto value = [](int current, int active, int next, int cost) {
        return fmt::format("{{currentValue={},isActiveUpgrade={},nextValue={},upgradeCost={}}}", current, active, next, cost);
    };
    // A task of state 2 is active, of state 3 completed; a rarity above 2 is 2.
    const std::string tasks = Wire().u8(2).u8(0).u16(21).u16(100).u32(5000).u8(3).u16(40).u8(2).u8(5)
                                  .u8(1).u16(22).u16(50).u32(10).u8(1).u16(50).u8(3).u8(1).str();
    const std::string taskTables =
        "{1={currentKills=40,isActive=1,isCompleted=0,raceId=21,rarity=2,rewardPoints=3,rewardReroll=1,rewardXp=5000,taskIndex=0,totalKills=100},"
        "2={currentKills=50,isActive=0,isCompleted=1,raceId=22,rarity=1,rewardPoints=1,rewardReroll=1,rewardXp=10,taskIndex=1,totalKills=50}}";
    const std::string slots = Wire().u8(2).u8(0).u16(21).u16(22).u8(1).u16(0).u16(0).str();
    const std::string slotTables = "{1={locked=1,preferred=21,price=0,slot=1,unwanted=22},2={locked=0,preferred=0,price=0,slot=2,unwanted=0}}";
    const auto heard = [](int difficulty, const std::string& tasks, const std::string& upgrades, const std::string& slots) {
        return fmt::format("onBountyTaskData 3|{{claimDaily=1,difficulty={},rerollPoints=4}},{},{};onBountyPreferredData 3|{},0,{{}}", difficulty, tasks,
                           upgrades, slots);
    };
    std::vector<CyclopediaCase> cases = {
        { 1405, {}, bounty(1, tasks, upgrade(26, 1, 10) + upgrade(166, 0, 5) + upgrade(0, 0, 0) + upgrade(20, 1, 7), slots),
          heard(2, taskTables, "{1=" + value(1500, 1, 1525, 10) + ",2=" + value(5000, 0, 0, 5) + ",3=" + value(0, 0, 0, 0) + ",4=" + value(2000, 1, 2050, 7) + "}",
                 slotTables) },
        // At its highest level or without a cost an upgrade has no next value.
        { 1100, {}, bounty(1, Wire().u8(0).str(), upgrade(26, 0, 0) + upgrade(200, 0, 1) + upgrade(1, 0, 1) + upgrade(180, 0, 1), Wire().u8(0).str()),
          heard(2, "{}", "{1=" + value(1500, 0, 0, 0) + ",2=" + value(5000, 0, 0, 1) + ",3=" + value(250, 0, 300, 1) + ",4=" + value(10000, 0, 0, 1) + "}", "{}") },
        { 1100, {}, bounty(1, Wire().u8(0).str(), upgrade(165, 0, 1) + upgrade(27, 0, 1) + upgrade(0, 0, 1) + upgrade(21, 0, 1), Wire().u8(0).str()),
          heard(2, "{}", "{1=" + value(4975, 0, 5000, 1) + ",2=" + value(1525, 0, 1550, 1) + ",3=" + value(0, 0, 250, 1) + ",4=" + value(2050, 0, 2100, 1) + "}", "{}") },
    };
    // The difficulty counts from 0 on the wire, and 255 is the lowest.
    for (const auto& [wire, difficulty] : { std::pair{ 0, 1 }, std::pair{ 3, 4 }, std::pair{ 7, 4 }, std::pair{ 255, 1 } })
        cases.push_back({ 1405, {}, bounty(static_cast<uint8_t>(wire), Wire().u8(0).str(), noUpgrades, Wire().u8(0).str()),
                          heard(difficulty, "{}", zeroUpgrades, "{}") });
    check(cases);

    // The races to choose from are the static data's, bosses and ids out of range left out, ascending and once each.
    loadRaces({ { 23, "Bat", {} }, { 21, "Rat", 2 }, { 22, "", 0 }, { 21, "Rat", 2 }, { 70000, "Big", 1 }, { 0, "Zero", 1 }, { 24, "Boss", 3, true } });
    at(1405, {});
    parse(Wire().raw(bounty(0, Wire().u8(0).str(), noUpgrades, Wire().u8(0).str())));
    EXPECT_EQ(events(), "onBountyTaskData 3|{claimDaily=1,difficulty=1,rerollPoints=4},{}," + zeroUpgrades + ";onBountyPreferredData 3|{},0,{1=21,2=22,3=23}");

    // A handler that fails does not keep the preferred list from the scripts.
    run("g_game.onBountyTaskData = function() error('broken board') end");
    LogCapture log;
    parse(Wire().raw(bounty(0, Wire().u8(0).str(), noUpgrades, Wire().u8(0).str())).op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "onBountyPreferredData 3|{},0,{1=21,2=22,3=23};onTutorialHint 1|77");
    EXPECT_NE(log.text().find("broken board"), std::string::npos) << log.text();
}

TEST_F(CyclopediaMessagesTest, WeeklyTasksCountDaysAndDeriveTheirStates)
{
    g_game.getLocalPlayer()->setLevel(42, 0);
    const auto now = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // Difficulty, the two experience limits, the completed counts, the finished flag, the unlocked difficulty, the end, the extra slot and the earnings.
    const auto tail = [](uint8_t difficulty, uint8_t finished, uint32_t end, uint8_t extraSlot) {
        return Wire().u8(difficulty).u32(1000).u32(2000).u8(1).u8(0).u8(finished).u8(1).u32(end).u8(extraSlot).u32(7).u32(8).str();
    };
    const auto summary = [](int difficulty, int days, int finished, int extraSlot) {
        return fmt::format("{{completedDeliveryTasks=0,completedKillTasks=1,currentPlayerLevel=42,difficulty={},extraSlot={},maxDeliveryExperience=2000,"
                           "maxExperience=1000,pointsEarned=7,remainingDays={},soulsealsEarned=8,totalTaskSlots={},unlockedDifficulty=2,weeklyProgressFinished={}}}",
                           difficulty, extraSlot, days, extraSlot ? 9 : 6, finished);
    };
    const std::string delivery = Wire().u8(2).u16(Coin).u8(0xEE).u8(0xEE).u32(5).u32(1).u8(0).str();
    check({
        // No leading task without header values; three hours left is one day.
        { 1405, {}, Wire().op(ServerOpcode::TaskBoardData).u8(1).u16(0).u16(0).u8(1).u16(21).u16(10).u16(10).u8(1).raw(delivery).raw(tail(2, 0, now + 3 * 3600, 1)).str(),
          "onWeeklyTaskData 3|" + summary(3, 1, 0, 1) + ",{1={current=10,raceId=21,state=1,total=10}},"
          "{1={claimed=0,current=1,itemId=101,slotIndex=2,state=0,total=5}}" },
        // A header value makes a leading task of race 0; a claimed delivery is done however far it got.
        { 1405, {}, Wire().op(ServerOpcode::TaskBoardData).u8(1).u16(0).u16(5).u8(0).u8(1).u8(3).u16(Stone).u16(0).u32(9).u32(2).u8(1).raw(tail(0, 0, 1, 0)).str(),
          "onWeeklyTaskData 3|" + summary(1, 0, 0, 0) + ",{1={current=5,raceId=0,state=0,total=0}},"
          "{1={claimed=1,current=2,itemId=102,slotIndex=3,state=1,total=9}}" },
        // Nothing at all has no difficulty; the finished flag alone gives one.
        { 1100, {}, Wire().op(ServerOpcode::TaskBoardData).u8(1).u16(0).u16(0).u8(0).u8(0).raw(tail(5, 0, 0, 0)).str(), "onWeeklyTaskData 3|" + summary(0, 0, 0, 0) + ",{},{}" },
        { 1100, {}, Wire().op(ServerOpcode::TaskBoardData).u8(1).u16(0).u16(0).u8(0).u8(0).raw(tail(5, 1, now + 40 * 86400, 0)).str(), "onWeeklyTaskData 3|" + summary(4, 40, 1, 0) + ",{},{}" },
    });
}

TEST_F(CyclopediaMessagesTest, TheHuntingShopPassesEveryValueAsText)
{
    const auto offer = [](const std::string& id, const std::string& type, const std::string& title, const std::string& price, const std::string& bought,
                          const std::string& lookType, const std::string& addons, const std::string& itemId, const std::string& current, const std::string& next) {
        return fmt::format("{{bought=\"{}\",currentPurchases=\"{}\",description=\"{}\",id=\"{}\",itemId=\"{}\",lookAddons=\"{}\",lookType=\"{}\","
                           "maxPurchases=\"0\",nextCost=\"{}\",offerType=\"{}\",price=\"{}\",title=\"{}\"}}",
                           bought, current, title.empty() ? "" : "d", id, itemId, addons, lookType, next, type, price, title);
    };
    Wire shop;
    shop.op(ServerOpcode::TaskBoardData).u8(2).u8(7);
    shop.u8(0).text("Rune").text("d").u32(Coin).u32(100).u8(4);
    shop.u8(1).text("Cape").text("d").u32(130).u32(200).u8(0);
    shop.u8(2).text("Hat").text("d").u32(131).u8(3).u32(300).u8(4);
    shop.u8(3).text("Box").text("d").u32(Stone).u32(0xEEEEEEEE).u32(400).u8(1);
    shop.u8(4).u16(0).u32(0).u8(0);
    shop.u8(4).u16(3).u32(50).u8(0);
    shop.u8(9).text("Odd").text("d").u32(9).u32(1).u8(0);
    check({
        { 1405, {}, shop.str(),
          "onTaskHuntingShopData 1|{1=" + offer("0", "0", "Rune", "100", "1", "0", "0", "101", "0", "0") + ",2=" + offer("1", "1", "Cape", "200", "0", "130", "0", "0", "0", "0") +
              ",3=" + offer("2", "2", "Hat", "300", "1", "131", "3", "0", "0", "0") + ",4=" + offer("3", "3", "Box", "400", "0", "0", "0", "102", "0", "0") +
              ",5=" + offer("4", "4", "", "0", "1", "0", "0", "0", "0", "0") + ",6=" + offer("5", "4", "", "50", "0", "0", "0", "0", "2", "50") +
              ",7=" + offer("6", "9", "Odd", "1", "0", "0", "0", "9", "0", "0") + "}" },
        { 1100, {}, Wire().op(ServerOpcode::TaskBoardData).u8(2).u8(0).str(), "onTaskHuntingShopData 1|{}" },
    });

    // Another subtype ends the frame, naming it.
    at(1405, {});
    LogCapture log;
    parse(Wire().op(ServerOpcode::TaskBoardData).u8(3).op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "");
    EXPECT_NE(log.text().find("[ProtocolGame::parseTaskBoardData] Unknown subtype 3"), std::string::npos) << log.text();
}

TEST_F(CyclopediaMessagesTest, SoulsealsListTheStaticDataRaces)
{
    loadRaces({ { 23, "Bat", {} }, { 21, "Rat", 2 }, { 22, "", 0 }, { 21, "Rat", 2 }, { 25, "Giant", 7000 }, { 70000, "Big", 1 }, { 0, "Zero", 1 },
                { 24, "Boss", 3, true } });
    const auto seal = [](int category, bool done, const std::string& name, int look, int race, int points) {
        return fmt::format("{{category={},done={},name=\"{}\",outfit={{auxType=0,body=0,feet=0,head=0,legs=0,type={}}},raceId={},soulsealPoints={}}}", category,
                           done, name, look, race, points);
    };
    check({
        // A race the seals name but the list lacks still comes, done; one named twice in the list is done once.
        { 1405, { Bsq::GameSoulseals }, Wire().op(ServerOpcode::Soulseals).u16(3).u16(21).u16(99).u16(24).str(),
          "onSoulsealsData 1|{1=" + seal(2, true, "Rat", 1, 21, 30) + ",2=" + seal(0, false, "22", 2, 22, 10) + ",3=" + seal(2, false, "Rat", 1, 21, 30) +
              ",4=" + seal(255, false, "Giant", 1, 25, 65535) + ",5=" + seal(3, true, "Boss", 0, 24, 40) + ",6=" + seal(0, true, "99", 0, 99, 0) + "}" },
        { 1405, { Bsq::GameSoulseals }, Wire().op(ServerOpcode::Soulseals).u16(0).str(),
          "onSoulsealsData 1|{1=" + seal(2, false, "Rat", 1, 21, 30) + ",2=" + seal(0, false, "22", 2, 22, 10) + ",3=" + seal(2, false, "Rat", 1, 21, 30) +
              ",4=" + seal(255, false, "Giant", 1, 25, 65535) + "}" },
        // Without the feature the message is read and dropped.
        { 1405, {}, Wire().op(ServerOpcode::Soulseals).u16(1).u16(5).u8(1).u8(1).u8(1).u8(2).u16(3).u16(4).u16(5).u16(6).str(), "" },
    });
}

TEST_F(CyclopediaMessagesTest, TheLoopbackServerSendsTheBoardTheSheetAndTheBestiary)
{
    run(R"(
        setmetatable(g_game, nil)
        for _, name in ipairs({ 'onParseBestiaryRaces', 'onWeeklyTaskData', 'onParseCyclopediaStoreSummary', 'onParseSendBosstiary', 'onTutorialHint' }) do
            g_game[name] = function(...) record(name .. ' ' .. serArgs(...)) end
        end
    )");
    for (const uint16_t version : { uint16_t{ 1100 }, uint16_t{ 1405 } }) {
        useVersion(version, { 3, 35, 134 });
        ASSERT_TRUE(connect());
        run("events = {}");
        Wire wire;
        wire.op(ServerOpcode::BestiaryRaces).u16(1).text("Apes").u16(3).u16(1);
        wire.op(ServerOpcode::TaskBoardData).u8(1).u16(0).u16(0).u8(0).u8(0).u8(2).u32(1000).u32(2000).u8(1).u8(0).u8(1).u8(1).u32(0).u8(0).u32(7).u32(8);
        wire.op(ServerOpcode::CyclopediaCharacterInfo).u8(8).u8(0).u32(1).u32(2).u8(0).u8(3).u8(4).u8(1).u8(6).u8(0).u8(8).u8(1).u8(255).u8(0).u16(0);
        wire.op(ServerOpcode::BosstiaryTracker).u16(1).u32(9).u8(1).u32(2).u8(0);
        if (version >= 1320)
            wire.u8(1);
        wire.op(ServerOpcode::TutorialHint).u8(77);
        server->play({ wire.str() });
        ASSERT_TRUE(nettest::pollUntil([&] { return eval("return #events") == "5"; })) << version << ": " << events();
        EXPECT_EQ(events(), fmt::format("onParseBestiaryRaces 1|{{1={{bestClass=\"Apes\",count=3,race=0,unlockedCount=1}}}};"
                                        "onWeeklyTaskData 3|{{completedDeliveryTasks=0,completedKillTasks=1,currentPlayerLevel=0,difficulty=3,extraSlot=0,"
                                        "maxDeliveryExperience=2000,maxExperience=1000,pointsEarned=7,remainingDays=0,soulsealsEarned=8,totalTaskSlots=6,"
                                        "unlockedDifficulty=2,weeklyProgressFinished=1}},{{}},{{}};"
                                        "onParseCyclopediaStoreSummary 11|1,2,{{}},3,4,true,6,false,8,{{1=1255}},{{}};"
                                        "onParseSendBosstiary 1|{{1={{category=1,isTrackerActived={},kills=2,raceId=9}}}};onTutorialHint 1|77",
                                        version >= 1320 ? 1 : 0))
            << version;
        session->disconnect();
    }
}
