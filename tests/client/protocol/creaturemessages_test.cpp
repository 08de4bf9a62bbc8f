#include <gtest/gtest.h>

#include <client/game/attachedeffectmanager.h>
#include <client/game/npc.h>
#include <client/game/paperdoll.h>
#include <client/game/paperdollmanager.h>
#include <client/game/player.h>
#include <client/map/mapviewinterface.h>

#include "worldtestsupport.h"

#include "support/quietmapview.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    class CreatureMessagesTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            run(R"(
                function listen(creature)
                    for _, name in ipairs({ 'onHealthPercentChange', 'onSpeedChange', 'onBaseSpeedChange', 'onSkullChange', 'onShieldChange',
                                            'onOutfitChange', 'onTypeChange', 'onEmblemChange', 'onIconChange', 'onChangeName' }) do
                        creature[name] = function(self) record(name) end
                    end
                end
            )");
        }
        void listen(const CreaturePtr& creature)
        {
            g_lua.pushObject(creature);
            g_lua.setGlobal("listened");
            run("listen(listened)");
        }
        void TearDown() override
        {
            g_paperdolls.clear();
            g_attachedEffects.clear();
            WorldTest::TearDown();
        }
        // A creature record placed on a tile, so that it is read as the map reads it.
        static Wire onTile(const Wire& record) { return Wire().op(ServerOpcode::TileAddThing).pos(100, 100, 7).raw(record.str()); }
        static std::string kindOf(uint32_t id)
        {
            const CreaturePtr creature = g_map.getCreatureById(id);
            if (!creature)
                return "none";
            return creature->isLocalPlayer() ? "local" : creature->isPlayer() ? "player" : creature->isNpc() ? "npc" : creature->isMonster() ? "monster" : "creature";
        }
    };
}

TEST_F(CreatureMessagesTest, TheKindOfANewCreatureComesFromItsIdAt909AndFromTheRecordFrom910)
{
    struct Case
    {
        uint16_t version;
        uint32_t id;
        uint8_t kind; // on the wire from 910
        const char* expected;
    };
    const Case cases[] = {
        { 909, 0x0FFFFFFF, 0, "npc" },     { 909, 0x3FFFFFFF, 0, "player" }, { 909, 0x40000000, 0, "monster" },
        { 909, 0x7FFFFFFF, 0, "monster" }, { 909, 0x80000000, 0, "npc" },    { 910, 0x80000001, 0, "player" },
        { 910, 0x10, 1, "monster" },       { 1100, 0x11, 2, "npc" },         { 1100, 0x12, 5, "monster" },
        { 1100, 0x13, 9, "none" },
    };
    for (const Case& c : cases) {
        world(c.version);
        LogCapture log;
        parse(onTile(Wire().unknownCreature(0, c.id, c.kind, "rat")).op(ServerOpcode::WorldLight).u8(1).u8(c.kind));
        const std::string text = log.text();
        EXPECT_EQ(kindOf(c.id), c.expected) << c.version << " " << c.id;
        EXPECT_EQ(g_map.getLight().color, c.kind) << "read in step";
        if (std::string(c.expected) == "none") {
            EXPECT_NE(text.find("ProtocolGame::getCreature: creature type is invalid"), std::string::npos) << text;
        }
    }
}

