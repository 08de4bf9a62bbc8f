#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/attachedeffect.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/missile.h>
#include <client/game/monster.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/map/tile.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/ui/uiwidget.h>

#include "client/game/walkingtestsupport.h"
#include "client/things/datfixture.h"
#include "framework/core/fakeclock.h"
#include "protocoltestsupport.h"

namespace protocoltest
{
    // A message at a version with its features and what the scripts hear of
    // it. The world-time message that `parseCase` puts after it is heard as
    // `WorldTimeHeard`, so that a field read too many or too few shows.
    struct MessageCase
    {
        const char* what;
        uint16_t version;
        std::vector<size_t> features;
        std::string wire;
        std::string events;
        std::string logged = {};      // a text the log must hold
        uint16_t protocolVersion = 0; // 0: the client version
    };

    constexpr const char* WorldTimeHeard = "onChangeWorldTime 2|1,2";

    // Logs g_game in as "Knight" over a connection that only records (worldconnection.cpp).
    void loginRecordingWorld();

    // The script classes of the world's things and g_map, for a test that
    // reads world messages (the draw dispatcher runs the map's posts).
    inline void startWorldMap()
    {
        g_drawDispatcher.init();
        g_lua.registerClass<AttachableObject>();
        g_lua.registerClass<Thing, AttachableObject>();
        g_lua.registerClass<Item, Thing>();
        g_lua.registerClass<Effect, Thing>();
        g_lua.registerClass<Tile, AttachableObject>();
        g_lua.registerClass("Container");
        g_lua.registerClass("Creature", "Thing");
        for (const char* kind : { "Player", "Monster", "Npc" })
            g_lua.registerClass(kind, "Creature");
        g_lua.registerClass("LocalPlayer", "Player");
        g_lua.registerClass<AttachedEffect>();
        g_lua.registerClass("Paperdoll");
        g_lua.registerClass<UIWidget>();
        g_map.init();
    }

    // Ends the map and the thing types; the walks' scheduled steps hold
    // their creatures until they run, so the clock runs them out first.
    inline void endWorldMap(FakeClock& clock)
    {
        g_map.terminate();
        g_map.setCentralPosition({});
        g_map.setAwareRange({});
        g_map.setLight({});
        for (int i = 0; i < 4; ++i) {
            clock.advance(100000);
            g_dispatcher.poll();
            g_drawDispatcher.poll();
        }
        g_things.terminate();
    }

