#include <string>

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <client/game/session/game.h>
#include <framework/luaengine/luainterface.h>

namespace
{
    void setUpGame(const char* handler)
    {
        g_lua.init();
        g_lua.runBuffer(std::string("g_game = { onTeleport = ") + handler + " }", "=bench");
    }
}

// A g_game event with a Lua handler and one argument.
static void BM_GameEventWithHandler(benchmark::State& state)
{
    setUpGame("function(v) end");
    uint32_t value = 0;
    for (auto _ : state)
        Game::raise("onTeleport", ++value);
    g_lua.terminate();
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_GameEventWithHandler);

// The floor: the handler read from the global table and called protected,
// as a hand-written caller would.
static void BM_GameEventWithHandler_Baseline(benchmark::State& state)
{
    setUpGame("function(v) end");
    lua_State* L = g_lua.getState();
    uint32_t value = 0;
    for (auto _ : state) {
        lua_getglobal(L, "g_game");
        lua_getfield(L, -1, "onTeleport");
        lua_pushnumber(L, ++value);
        if (lua_pcall(L, 1, LUA_MULTRET, 0) != 0)
            state.SkipWithError("handler failed");
        lua_settop(L, 0);
    }
    g_lua.terminate();
}
BENCHMARK(BM_GameEventWithHandler_Baseline);

// A g_game event that no script handles.
static void raiseUnhandled(benchmark::State& state)
{
    setUpGame("nil");
    uint32_t value = 0;
    for (auto _ : state)
        Game::raise("onTeleport", ++value);
    g_lua.terminate();
    state.counters["target_ratio"] = 3;
}

static void BM_GameEventWithoutHandler(benchmark::State& state) { raiseUnhandled(state); }
BENCHMARK(BM_GameEventWithoutHandler);

// The floor: one hash lookup of the event's name.
static void BM_GameEventWithoutHandler_Baseline(benchmark::State& state)
{
    absl::flat_hash_map<std::string, bool> handlers{ { "onTeleport", false } };
    for (auto _ : state) {
        const auto found = handlers.find("onTeleport");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GameEventWithoutHandler_Baseline);

// The same event against a second floor. One hash lookup cannot see a handler
// that a script sets later, so every raise must read the field of the Lua
// table; this floor is that read done by hand with the names' strings kept,
// the least any raise that finds a late handler does. (A raise now answers
// from a recorded miss while no script ran and nothing was written since, and
// reads the table otherwise.)
static void BM_GameEventReadsTheTable(benchmark::State& state) { raiseUnhandled(state); }
BENCHMARK(BM_GameEventReadsTheTable);

static void BM_GameEventReadsTheTable_Baseline(benchmark::State& state)
{
    setUpGame("nil");
    lua_State* L = g_lua.getState();
    lua_pushliteral(L, "g_game");
    const int global = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushliteral(L, "onTeleport");
    const int field = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, global);
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_rawgeti(L, LUA_REGISTRYINDEX, field);
        lua_rawget(L, -2);
        benchmark::DoNotOptimize(lua_isnil(L, -1));
        lua_settop(L, 0);
    }
    g_lua.terminate();
}
BENCHMARK(BM_GameEventReadsTheTable_Baseline);