TEST_F(CreatureMessagesTest, AnUnknownRecordReusesTheCreatureOfTheSameIdAndFindsTheLocalPlayerByName)
{
    world(1100, { Bsq::GameFormatCreatureName });
    parse(onTile(Wire().unknownCreature(0, 0x40000001, 1, "cave rat")));
    const CreaturePtr first = g_map.getCreatureById(0x40000001);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "Cave Rat");

    // The same id for removal and for the creature: the object and its handlers stay.
    listen(first);
    parse(onTile(Wire().unknownCreature(0x40000001, 0x40000001, 1, "cave rat", 40)));
    EXPECT_EQ(g_map.getCreatureById(0x40000001), first);
    EXPECT_EQ(first->getHealthPercent(), 40);
    EXPECT_EQ(events(), "onHealthPercentChange");
    // Another removal id drops that creature and makes a new one.
    parse(onTile(Wire().unknownCreature(0x40000001, 0x40000002, 1, "rat")));
    EXPECT_FALSE(g_map.getCreatureById(0x40000001));
    EXPECT_NE(g_map.getCreatureById(0x40000002), first);

    // Before the server has told the player's id, a player of its name is the local player.
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    parse(onTile(Wire().unknownCreature(0, 0x10000005, 0, "knight")));
    EXPECT_EQ(g_map.getCreatureById(0x10000005), player);
    EXPECT_EQ(player->getId(), 0x10000005u);
    EXPECT_TRUE(player->isKnown());
}

TEST_F(CreatureMessagesTest, AKnownRecordForACreatureTheMapLacksIsConsumedAtEveryVersion)
{
    struct Case
    {
        uint16_t version;
        std::vector<size_t> features;
    };
    const Case cases[] = {
        { 1100, { Bsq::GamePlayerMounts, Bsq::GameCreatureEmblems, Bsq::GameThingMarks, Bsq::GameLooktypeU16, Bsq::GamePlayerAddons, Bsq::GameCreatureIcons } },
        { 1405, { Bsq::GamePlayerMounts, Bsq::GameCreatureEmblems, Bsq::GameThingMarks, Bsq::GameLooktypeU16, Bsq::GamePlayerAddons, Bsq::GameCreatureIcons } },
        { 1405, {} },
    };
    for (const Case& c : cases) {
        g_gameFeatures.storeClientVersion(0);
        world(c.version);
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        const CreaturePtr known = place(0x40000010, Position(101, 100, 7));
        LogCapture log;
        parse(onTile(Wire().knownCreature(0x40000011)).raw(onTile(Wire().knownCreature(0x40000010, 33)).str()).op(ServerOpcode::WorldLight).u8(4).u8(5));
        const std::string text = log.text();
        EXPECT_NE(text.find("ProtocolGame::getCreature: server said that a creature is known, but it's not"), std::string::npos) << text;
        EXPECT_EQ(known->getHealthPercent(), 33) << c.version << text;
        EXPECT_EQ(known->getSpeed(), 300);
        EXPECT_EQ(known->getDirection(), Bsq::East);
        EXPECT_EQ(g_map.getLight(), (Light{ 4, 5 })) << c.version;
        g_map.removeCreatureById(0x40000010);
    }
}

