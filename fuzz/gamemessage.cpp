#include <cstddef>
#include <cstdint>
#include <string>

#include <client/base/gameconfig.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/protocol/protocolgame.h>
#include <client/things/thingtypemanager.h>
#include <protobuf/appearances.pb.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// The game protocol's dispatcher over arbitrary server messages. The first
// two bytes choose the client version, the next eight the first 64 feature
// switches; when bit 1 of the second byte is set, ten more bytes switch the
// features from 64 on. The rest is one received message. Catch-all script
// handlers answer every event, and the opcode hook takes some opcodes
// itself. The world's messages meet a map over thing types of every kind
// that an item read asks for: items 100 (ground), 101 (stackable), 102
// (container), 103 (fluid container), 104 (splash), 105 (chargeable), 106
// (podium), 107 (wear-out charges), 108 to 110 (durations: clock, expire,
// expire-stop), 111 (attribute 45), 112 (two animation phases), 113 (a
// tier), 114 (a market item), creatures 1 and 2, effects 1 to 3 and
// missiles 1 and 2.
namespace
{
    void putU16(std::string& out, uint16_t value)
    {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }

    constexpr uint16_t LastItem = 114;
    constexpr uint16_t TieredItem = 113;

    // A thing-data file of the version-960 layout: one 1x1 frame group of one
    // sprite per phase.
    std::string thingData()
    {
        std::string dat;
        const auto record = [&](std::initializer_list<uint8_t> attributes, uint8_t phases = 1) {
            for (const uint8_t attribute : attributes)
                dat += static_cast<char>(attribute);
            dat += '\xFF';
            dat += std::string("\x01\x01\x01\x01\x01\x01", 6); // size, layers, patterns
            dat += static_cast<char>(phases);
            for (uint8_t phase = 0; phase < phases; ++phase)
                putU16(dat, 1);
        };
        putU16(dat, 0x1234);
        putU16(dat, 0);
        putU16(dat, LastItem);
        putU16(dat, 2);
        putU16(dat, 3);
        putU16(dat, 2);
        record({ ThingAttrGround, 150, 0 });
        record({ ThingAttrStackable });
        record({ ThingAttrContainer });
        record({ ThingAttrFluidContainer });
        record({ ThingAttrSplash });
        record({ ThingAttrChargeable });
        record({ ThingAttrPodium });
        record({ ThingAttrWearOut });
        record({ ThingAttrClockExpire });
        record({ ThingAttrExpire });
        record({ ThingAttrExpireStop });
        record({ 45 });
        record({}, 2);
        record({});
        // Market: category, trade-as, show-as, a name, vocation, level.
        record({ ThingAttrMarket, 1, 0, 114, 0, 114, 0, 4, 0, 'r', 'i', 'n', 'g', 0, 0, 8, 0 });
        for (int i = 0; i < 2 + 3 + 2; ++i)
            record({});
        return dat;
    }

    void setUpWorld()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        // Creatures load the typing icon when made: there is no file system here.
        if (const GameConfig::Key* key = GameConfig::findKey("game", "typing-icon"))
            g_gameConfig.assign(*key, std::string_view{});
        g_gameFeatures.storeClientVersion(960);
        g_things.init();
        FileStream stream("fuzz.dat", thingData());
        g_things.readDat(stream);
        // Tiers come with the asset catalogue's flags only.
        brisquel::protobuf::appearances::AppearanceFlags flags;
        flags.mutable_upgradeclassification()->set_upgrade_classification(2);
        g_things.rawGetThingType(TieredItem, ThingCategoryItem)->applyAppearanceFlags(flags);
        g_dispatcher.init();
        g_drawDispatcher.init();
        g_map.init();
    }

    // Appended to, never reordered: the seeds name their version by its index.
    constexpr uint16_t Versions[] = { 740, 860, 1100, 1200, 1281, 1310, 1334, 1405, 1412, 1521 };
    constexpr size_t LastFeature = 138;

    void setUpScripts()
    {
        g_lua.init();
        luafunctions::registerNet();
        g_lua.registerClass("ProtocolGame", "Protocol");
        g_lua.runBuffer(R"(
            local catchAll = { __index = function() return function() end end }
            g_game = setmetatable({}, catchAll)
            function hookOpcode(self, opcode, message)
                if opcode % 7 == 0 and message:getUnreadSize() > 0 then message:getU8() return true end
                return false
            end
        )", "=fuzz");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    // A state of its own per input, so that what the scripts hold is released.
    g_gameConfig.setLastSupportedVersion(Versions[std::size(Versions) - 1]);
    setUpWorld();
    setUpScripts();
    g_game.setClientVersion(0);
    g_game.setClientVersion(Versions[data[0] % std::size(Versions)]);
    g_game.setProtocolVersion(g_game.getClientVersion());
    for (size_t feature = 0; feature < 64; ++feature)
        g_game.setFeature(feature, (data[2 + feature / 8] >> (feature % 8)) & 1);
    const bool hook = data[1] & 1;
    size_t header = 10;
    if ((data[1] & 2) && size >= 20) {
        for (size_t feature = 64; feature < LastFeature; ++feature)
            g_game.setFeature(feature, (data[10 + (feature - 64) / 8] >> (feature % 8)) & 1);
        header = 20;
    }

    auto protocol = std::make_shared<ProtocolGame>();
    g_lua.pushObject(protocol);
    g_lua.setGlobal("protocol");
    if (hook)
        g_lua.runBuffer("protocol.onOpcode = hookOpcode", "=fuzz");

    auto message = std::make_shared<InputMessage>();
    message->setBuffer(std::string(reinterpret_cast<const char*>(data + header), size - header));
    protocol->parseMessage(message);
    // What the messages posted runs, and the map starts the next input empty.
    g_dispatcher.poll();
    g_drawDispatcher.poll();
    g_map.clean();
    // What the cleaning posted (creatures that disappear tell their scripts)
    // runs too, while the state it calls into is still there.
    g_dispatcher.poll();
    g_drawDispatcher.poll();
    protocol.reset();
    message.reset();
    g_lua.terminate();
    return 0;
}
