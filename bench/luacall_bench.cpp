#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <framework/luaengine/luainterface.h>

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
        return creature;
    }
}

// An event without handler after its first raise: the record answers.
static void BM_CallLuaFieldMissing(benchmark::State& state)
{
    const auto creature = setUpCreature("nil");
    creature->callLuaField("onWalk");
    for (auto _ : state)
        creature->callLuaField("onWalk");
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
    for (auto _ : state)
        creature->callLuaField("onAppear");
    g_lua.collectGarbage();
    g_lua.terminate();
}
BENCHMARK(BM_CallLuaFieldPresent);

static void BM_CallLuaFieldPresent_Baseline(benchmark::State& state)
{
    const auto creature = setUpCreature("function(self) end");
    lua_State* L = g_lua.getState();
    g_lua.getGlobal("creature");
    const int object = g_lua.ref();
    creature->pushScriptField("onAppear");
    const int function = g_lua.ref();
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
        lua_rawgeti(L, LUA_REGISTRYINDEX, object);
        if (lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    }
    g_lua.unref(function);
    g_lua.unref(object);
    g_lua.terminate();
}
BENCHMARK(BM_CallLuaFieldPresent_Baseline);
