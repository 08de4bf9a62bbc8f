#pragma once

#include <memory>
#include <string>

#include <client/game/creature.h>
#include <client/game/localplayer.h>
#include <client/game/player.h>
#include <client/game/session/game.h>

#include "modeltestsupport.h"
#include "recordingprotocolgame.h"
#include "walkingtestsupport.h"

// g_game online with a local player over a recording connection, the model's
// classes known to Lua, and every g_game event written into `events` by a
// catch-all Lua handler; `listen(object, names...)` records an object's
// events there too. `endSession()` in Lua logs out at once, as a script
// may from any handler.
class OnlineGameTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        setConfig("game", "typing-icon", std::string_view{});
        g_lua.registerClass<Creature, Thing>();
        g_lua.registerClass<Player, Creature>();
        g_lua.registerClass<LocalPlayer, Player>();
        g_lua.bindGlobalFunction("endSession", [](LuaInterface*) {
            g_game.forceLogout();
            return 0;
        });
        g_gameFeatures.storeProtocolVersion(960);
        g_game.setProtocolGameFactory([this] {
            m_protocol = std::make_shared<RecordingProtocolGame>();
            return m_protocol;
        });
        run(R"(
            events = {}
            function record(name, ...) events[#events + 1] = name .. ' ' .. serArgs(...) end
            function listen(object, ...)
                for _, name in ipairs({...}) do
                    object[name] = function(self, ...) record(name, ...) end
                end
            end
            g_game = setmetatable({}, { __index = function(_, name)
                return function(...) record(name, ...) end
            end })
        )");
        startSession();
    }

    void TearDown() override
    {
        // Walks the test left running end, with their finishing events.
        for (int i = 0; i < 3; ++i) {
            advance(10'000);
            g_dispatcher.poll();
        }
        g_game.disconnect();
        g_game.setProtocolGameFactory(nullptr);
        m_protocol.reset();
        m_player.reset();
        run("g_game = nil player = nil collectgarbage()");
        ModelTest::TearDown();
    }

    // Logs in, starts the game and forgets what that sent and raised.
    void startSession()
    {
        g_game.loginWorld("acc", "secret", "World", "host", 7172, "Hero", "", "", "");
        g_game.processGameStart();
        m_player = expose("player", g_game.getLocalPlayer());
        m_protocol->takeSent();
        events();
    }

    // What the handlers heard since the last call, joined by ";".
    std::string events() { return eval("local s = table.concat(events, ';') events = {} return s"); }
    std::string sent() { return m_protocol->takeSent(); }

    static CreaturePtr creature(uint32_t id)
    {
        auto made = std::make_shared<Creature>();
        made->setId(id);
        made->onAppear();
        return made;
    }

    WalkingSettingsScope m_settings;
    std::shared_ptr<RecordingProtocolGame> m_protocol;
    LocalPlayerPtr m_player;
};
