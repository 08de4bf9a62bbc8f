#include <gtest/gtest.h>

#include <client/game/animatedtext.h>
#include <client/game/gamesoundinterface.h>
#include <framework/app/graphicalapplication.h>

#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    class Sounds : public GameSoundInterface
    {
    public:
        void resetOnGameEnd() override {}
        void onLocalPlayerMove(const Position&, const Position&) override {}
        void playEffectSound(uint8_t source, uint16_t id, const Position& position) override { log += fmt::format("sound {} {} {};", id, source, position.toString()); }
        void playSecondaryEffectSound(uint8_t source, uint16_t id, const Position& position) override
        {
            log += fmt::format("second sound {} {} {};", id, source, position.toString());
        }
        std::string log;
    };

    class EffectMessagesTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            g_map.setCentralPosition(Position(100, 100, 7));
            g_gameSounds = &m_sounds;
            // Every effect stays on its tile, however fast the frames are.
            g_app.optimize(false);
            g_app.forceEffectOptimization(false);
        }
        void TearDown() override
        {
            g_app.optimize(true);
            g_app.forceEffectOptimization(true);
            g_gameSounds = nullptr;
            WorldTest::TearDown();
        }
        // The effects on the tile as "id/source", then the missiles of the floor as "id from to".
        static std::string shown(const Position& position)
        {
            std::string out;
            if (const TilePtr& tile = g_map.getTile(position))
                for (const EffectPtr& effect : tile->getEffects())
                    out += fmt::format("effect {}/{};", effect->getId(), effect->getSource());
            for (const MissilePtr& missile : g_map.getFloorMissiles(position.z))
                if (missile)
                    out += fmt::format("missile {}/{} {};", missile->getId(), missile->getSource(), missile->getPosition().toString());
            return out;
        }
        Sounds m_sounds;
    };
}

TEST_F(EffectMessagesTest, TheWorldLightRaisesItsEventOnlyWhenItChanges)
{
    world(1100);
    parse(Wire().op(ServerOpcode::WorldLight).u8(40).u8(215).op(ServerOpcode::WorldLight).u8(40).u8(215).op(ServerOpcode::WorldLight).u8(41).u8(3));
    EXPECT_EQ(events(), "light 40/215 from 0/215;light 41/3 from 40/215");
    EXPECT_EQ(g_map.getLight(), (Light{ 41, 3 }));

    // A script that takes the opcode leaves the light as it was.
    run("protocol.onOpcode = function(self, opcode, message) if opcode == 130 then message:getU8() message:getU8() return true end return false end");
    parse(Wire().op(ServerOpcode::WorldLight).u8(1).u8(1));
    EXPECT_EQ(events(), "");
    EXPECT_EQ(g_map.getLight(), (Light{ 41, 3 }));
}

TEST_F(EffectMessagesTest, BeforeTheRecordListOneEffectIsShownByItsId)
{
    struct Case
    {
        uint16_t version;
        std::vector<size_t> features;
        std::string id; // the id's bytes
        std::string expected;
    };
    const Case cases[] = {
        { 1100, {}, bytes({ 2 }), "effect 2/0;" },
        { 1100, { Bsq::GameMagicEffectU16 }, bytes({ 3, 0 }), "effect 3/0;" },
        { 750, {}, bytes({ 0 }), "effect 1/0;" }, // below 751 the ids count from 0
        { 1100, {}, bytes({ 0 }), "" },
        { 1100, {}, bytes({ 6 }), "" },
    };
    for (const Case& c : cases) {
        world(c.version, std::initializer_list<size_t>{});
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        g_map.cleanTile(Position(100, 100, 7));
        const Position at(100, 100, 7);
        if (const TilePtr& tile = g_map.getTile(at))
            for (const EffectPtr& effect : std::vector<EffectPtr>(tile->getEffects()))
                g_map.removeThing(effect);
        parse(Wire().op(ServerOpcode::MagicEffect).pos(100, 100, 7).raw(c.id).op(ServerOpcode::WorldLight).u8(9).u8(9));
        EXPECT_EQ(shown(at), c.expected) << c.version << " " << int(c.id[0]);
        EXPECT_EQ(g_map.getLight(), (Light{ 9, 9 }));
        g_map.setLight({});
        events();
    }
}

TEST_F(EffectMessagesTest, TheRecordListShowsEffectsAndMissilesAndPlaysSounds)
{
    world(1203, { Bsq::GameEffectSource });
    Wire wire;
    wire.op(ServerOpcode::MagicEffect).pos(100, 100, 7);
    wire.u8(1).u8(9);                      // dropped
    wire.u8(3).u8(2).u8(4);                // effect 2 from source 4
    wire.u8(3).u8(9).u8(0);                // invalid: logged, the list goes on
    wire.u8(3).u8(5).u8(0);                // effect 5
    wire.u8(4).u8(1).u8(2).u8(0xFF).u8(1); // missile 1 to (102, 99)
    wire.u8(5).u8(2).u8(2).u8(0xFF).u8(0); // missile 2 from (102, 99)
    wire.u8(6).u8(3).u16(500);             // a sound of source 3
    wire.u8(7).u8(0).u8(1).u16(501);       // a second-kind sound
    wire.u8(8);                            // unknown: nothing
    wire.u8(0).op(ServerOpcode::WorldLight).u8(7).u8(7);
    LogCapture log;
    parse(wire);
    const std::string text = log.text();
    EXPECT_EQ(shown(Position(100, 100, 7)), "effect 5/0;effect 2/4;missile 1/1 100,100,7;missile 2/0 102,99,7;");
    EXPECT_EQ(m_sounds.log, "sound 500 3 100,100,7;second sound 501 1 100,100,7;");
    EXPECT_NE(text.find("invalid effect id 9"), std::string::npos) << text;
    EXPECT_EQ(g_map.getLight(), (Light{ 7, 7 }));

    // The missiles fly as their records say: type 5 the other way.
    const auto& missiles = g_map.getFloorMissiles(7);
    ASSERT_EQ(missiles.size(), 2u);
    EXPECT_EQ(missiles[0]->getDirection(), Bsq::NorthEast);
    EXPECT_EQ(missiles[1]->getDirection(), Bsq::SouthWest);

    // An invalid missile ends the list: what follows is read as opcodes.
    LogCapture again;
    parse(Wire().op(ServerOpcode::MagicEffect).pos(100, 100, 7).u8(4).u8(9).u8(1).u8(1).u8(0).op(ServerOpcode::WorldLight).u8(8).u8(8));
    EXPECT_NE(again.text().find("invalid missile id 9"), std::string::npos);
    EXPECT_EQ(g_map.getLight(), (Light{ 8, 8 }));
    EXPECT_EQ(missiles.size(), 2u);
}

