#include "scriptlogcallback.h"

#include <fmt/format.h>

#include "luainterface.h"

ScriptLogCallback::ScriptLogCallback(int index) :
    m_state(std::make_shared<State>(index))
{}

bool ScriptLogCallback::consumeOwnFailure(std::string_view message) const
{
    auto& failures = m_state->ownFailures;
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        // The logger may put a level prefix before the text.
        if (message.ends_with(*it)) {
            failures.erase(it);
            return true;
        }
    }
    return false;
}

void ScriptLogCallback::operator()(Fw::LogLevel level, std::string_view message, int64_t time) const
{
    State& state = *m_state;
    // A message logged by the script while it runs, when delivered at once, would recurse.
    if (state.running || consumeOwnFailure(message))
        return;
    if (!state.function.push())
        return;

    lua_State* L = g_lua.getState();
    const int base = lua_gettop(L) - 1;
    g_lua.pushInteger(level);
    g_lua.pushString(message);
    g_lua.pushNumber(static_cast<double>(time));
    state.running = true;
    int status = 0;
    {
        const LuaInterface::ScriptRun run(g_lua);
        status = lua_pcall(L, 3, 0, 0);
    }
    state.running = false;
    if (status == 0) {
        lua_settop(L, base);
        return;
    }

    std::string line = fmt::format("Lua log callback failed: {}", g_lua.toString(-1));
    lua_settop(L, base);
    state.ownFailures.push_back(line);
    if (state.ownFailures.size() > MaxOwnFailures)
        state.ownFailures.pop_front();
    g_logger.log(Fw::LogError, line);
}
