// The game's bindings against the same work written by hand.
// A bound game member, thing:setPosition(position, stackPos) as the typed
// registration makes it (arguments cut to the count, the stack position and
// the position table read last first, the object nil-checked, the member
// called) against a lua_CFunction with the same checks: the floor.
// Pushing 1,000 game objects with pushObject against lua_newuserdata holding
// a shared pointer and a metatable fetched by a cached reference: the floor.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <client/base/luagamevalues.h>
#include <framework/luafunctions/typedbindings.h>

// Outside the unnamed namespace: its class name is its Lua name.
class GameBenchThing : public LuaObject
{
public:
    void setPosition(const Position& position, uint8_t stackPos)
    {
        m_position = position;
        m_stackPos = stackPos;
    }

    Position m_position;
    uint8_t m_stackPos{ 0 };
};

namespace
{
    constexpr int callsPerIteration = 1000;
    constexpr int objectsPerIteration = 1000;

    // The position table's field as the game's cast reads it: a number, or 0.
    int64_t integerField(lua_State* L, int table, const char* key)
    {
        lua_getfield(L, table, key);
        double number = 0;
        luaengine::numberAt(L, -1, number);
        lua_pop(L, 1);
        return luaengine::truncateToInt64(number);
    }

    int handWrittenSetPosition(lua_State* L)
    {
        lua_settop(L, 3);
        double stackPos = 0;
        if (!luaengine::numberAt(L, 3, stackPos))
            return luaL_error(L, "bad stack position");
        if (lua_type(L, 2) != LUA_TTABLE)
            return luaL_error(L, "bad position");
        const int64_t x = integerField(L, 2, "x");
        const int64_t y = integerField(L, 2, "y");
        const int64_t z = integerField(L, 2, "z");
        if (lua_type(L, 1) != LUA_TUSERDATA && lua_type(L, 1) != LUA_TNIL)
            return luaL_error(L, "bad object");
        auto* thing = dynamic_cast<GameBenchThing*>(g_lua.toObjectPointer(1));
        if (!thing) {
            g_logger.warning(luabinder::nilObjectWarning);
            return 0;
        }
        thing->setPosition(Position(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint8_t>(z)),
                           static_cast<uint8_t>(luaengine::truncateToInt64(stackPos)));
        return 0;
    }

    void runCallLoop(benchmark::State& state, const char* method)
    {
        g_lua.init();
        luafunctions::declareClassOf<GameBenchThing, LuaObject>();
        luafunctions::bindMemberMethod<GameBenchThing>("setPosition", &GameBenchThing::setPosition);
        g_lua.registerClassCFunction("GameBenchThing", "setPositionByHand", &handWrittenSetPosition);
        const auto thing = std::make_shared<GameBenchThing>();
        g_lua.pushObject(thing);
        g_lua.setGlobal("thing");
        const std::string code = std::string("local f, t, p = GameBenchThing.") + method + ", thing, { x = 100, y = 200, z = 7 }\n"
                                 "for i = 1, " + std::to_string(callsPerIteration) + " do f(t, p, 3) end";
        g_lua.loadBuffer(code, "=bench");
        const int loop = g_lua.ref();
        for (auto _ : state) {
            g_lua.getRef(loop);
            g_lua.safeCall(0, 0);
        }
        if (thing->m_position != Position(100, 200, 7) || thing->m_stackPos != 3)
            state.SkipWithError("the member was not called with its arguments");
        state.SetItemsProcessed(state.iterations() * callsPerIteration);
        g_lua.unref(loop);
        g_lua.terminate();
    }

    struct RawObject
    {
        std::shared_ptr<LuaObject> object;
    };

    int collectRawObject(lua_State* L)
    {
        static_cast<RawObject*>(lua_touserdata(L, 1))->~RawObject();
        return 0;
    }

    template<typename Push>
    void runPushLoop(benchmark::State& state, Push push)
    {
        std::vector<std::shared_ptr<GameBenchThing>> things;
        for (int i = 0; i < objectsPerIteration; ++i)
            things.push_back(std::make_shared<GameBenchThing>());
        lua_State* L = g_lua.getState();
        for (auto _ : state) {
            for (const auto& thing : things)
                push(L, thing);
            lua_settop(L, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        state.SetItemsProcessed(state.iterations() * objectsPerIteration);
    }
}

static void BM_GameMemberCall(benchmark::State& state)
{
    runCallLoop(state, "setPosition");
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_GameMemberCall);

static void BM_GameMemberCall_Baseline(benchmark::State& state)
{
    runCallLoop(state, "setPositionByHand");
}
BENCHMARK(BM_GameMemberCall_Baseline);

static void BM_GameObjectPush(benchmark::State& state)
{
    g_lua.init();
    luafunctions::declareClassOf<GameBenchThing, LuaObject>();
    runPushLoop(state, [](lua_State* L, const std::shared_ptr<GameBenchThing>& thing) {
        lua_checkstack(L, 1);
        g_lua.pushObject(thing);
    });
    g_lua.terminate();
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_GameObjectPush);

static void BM_GameObjectPush_Baseline(benchmark::State& state)
{
    g_lua.init();
    lua_State* L = g_lua.getState();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &collectRawObject);
    lua_setfield(L, -2, "__gc");
    const int metatable = luaL_ref(L, LUA_REGISTRYINDEX);
    runPushLoop(state, [metatable](lua_State* L, const std::shared_ptr<GameBenchThing>& thing) {
        lua_checkstack(L, 1);
        new (lua_newuserdata(L, sizeof(RawObject))) RawObject{ thing };
        lua_rawgeti(L, LUA_REGISTRYINDEX, metatable);
        lua_setmetatable(L, -2);
    });
    luaL_unref(L, LUA_REGISTRYINDEX, metatable);
    g_lua.terminate();
}
BENCHMARK(BM_GameObjectPush_Baseline);