TEST_F(EffectMessagesTest, EffectsAreRemovedTextsFloatAndMissilesFly)
{
    world(1320, { Bsq::GameEffectU16 });
    parse(Wire().op(ServerOpcode::MagicEffect).pos(100, 100, 7).u8(3).u16(4).u8(3).u16(3).u8(0));
    parse(Wire().op(ServerOpcode::RemoveMagicEffect).pos(100, 100, 7).u16(4).op(ServerOpcode::RemoveMagicEffect).pos(100, 100, 7).u16(2).op(ServerOpcode::RemoveMagicEffect).pos(5, 5, 7).u16(3));
    EXPECT_EQ(shown(Position(100, 100, 7)), "effect 3/0;");
    LogCapture log;
    parse(Wire().op(ServerOpcode::RemoveMagicEffect).pos(100, 100, 7).u16(0).op(ServerOpcode::WorldLight).u8(2).u8(2));
    EXPECT_NE(log.text().find("[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type 0"), std::string::npos);
    EXPECT_EQ(g_map.getLight(), (Light{ 2, 2 }));

    // Below 1320 the opcode floats a text.
    world(1100);
    g_drawDispatcher.poll();
    parse(Wire().op(ServerOpcode::AnimatedText).pos(100, 100, 7).u8(180).text("12"));
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getAnimatedTexts().size(), 1u);
    EXPECT_EQ(g_map.getAnimatedTexts()[0]->getText(), "12");
    EXPECT_EQ(g_map.getAnimatedTexts()[0]->getPosition(), Position(100, 100, 7));

    // The distance missile, its id a byte or with feature 77 a word; with feature 95 a typed value.
    parse(Wire().op(ServerOpcode::DistanceMissile).pos(100, 100, 7).pos(103, 100, 7).u8(3));
    g_game.enableFeature(Bsq::GameDistanceEffectU16);
    parse(Wire().op(ServerOpcode::DistanceMissile).pos(100, 100, 7).pos(100, 97, 7).u16(2).op(ServerOpcode::DistanceMissile).pos(100, 100, 7).pos(100, 97, 7).u16(4).op(ServerOpcode::WorldLight).u8(4).u8(4));
    EXPECT_EQ(g_map.getLight(), (Light{ 4, 4 }));
    g_game.enableFeature(Bsq::GameIgnoredTypedValue);
    parse(Wire().op(ServerOpcode::IgnoredTypedValue).u8(2).u16(0xFFFF).op(ServerOpcode::IgnoredTypedValue).u8(3).op(ServerOpcode::WorldLight).u8(3).u8(3));
    EXPECT_EQ(shown(Position(100, 100, 7)), "effect 3/0;missile 3/0 100,100,7;missile 2/0 100,100,7;");
    EXPECT_EQ(g_map.getLight(), (Light{ 3, 3 }));
}

TEST_F(EffectMessagesTest, MissilesLeaveAsTheirFlightsEndAtACostThatDoesNotGrowWithTheirNumber)
{
    // Flights of seven lengths, so that they end out of the order they began.
    world(1100);
    constexpr int count = 100000;
    constexpr int perMessage = 4000;
    for (int first = 0; first < count; first += perMessage) {
        Wire wire;
        for (int i = first; i < first + perMessage; ++i)
            wire.op(ServerOpcode::DistanceMissile).pos(100, 100, 7).pos(100 + 1 + (i * 5) % 7, 100, 7).u8(1);
        parse(wire.op(ServerOpcode::WorldLight).u8(6).u8(6));
    }
    EXPECT_EQ(g_map.getLight(), (Light{ 6, 6 }));
    const auto live = [] {
        const auto& places = g_map.getFloorMissiles(7);
        return std::count_if(places.begin(), places.end(), [](const MissilePtr& missile) { return missile != nullptr; });
    };
    ASSERT_EQ(live(), count);

    const uint64_t visitsBefore = g_map.getMissileVisits();
    for (int step = 0; step < 20 && live() > 0; ++step) {
        m_clock.advance(50);
        g_dispatcher.poll();
        // Empty places never outnumber the missiles still in flight.
        EXPECT_LE(g_map.getFloorMissiles(7).size(), 2 * static_cast<size_t>(live()) + 1);
    }
    EXPECT_EQ(live(), 0);
    EXPECT_TRUE(g_map.getFloorMissiles(7).empty());
    // Each removal visits its own place, and closing up moves each survivor
    // once per half emptied: a few visits a missile, not one per other missile.
    EXPECT_LE(g_map.getMissileVisits() - visitsBefore, 4u * count);
}