TEST_F(CreatureMessagesTest, UpdatesChangeTheCreatureAndUnknownIdsAreConsumed)
{
    struct Case
    {
        uint16_t version;
        Wire message; // for creature 7, with the id written by the case
        std::string events;
        std::function<std::string(const Creature&)> value;
        std::string expected;
    };
    const auto id = [](uint8_t opcode, uint32_t creature) { return Wire().op(opcode).u32(creature); };
    const auto cases = [&](uint32_t creature) {
        return std::vector<Case>{
            { 1100, id(ServerOpcode::CreatureHealth, creature).u8(30), "onHealthPercentChange", [](const Creature& c) { return std::to_string(c.getHealthPercent()); }, "30" },
            { 1100, id(ServerOpcode::CreatureLight, creature).u8(6).u8(200), "", [](const Creature& c) { return fmt::format("{}/{}", c.getOwnLight().intensity, c.getOwnLight().color); }, "6/200" },
            { 1100, id(ServerOpcode::CreatureOutfit, creature).u8(2).u8(1).u8(1).u8(1).u8(1), "onOutfitChange", [](const Creature& c) { return std::to_string(c.getOutfit().getId()); }, "2" },
            { 1059, id(ServerOpcode::CreatureSpeed, creature).u16(0).u16(250), "onSpeedChange", [](const Creature& c) { return fmt::format("{}/{}", c.getSpeed(), c.getBaseSpeed()); }, "250/77" },
            { 1059, id(ServerOpcode::CreatureSpeed, creature).u16(90).u16(250), "onSpeedChange;onBaseSpeedChange", [](const Creature& c) { return fmt::format("{}/{}", c.getSpeed(), c.getBaseSpeed()); }, "250/90" },
            { 1058, id(ServerOpcode::CreatureSpeed, creature).u16(260), "onSpeedChange", [](const Creature& c) { return std::to_string(c.getSpeed()); }, "260" },
            { 1100, id(ServerOpcode::CreatureSkulls, creature).u8(3), "onSkullChange", [](const Creature& c) { return std::to_string(c.getSkull()); }, "3" },
            { 1100, id(ServerOpcode::CreatureShields, creature).u8(4), "onShieldChange", [](const Creature& c) { return std::to_string(c.getShield()); }, "4" },
            { 1100, id(ServerOpcode::CreatureUnpass, creature).u8(0), "", [](const Creature& c) { return std::to_string(c.isPassable()); }, "1" },
            { 1100, id(ServerOpcode::CreatureData, creature).u8(12).u8(5), "", [](const Creature& c) { return std::to_string(c.getVocation()); }, "5" },
            { 1100, id(ServerOpcode::CreatureData, creature).u8(14).u8(1).u8(9).u8(2).u16(3), "", [](const Creature& c) { return std::to_string(c.getIcons().size()); }, "1" },
            { 1100, id(ServerOpcode::CreatureData, creature).u8(77), "", [](const Creature&) { return std::string("-"); }, "-" },
            { 1100, id(ServerOpcode::CreaturesMark, creature).u8(2).u8(0), "", [](const Creature& c) { return fmt::format("{}", c.isStaticSquareVisible()); }, "true" },
            { 1100, id(ServerOpcode::CreaturesMark, creature).u8(0).u8(9), "", [](const Creature& c) { return fmt::format("{}{}", c.isStaticSquareVisible(), c.isTimedSquareVisible()); }, "falsefalse" },
            { 1100, id(ServerOpcode::CreaturesMark, creature).u8(1).u8(9), "", [](const Creature& c) { return fmt::format("{}", c.isTimedSquareVisible()); }, "true" },
            { 1075, id(ServerOpcode::CreaturesMark, creature).u8(9), "", [](const Creature& c) { return fmt::format("{}", c.isTimedSquareVisible()); }, "true" },
            { 1100, id(ServerOpcode::CreatureMark, creature).u8(9), "", [](const Creature& c) { return fmt::format("{}", c.isTimedSquareVisible()); }, "true" },
            { 1100, id(ServerOpcode::CreatureType, creature).u8(2), "onTypeChange", [](const Creature& c) { return std::to_string(c.getType()); }, "2" },
        };
    };
    run("g_game.onWorldLightChange = nil");
    const auto known = cases(7);
    const auto unknown = cases(8);
    for (size_t i = 0; i < known.size(); ++i) {
        world(known[i].version);
        const CreaturePtr creature = place(7, Position(100, 100, 7));
        creature->setBaseSpeed(77);
        listen(creature);
        creature->setPassable(false);
        creature->hideStaticSquare();
        creature->removeTimedSquare();
        parse(Wire(known[i].message).op(ServerOpcode::WorldLight).u8(static_cast<uint8_t>(i)).u8(1));
        EXPECT_EQ(known[i].value(*creature), known[i].expected) << i;
        EXPECT_EQ(events(), known[i].events) << i;
        EXPECT_EQ(g_map.getLight().intensity, i) << i;

        // The same message for a creature the map does not know reads in step.
        parse(Wire(unknown[i].message).op(ServerOpcode::WorldLight).u8(static_cast<uint8_t>(i + 100)).u8(1));
        EXPECT_EQ(g_map.getLight().intensity, i + 100) << "unknown " << i;
        events();
        g_map.removeCreatureById(7);
        g_map.cleanTile(Position(100, 100, 7));
    }
}

