#include <memory>

#include <benchmark/benchmark.h>

#include <framework/luaengine/luabinder.h>

namespace
{
    constexpr int callsPerIteration = 1000;
}

class BenchCounter : public LuaObject
{
public:
    int add(int amount) { return m_total += amount; }

private:
    int m_total{ 0 };
};

BRISQUEL_LUA_CLASS_TEXT(BenchCounter);

namespace
{
    // The same work by hand: check the object and the number, call, push the result.
    int handWrittenAdd(lua_State* L)
    {
        auto* counter = dynamic_cast<BenchCounter*>(g_lua.toObjectPointer(1));
        if (!counter || !lua_isnumber(L, 2))
            return luaL_error(L, "bad arguments");
        lua_pushinteger(L, counter->add(static_cast<int>(lua_tointeger(L, 2))));
        return 1;
    }

    void setUpState()
    {
        g_lua.init();
        g_lua.registerClass<BenchCounter>();
        g_lua.registerClassMethod<BenchCounter>("add", luabinder::make_member_binding(&BenchCounter::add));
        g_lua.registerClassCFunction("BenchCounter", "addByHand", &handWrittenAdd);
        g_lua.pushObject(std::make_shared<BenchCounter>());
        g_lua.setGlobal("counter");
    }

    void runLoop(benchmark::State& state, const char* method)
    {
        setUpState();
        const std::string code = std::string("local f, c = BenchCounter.") + method + ", counter\n"
                                 "for i = 1, " + std::to_string(callsPerIteration) + " do f(c, 1) end";
        g_lua.loadBuffer(code, "=bench");
        const int loop = g_lua.ref();
        for (auto _ : state) {
            g_lua.getRef(loop);
            g_lua.safeCall(0, 0);
        }
        state.SetItemsProcessed(state.iterations() * callsPerIteration);
        g_lua.unref(loop);
        g_lua.terminate();
    }
}

static void BM_LuaBoundCall(benchmark::State& state)
{
    runLoop(state, "add");
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_LuaBoundCall);

static void BM_LuaBoundCall_Baseline(benchmark::State& state)
{
    runLoop(state, "addByHand");
}
BENCHMARK(BM_LuaBoundCall_Baseline);