    // Server messages as bytes, in the layout the world's messages use.
    class Wire
    {
    public:
        Wire& u8(uint8_t v) { m_data.push_back(static_cast<char>(v)); return *this; }
        Wire& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
        Wire& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
        Wire& text(const std::string& s)
        {
            u16(static_cast<uint16_t>(s.size()));
            m_data += s;
            return *this;
        }
        Wire& raw(const std::string& bytes)
        {
            m_data += bytes;
            return *this;
        }
        Wire& op(uint8_t opcode) { return u8(opcode); }
        Wire& pos(int x, int y, int z) { u16(static_cast<uint16_t>(x)).u16(static_cast<uint16_t>(y)).u8(static_cast<uint8_t>(z)); return *this; }
        // The end of a tile, with the count of empty tiles after it.
        Wire& end(uint8_t skip = 0) { u8(skip).u8(0xFF); return *this; }
        Wire& item(uint16_t id) { u16(id); return *this; }
        // A creature outfit without extras beyond the game's features.
        Wire& outfit(uint16_t lookType)
        {
            if (g_game.getFeature(Bsq::GameLooktypeU16))
                u16(lookType);
            else
                u8(static_cast<uint8_t>(lookType));
            u8(1).u8(2).u8(3).u8(4);
            if (g_game.getFeature(Bsq::GamePlayerAddons))
                u8(0);
            if (g_game.getFeature(Bsq::GamePlayerMounts))
                u16(0);
            return *this;
        }
        // The fields after the ids and name of a creature record: health,
        // direction, outfit, light, speed and what the version and features add.
        Wire& creatureBody(uint8_t health, uint8_t direction, uint16_t speed, bool unknown, uint16_t lookType = 1)
        {
            const uint16_t version = g_game.getClientVersion();
            u8(health).u8(direction).outfit(lookType).u8(7).u8(215).u16(speed);
            if (version >= 1281)
                u8(0); // no icons
            u8(1).u8(2); // skull, shield
            if (g_game.getFeature(Bsq::GameCreatureEmblems) && unknown)
                u8(0);
            if (g_game.getFeature(Bsq::GameThingMarks))
                u8(1); // a monster
            else if (version >= 1281)
                u8(0); // the vocation of the creature type 0 taken without the byte
            if (g_game.getFeature(Bsq::GameCreatureIcons))
                u8(0);
            if (g_game.getFeature(Bsq::GameThingMarks)) {
                u8(255);
                if (version < 1281)
                    u16(0);
            }
            if (version >= 1281)
                u8(0);
            if (version >= 854)
                u8(0); // passable
            return *this;
        }
        Wire& unknownCreature(uint32_t removeId, uint32_t id, uint8_t kind, const std::string& name, uint8_t health = 100,
                              uint16_t lookType = 1, uint8_t direction = 2)
        {
            u16(97).u32(removeId).u32(id);
            if (g_game.getClientVersion() >= 910)
                u8(kind);
            text(name);
            return creatureBody(health, direction, 220, true, lookType);
        }
        Wire& knownCreature(uint32_t id, uint8_t health = 50) { u16(98).u32(id); return creatureBody(health, 1, 300, false); }

        const std::string& str() const { return m_data; }

    private:
        std::string m_data;
    };

    // The protocol over g_map, started on a small thing-data file, with a
    // local player "Knight" logged in through a recording connection (the
    // session of a test is its own, with the loopback server), and
    // Lua handlers of g_game that write what they hear into `events`.
    class WorldTest : public SessionTest
    {
    protected:
        enum ItemId : uint16_t
        {
            Ground = 100,
            Coin,     // stackable
            Stone,    // common
            Bag,      // container
            LastItem = Bag
        };
        static constexpr uint16_t EffectCount = 6;  // ids 1 to 5
        static constexpr uint16_t MissileCount = 4; // ids 1 to 3

