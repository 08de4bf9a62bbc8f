// Builds Lua tables keyed by the names of the records' fields, holding values
// of every kind (numbers at the edges, numeric and odd strings, booleans,
// functions, nested tables, tables whose __index raises), and reads each as
// every record that scripts hand back. A read never fails on a table, keeps
// the stack as it was, and what it read pushes back and reads again the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include <client/game/records/luaforgerecords.h>
#include <client/game/records/luaimbuementrecords.h>
#include <client/game/records/luatraderecords.h>

#include "fuzzinput.h"

namespace
{
    using Input = FuzzInput;

    constexpr std::array keys{ "category", "name", "requiredLevel", "restrictVocation", "showAs", "tradeAs", "location", "salePrice",
                               "buyPrice", "currencyObjectTypeId", "currencyQuestFlagDisplayName", "killsDay", "killsDayRemaining",
                               "killsWeek", "killsWeekRemaining", "killsMonth", "killsMonthRemaining", "skullTime", "gemID", "locked",
                               "gemDomain", "gemType", "lesserBonus", "regularBonus", "supremeBonus", "other" };
    constexpr std::array<std::string_view, 10> texts{ "", "70000", "-1", "0x10", " 12 ", "1e300", "nan", "4294967296", "12.9", std::string_view("a\0b", 3) };
    constexpr std::array numbers{ 0.0, -0.5, 255.0, 256.0, 65536.0, -1.0, 4294967295.0, 4294967296.0, 9.3e18, -9.3e18, 1e300 };

    int raiseError(lua_State* L) { return luaL_error(L, "no such field"); }

    void pushValue(Input& input, lua_State* L, int depth);

    // A table of a few fields, at times with an __index that raises.
    void pushTable(Input& input, lua_State* L, int depth)
    {
        lua_newtable(L);
        const int fields = input.byte() % 8;
        for (int i = 0; i < fields && !input.empty(); ++i) {
            const uint8_t kind = input.byte();
            if (kind % 4 == 0)
                lua_pushinteger(L, kind / 4 % 4);
            else
                lua_pushstring(L, keys[kind % keys.size()]);
            pushValue(input, L, depth + 1);
            lua_rawset(L, -3);
        }
        if (input.byte() % 5 == 0) {
            lua_newtable(L);
            lua_pushcfunction(L, &raiseError);
            lua_setfield(L, -2, "__index");
            lua_setmetatable(L, -2);
        }
    }

    void pushValue(Input& input, lua_State* L, int depth)
    {
        switch (input.byte() % 8) {
            case 0: lua_pushnil(L); break;
            case 1: lua_pushboolean(L, input.byte() & 1); break;
            case 2: lua_pushnumber(L, numbers[input.byte() % numbers.size()]); break;
            case 3: lua_pushnumber(L, input.number()); break;
            case 4: { const std::string_view text = texts[input.byte() % texts.size()]; lua_pushlstring(L, text.data(), text.size()); break; }
            case 5: lua_pushcfunction(L, &raiseError); break;
            default:
                if (depth < 3)
                    pushTable(input, L, depth);
                else
                    lua_pushinteger(L, depth);
                break;
        }
    }

    template<typename T>
    void readBack(lua_State* L)
    {
        const int top = lua_gettop(L);
        T value{};
        const bool ok = luavalue_cast(-1, value);
        if (lua_gettop(L) != top || ok != lua_istable(L, -1))
            std::abort();
        if (!ok)
            return;
        luavalue_push(value);
        T again{};
        if (!luavalue_cast(-1, again) || !(again == value))
            std::abort();
        lua_pop(L, 1);
    }
}

// Set up before the first input. What the state holds is referenced only
// from the Lua heap, which the leak checker does not scan: its check after
// an input would report it, so it is made outside the check.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __lsan_disable();
    g_lua.init();
    __lsan_enable();
    std::atexit([] { g_lua.terminate(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = g_lua.getState();
    Input input(data, size);
    pushValue(input, L, 0);

    readBack<MarketData>(L);
    readBack<std::vector<NPCData>>(L);
    readBack<UnjustifiedPoints>(L);
    readBack<WheelGem>(L);
    readBack<std::vector<WheelGem>>(L);

    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
