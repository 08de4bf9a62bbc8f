#include <cstddef>
#include <cstdint>
#include <string>

#include <client/base/gameconfig.h>
#include <client/game/game.h>
#include <client/protocol/protocolgame.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// The game protocol's dispatcher over arbitrary server messages. The first
// two bytes choose the client version, the next eight the first 64 feature
// switches; the rest is one received message. Catch-all script handlers
// answer every event, and the opcode hook takes some opcodes itself.
namespace
{
    constexpr uint16_t Versions[] = { 740, 860, 1100, 1200, 1281, 1310, 1334, 1405, 1412 };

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
    g_gameConfig.setLastSupportedVersion(1412);
    setUpScripts();
    g_game.setClientVersion(0);
    g_game.setClientVersion(Versions[data[0] % std::size(Versions)]);
    g_game.setProtocolVersion(g_game.getClientVersion());
    for (size_t feature = 0; feature < 64; ++feature)
        g_game.setFeature(feature, (data[2 + feature / 8] >> (feature % 8)) & 1);
    const bool hook = data[1] & 1;

    auto protocol = std::make_shared<ProtocolGame>();
    g_lua.pushObject(protocol);
    g_lua.setGlobal("protocol");
    if (hook)
        g_lua.runBuffer("protocol.onOpcode = hookOpcode", "=fuzz");

    auto message = std::make_shared<InputMessage>();
    message->setBuffer(std::string(reinterpret_cast<const char*>(data + 10), size - 10));
    protocol->parseMessage(message);
    protocol.reset();
    message.reset();
    g_lua.terminate();
    return 0;
}