        void SetUp() override
        {
            SessionTest::SetUp();
            g_gameFeatures.storeClientVersion(960);
            g_things.init();
            FileStream stream("world.dat", thingData());
            g_things.readDat(stream);
            g_dispatcher.init();
            startWorldMap();
            run(R"(
                events = {}
                function record(text) events[#events + 1] = text end
                function pos(p) if not p then return 'nil' end return p.x .. ',' .. p.y .. ',' .. p.z end
                g_game.onTeleport = function(player, new, old) record('teleport ' .. player:getClassName() .. ' ' .. pos(new) .. ' from ' .. pos(old)) end
                g_game.onMapKnown = function() record('known') end
                g_game.onMapDescription = function() record('description') end
                g_game.onWorldLightChange = function(new, old) record('light ' .. new.intensity .. '/' .. new.color .. ' from ' .. old.intensity .. '/' .. old.color) end
                g_game.onMapChangeAwareRange = function(w, h) record('range ' .. w .. 'x' .. h) end
            )");
            g_gameConfig.setLastSupportedVersion(1412);
            g_game.setProtocolVersion(1100);
            loginRecordingWorld();
            g_dispatcher.poll();
        }

        void TearDown() override
        {
            g_game.terminate();
            g_game.setProtocolGameFactory(nullptr);
            endWorldMap(m_clock);
            SessionTest::TearDown();
        }

        // The client version and features for the messages that follow; the thing types stay.
        void world(uint16_t version, std::initializer_list<size_t> features = {})
        {
            g_gameFeatures.storeClientVersion(version);
            g_gameFeatures.storeProtocolVersion(version);
            for (const size_t number : features)
                g_game.enableFeature(number);
        }

        void parse(const Wire& wire) { protocol->parseMessage(messageOf(wire.str())); }

        // A new session's player: the cases do not see each other's values.
        void freshPlayer()
        {
            g_game.terminate();
            loginRecordingWorld();
            g_dispatcher.poll();
            events();
        }

        // Parses the message and a world-time message after it (heard as
        // "onChangeWorldTime 2|1,2"), so a field read too many or too few shows.
        std::string parseCase(const std::string& wire) { return parseHeard(wire + bytes({ 239, 1, 2 })); }
        std::string events() { return eval("local s = table.concat(events, ';') events = {} return s"); }

        // Every feature off, then the version (and the protocol version, when given) with the features listed.
        void useFeatures(uint16_t version, const std::vector<size_t>& features, uint16_t protocolVersion = 0)
        {
            for (size_t number = 0; number < Bsq::LastGameFeature; ++number)
                g_game.disableFeature(number);
            world(version);
            if (protocolVersion != 0)
                g_gameFeatures.storeProtocolVersion(protocolVersion);
            for (const size_t number : features)
                g_game.enableFeature(number);
        }

        // Parses one message: the events heard, with ";unread N" when bytes were left.
        std::string parseHeard(const std::string& wire)
        {
            const auto message = messageOf(wire);
            protocol->parseMessage(message);
            std::string heard = events();
            if (message->getUnreadSize() != 0)
                heard += ";unread " + std::to_string(message->getUnreadSize());
            return heard;
        }

        // The tile's stack as item ids, creatures as "c<id>"; "-" without a tile.
        static std::string stack(const Position& position)
        {
            const TilePtr& tile = g_map.getTile(position);
            if (!tile)
                return "-";
            std::string out;
            for (const ThingPtr& thing : tile->getThings()) {
                if (!out.empty())
                    out += ' ';
                out += thing->isCreature() ? "c" + std::to_string(thing->getId()) : std::to_string(thing->getId());
            }
            return out;
        }
        // Every tile of the map as "x,y,z=stack", sorted.
        static std::string tiles()
        {
            std::vector<std::string> entries;
            for (const TilePtr& tile : g_map.getTiles(-1))
                if (!tile->isEmpty())
                    entries.push_back(tile->getPosition().toString() + "=" + stack(tile->getPosition()));
            std::sort(entries.begin(), entries.end());
            std::string out;
            for (const auto& entry : entries)
                out += entry + ";";
            return out;
        }

        static void setConfig(std::string_view node, std::string_view name, const GameConfig::Value& value)
        {
            WalkingSettingsScope::setConfig(node, name, value);
        }

        static CreaturePtr place(uint32_t id, const Position& position)
        {
            auto creature = std::make_shared<Monster>();
            creature->setId(id);
            g_map.addCreature(creature);
            g_map.addThing(creature, position, -1);
            return creature;
        }

        WalkingSettingsScope m_settings;
        FakeClock m_clock;

        // The world's thing data; the attributes of further items, from LastItem + 1 on, may follow its own.
        static std::string thingData(const std::vector<datfixture::Bytes>& moreItems = {})
        {
            using datfixture::Bytes;
            const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
            Bytes dat;
            dat.header(0x1234, static_cast<uint16_t>(LastItem + moreItems.size()), 3, EffectCount - 1, MissileCount - 1);
            dat.record(Bytes().u8(ThingAttrGround).u16(150), format);
            dat.record(Bytes().u8(ThingAttrStackable), format);
            dat.record(Bytes(), format);
            dat.record(Bytes().u8(ThingAttrContainer), format);
            for (const Bytes& attributes : moreItems)
                dat.record(attributes, format);
            for (int creature = 1; creature <= 3; ++creature)
                dat.record(Bytes(), format, true);
            for (int effect = 1; effect < EffectCount; ++effect)
                dat.record(Bytes(), format);
            for (int missile = 1; missile < MissileCount; ++missile)
                dat.record(Bytes(), format);
            return dat.str();
        }
    };
}
