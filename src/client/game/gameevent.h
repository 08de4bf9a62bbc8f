#pragma once

#include <string_view>

#include <framework/luaengine/luainterface.h>

// Raises an event of the scripts' g_game table, at once, on the logic
// thread; a missing handler, or no Lua state yet, is no error. The session
// raises its events through it (Game::raise), and the model the few that
// scripts hear on g_game.
template<typename... T>
void raiseGameEvent(std::string_view field, const T&... args)
{
    if (g_lua.isInitialized())
        g_lua.callGlobalField("g_game", field, args...);
}
