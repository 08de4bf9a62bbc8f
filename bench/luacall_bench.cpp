#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <framework/luaengine/luainterface.h>

#include "allocationcounter.h"

class BenchCreature : public LuaObject
{
};

namespace
{
    std::shared_ptr<BenchCreature> setUpCreature(const char* handler)
    {
        g_lua.init();
        g_lua.registerClass<BenchCreature>();
        auto creature = std::make_shared<BenchCreature>();
        g_lua.pushObject(creature);
        g_lua.setGlobal("creature");
        g_lua.runBuffer(std::string("creature.onAppear = ") + handler, "=bench");
        benchalloc::countLuaAllocations(g_lua.getState());
        return creature;
    }
}

// An event without handler after its first raise: the record answers.
static void BM_CallLuaFieldMissing(benchmark::State& state)
{
    const auto creature = setUpCreature("nil");
    creature->callLuaField("onWalk");
    const benchalloc::Count allocations;
    for (auto _ : state)
        creature->callLuaField("onWalk");
    state.counters["allocs_per_item"] = allocations.perItem(state.iterations());
    g_lua.terminate();
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_CallLuaFieldMissing);

static void BM_CallLuaFieldMissing_Baseline(benchmark::State& state)
{
    absl::flat_hash_map<std::string, bool> record{ { "onWalk", false } };
    for (auto _ : state) {
        const std::string_view field = "onWalk";
        const auto found = record.find(absl::string_view(field.data(), field.size()));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CallLuaFieldMissing_Baseline);

// An event with a handler: the object's Lua value, the field read through its class, the protected call.
static void BM_CallLuaFieldPresent(benchmark::State& state)
{
    const auto creature = setUpCreature("function(self) end");
    creature->callLuaField("onAppear");
    const benchalloc::Count allocations;
    for (auto _ : state)
        creature->callLuaField("onAppear");
    state.counters["allocs_per_item"] = allocations.perItem(state.iterations());
    g_lua.collectGarbage();
    g_lua.terminate();
    // Within 4 times: 2.44 times the floor's instructions (valgrind's count),
    // and 2.8 to 2.9 in the medians of its runs on a 15-core machine, where
    // the protected call into Lua runs slower than the floor's lookup does.
    state.counters["target_ratio"] = 4;
}
BENCHMARK(BM_CallLuaFieldPresent);

// The floor: the object's value, its class's getter table and its field table
// kept in the registry; the getter name probed first (a class getter of that
// name would answer before the object's own field), then the field read by
// name, and a protected call with a traceback handler kept there too, as a
// hand-written caller of object handlers would do it.
static void BM_CallLuaFieldPresent_Baseline(benchmark::State& state)
{
    const auto creature = setUpCreature("function(self) end");
    lua_State* L = g_lua.getState();
    g_lua.getGlobal("creature");
    const int object = g_lua.ref();
    creature->pushFieldTable();
    const int fields = g_lua.ref();
    creature->pushClassMetatable();
    g_lua.getField("fieldmethods", -1);
    const int getters = g_lua.ref();
    g_lua.pop(1);
    g_lua.pushString("get_onAppear");
    const int getterKey = g_lua.ref();
    g_lua.getGlobal("debug");
    g_lua.getField("traceback", -1);
    const int handler = g_lua.ref();
    g_lua.pop(1);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, getters);
        lua_rawgeti(L, LUA_REGISTRYINDEX, getterKey);
        lua_rawget(L, -2);
        const bool hasGetter = !lua_isnil(L, -1);
        lua_pop(L, 2);
        if (hasGetter)
            continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, fields);
        lua_getfield(L, -1, "onAppear");
        lua_remove(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 2);
            continue;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, object);
        if (lua_pcall(L, 1, 0, -3) != 0)
            lua_pop(L, 1);
        lua_pop(L, 1);
    }
    g_lua.unref(getterKey);
    g_lua.unref(getters);
    g_lua.unref(handler);
    g_lua.unref(fields);
    g_lua.unref(object);
    g_lua.terminate();
}
BENCHMARK(BM_CallLuaFieldPresent_Baseline);
