// A member binding as the registration makes it (ScheduledEvent.delay, the
// object read from Lua, nil-checked, called, the result pushed) against the
// same work written by hand as a lua_CFunction: the floor.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <framework/core/scheduledevent.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/luaengine/luabinder.h>

namespace
{
    constexpr int bindingCallsPerIteration = 1000;

    int handWrittenDelay(lua_State* L)
    {
        auto* event = dynamic_cast<ScheduledEvent*>(g_lua.toObjectPointer(1));
        if (!event)
            return luaL_error(L, "bad arguments");
        lua_pushinteger(L, event->delay());
        return 1;
    }

    void runBindingLoop(benchmark::State& state, const char* method)
    {
        g_lua.init();
        luafunctions::registerEvents();
        g_lua.registerClassCFunction("ScheduledEvent", "delayByHand", &handWrittenDelay);
        auto event = std::make_shared<ScheduledEvent>("bench", [] {}, 10, 1);
        g_lua.pushObject(event);
        g_lua.setGlobal("event");
        const std::string code = std::string("local f, e = ScheduledEvent.") + method + ", event\n"
                                 "for i = 1, " + std::to_string(bindingCallsPerIteration) + " do f(e) end";
        g_lua.loadBuffer(code, "=bench");
        const int loop = g_lua.ref();
        for (auto _ : state) {
            g_lua.getRef(loop);
            g_lua.safeCall(0, 0);
        }
        state.SetItemsProcessed(state.iterations() * bindingCallsPerIteration);
        g_lua.unref(loop);
        g_lua.terminate();
    }
}

static void BM_LuaGeneratedBinding(benchmark::State& state)
{
    runBindingLoop(state, "delay");
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_LuaGeneratedBinding);

static void BM_LuaGeneratedBinding_Baseline(benchmark::State& state)
{
    runBindingLoop(state, "delayByHand");
}
BENCHMARK(BM_LuaGeneratedBinding_Baseline);
