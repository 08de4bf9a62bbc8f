// g_map.getTile called from Lua as the singleton registration binds it (the
// stack cut to one argument, the position table read, the map asked, the
// tile pushed as its object or nil) against a lua_CFunction that does the
// same lookup and push by hand: the floor. Each loop asks 1,000 positions of
// a 16 × 16 area, a quarter of whose positions have no tile.
#include <benchmark/benchmark.h>

#include <string>

#include <client/base/gamefeatures.h>
#include <client/base/luagamevalues.h>
#include <client/game/item.h>
#include <client/map/map.h>
#include <client/map/tile.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/luafunctions/typedbindings.h>

#include "client/things/datfixture.h"

namespace
{
    constexpr Position Center{ 1000, 1000, 7 };
    constexpr int Side = 16;
    constexpr int Lookups = 1000;
    constexpr uint16_t GroundId = 100;

    // The position table's field as the game's cast reads it: a number, or 0.
    int64_t integerField(lua_State* L, int table, const char* key)
    {
        lua_getfield(L, table, key);
        double number = 0;
        luaengine::numberAt(L, -1, number);
        lua_pop(L, 1);
        return luaengine::truncateToInt64(number);
    }

    int handWrittenGetTile(lua_State* L)
    {
        lua_settop(L, 1);
        if (lua_type(L, 1) != LUA_TTABLE)
            return luaL_error(L, "bad position");
        const Position position(static_cast<int32_t>(integerField(L, 1, "x")), static_cast<int32_t>(integerField(L, 1, "y")),
                                static_cast<uint8_t>(integerField(L, 1, "z")));
        lua_settop(L, 0);
        if (const TilePtr& tile = g_map.getTile(position))
            g_lua.pushObject(tile);
        else
            lua_pushnil(L);
        return 1;
    }

    // The map with ground on three quarters of the area, g_map.getTile bound,
    // the floor beside it, and the positions in a Lua list.
    void setUp()
    {
        using datfixture::Bytes;
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        g_gameFeatures.storeClientVersion(960);
        Bytes dat;
        dat.header(0x1234, GroundId, 0, 0, 0);
        dat.record(Bytes().u8(ThingAttrGround).u16(150), format);
        g_things.init();
        FileStream stream("bench.dat", dat.str());
        g_things.readDat(stream);
        g_dispatcher.init();
        g_drawDispatcher.init();
        g_map.init();
        g_map.setCentralPosition(Center);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                if ((x + y) % 4 != 0)
                    g_map.addThing(Item::create(GroundId), { Center.x - 8 + x, Center.y - 6 + y, Center.z });
        g_drawDispatcher.poll();

        g_lua.init();
        g_lua.registerClass<AttachableObject>();
        g_lua.registerClass<Tile, AttachableObject>();
        luafunctions::declareSingleton("g_map");
        luafunctions::bindSingletonMethod("g_map", "getTile", &Map::getTile, &g_map);
        lua_pushcfunction(g_lua.getState(), &handWrittenGetTile);
        g_lua.setGlobal("getTileByHand");
        // Drawn at random: a stride through the area would meet x + y in one
        // residue modulo 4 only, so all tiles or none.
        g_lua.runBuffer("math.randomseed(7) positions = {} for i = 1, " + std::to_string(Lookups) + " do positions[i] = { x = " +
                            std::to_string(Center.x - 8) + " + math.random(0, 15), y = " + std::to_string(Center.y - 6) +
                            " + math.random(0, 15), z = 7 } end",
                        "=positions");
    }

    void tearDown()
    {
        g_lua.terminate();
        g_map.terminate();
        g_drawDispatcher.shutdown();
        g_dispatcher.shutdown();
        g_things.terminate();
    }

    void runLookups(benchmark::State& state, const std::string& function)
    {
        setUp();
        g_lua.loadBuffer("local f, found = " + function + ", 0\n"
                         "for i = 1, #positions do if f(positions[i]) then found = found + 1 end end\n"
                         "return found",
                         "=bench");
        const int loop = g_lua.ref();
        int found = 0;
        for (auto _ : state) {
            g_lua.getRef(loop);
            g_lua.safeCall(0, 1);
            found = static_cast<int>(lua_tointeger(g_lua.getState(), -1));
            g_lua.pop(1);
        }
        if (found == 0 || found == Lookups)
            state.SkipWithError("the lookups did not meet both tiles and empty positions");
        state.SetItemsProcessed(state.iterations() * Lookups);
        g_lua.unref(loop);
        tearDown();
    }
}

static void BM_LuaMapGetTile(benchmark::State& state)
{
    runLookups(state, "g_map.getTile");
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_LuaMapGetTile);

static void BM_LuaMapGetTile_Baseline(benchmark::State& state)
{
    runLookups(state, "getTileByHand");
}
BENCHMARK(BM_LuaMapGetTile_Baseline);