TEST_F(CreatureMessagesTest, TrapperListsAreConsumedWhateverTheirLength)
{
    world(1100);
    place(7, Position(100, 100, 7));
    for (const uint8_t count : { uint8_t{ 0 }, uint8_t{ 2 }, uint8_t{ 9 } }) {
        Wire wire;
        wire.op(ServerOpcode::Trappers).u8(count);
        for (uint8_t i = 0; i < count; ++i)
            wire.u32(i % 2 == 0 ? 7 : 90 + i);
        LogCapture log;
        parse(wire.op(ServerOpcode::WorldLight).u8(count).u8(1));
        const std::string text = log.text();
        EXPECT_EQ(g_map.getLight().intensity, count);
        EXPECT_EQ(text.find("ProtocolGame::parseTrappers: too many trappers") != std::string::npos, count > 8) << text;
    }
    // From 1281 the opcode is another message's, which this part does not read.
    world(1281);
    LogCapture log;
    parse(Wire().op(ServerOpcode::OpenForge).u8(0).op(ServerOpcode::WorldLight).u8(50).u8(1));
    EXPECT_NE(g_map.getLight().intensity, 50);
}

TEST_F(CreatureMessagesTest, DecorationsAttachAndDetachEffectsShadersTypingAndPaperdolls)
{
    world(1100);
    const CreaturePtr creature = place(7, Position(100, 100, 7));
    ASSERT_TRUE(g_attachedEffects.registerByThing(5, "glow", 1, ThingCategoryEffect));
    for (const uint16_t paperdoll : { 20, 21, 261 })
        ASSERT_TRUE(g_paperdolls.registerPaperdoll(paperdoll, 1));

    {
        // Effect 6 is not registered: the message changes nothing and is no error.
        LogCapture quiet;
        parse(Wire().op(ServerOpcode::AttachedEffect).u32(7).u16(5).op(ServerOpcode::AttachedEffect).u32(7).u16(6).op(ServerOpcode::CreatureTyping).u32(7).u8(2));
        EXPECT_EQ(quiet.text().find("getById"), std::string::npos) << quiet.text();
    }
    EXPECT_TRUE(creature->getAttachedEffectById(5));
    EXPECT_EQ(creature->getAttachedEffects().size(), 1u);
    EXPECT_TRUE(creature->getTyping());
    parse(Wire().op(ServerOpcode::DetachEffect).u32(7).u16(5).op(ServerOpcode::CreatureShader).u32(7).text("none").op(ServerOpcode::CreatureTyping).u32(7).u8(0));
    EXPECT_FALSE(creature->hasAttachedEffects());
    EXPECT_FALSE(creature->hasShader());
    EXPECT_FALSE(creature->getTyping());

    // Paperdolls: the colours, the priority of 255 kept, no second of one id.
    const auto paperdoll = [](uint16_t id, uint8_t priority, uint8_t all, uint8_t head) {
        return Wire().u16(id).u8(priority).u8(all).u8(head).u8(0).u8(0).u8(0).text("");
    };
    parse(Wire().op(ServerOpcode::AttachPaperdoll).u32(7).raw(paperdoll(20, 5, 9, 3).str()).op(ServerOpcode::AttachPaperdoll).u32(7).raw(paperdoll(20, 6, 0, 0).str()).op(ServerOpcode::AttachPaperdoll).u32(7).raw(paperdoll(21, 5, 0, 0).str())
              .op(ServerOpcode::AttachPaperdoll).u32(7).raw(paperdoll(261, 255, 0, 0).str()).op(ServerOpcode::AttachPaperdoll).u32(7).raw(paperdoll(99, 1, 0, 0).str()));
    ASSERT_EQ(creature->getPaperdolls().size(), 3u);
    const PaperdollPtr first = creature->getPaperdollById(20);
    EXPECT_EQ(first->getPriority(), 5);
    EXPECT_EQ(first->getHeadColor(), 3);
    EXPECT_EQ(first->getBodyColor(), 9);
    EXPECT_EQ(creature->getPaperdollById(261)->getPriority(), g_paperdolls.getById(261)->getPriority());

    // By slot 0x0105: every paperdoll in slot 5; by id 261.
    parse(Wire().op(ServerOpcode::DetachPaperdoll).u32(7).u8(1).u16(0x0105));
    EXPECT_EQ(creature->getPaperdolls().size(), 1u);
    parse(Wire().op(ServerOpcode::DetachPaperdoll).u32(7).u8(0).u16(261));
    EXPECT_TRUE(creature->getPaperdolls().empty());

    // A creature the map does not hold: every field read, the log names it.
    LogCapture log;
    parse(Wire().op(ServerOpcode::AttachedEffect).u32(8).u16(5).op(ServerOpcode::DetachEffect).u32(8).u16(5).op(ServerOpcode::CreatureShader).u32(8).text("x").op(ServerOpcode::CreatureTyping).u32(8).u8(1).op(ServerOpcode::AttachPaperdoll).u32(8).raw(paperdoll(20, 1, 0, 0).str())
              .op(ServerOpcode::DetachPaperdoll).u32(8).u8(0).u16(1).op(ServerOpcode::WorldLight).u8(12).u8(1));
    const std::string text = log.text();
    EXPECT_EQ(g_map.getLight().intensity, 12);
    EXPECT_NE(text.find("could not get creature with id 8"), std::string::npos) << text;
}

TEST_F(CreatureMessagesTest, RecordsAndRepeatedAttachesLeaveOnePaperdollAndOneEffectOfAnId)
{
    world(1100, { Bsq::GameCreaturePaperdolls });
    ASSERT_TRUE(g_attachedEffects.registerByThing(5, "glow", 1, ThingCategoryEffect));
    for (const uint16_t id : { 20, 21 })
        ASSERT_TRUE(g_paperdolls.registerPaperdoll(id, 1));
    const auto paperdoll = [](uint16_t id) { return Wire().u16(id).u8(255).u8(0).u8(0).u8(0).u8(0).u8(0).text("").str(); };
    // A server re-placing the creature again and again, each record with the
    // paperdolls it wears (one of them twice), then a stream of attaches.
    Wire records;
    for (int i = 0; i < 300; ++i)
        records.raw(onTile(Wire().unknownCreature(0x40000001, 0x40000001, 1, "rat")).u8(3).raw(paperdoll(20)).raw(paperdoll(21)).raw(paperdoll(20)).str());
    parse(records);
    const CreaturePtr creature = g_map.getCreatureById(0x40000001);
    ASSERT_TRUE(creature);
    g_dispatcher.poll();
    EXPECT_EQ(creature->getPaperdolls().size(), 2u);

    Wire attaches;
    for (int i = 0; i < 300; ++i)
        attaches.op(ServerOpcode::AttachedEffect).u32(0x40000001).u16(5);
    parse(attaches.op(ServerOpcode::WorldLight).u8(9).u8(1));
    EXPECT_EQ(g_map.getLight().intensity, 9) << "every message read";
    EXPECT_EQ(creature->getAttachedEffects().size(), 1u);
}

TEST_F(CreatureMessagesTest, TheMapShaderGoesToTheFirstViewOnly)
{
    struct View : QuietMapView
    {
        void setShader(const std::string& name, float fadeIn, float fadeOut) override { log += fmt::format("{} {} {};", name, fadeIn, fadeOut); }
        std::string log;
    } first, second;
    world(1100);
    parse(Wire().op(ServerOpcode::MapShader).text("none").op(ServerOpcode::WorldLight).u8(1).u8(1));
    EXPECT_EQ(g_map.getLight().intensity, 1);
    g_map.addMapView(&first);
    g_map.addMapView(&second);
    parse(Wire().op(ServerOpcode::MapShader).text("Map - Heat"));
    g_map.removeMapView(&first);
    g_map.removeMapView(&second);
    EXPECT_EQ(first.log, "Map - Heat 0 0;");
    EXPECT_EQ(second.log, "");
}
