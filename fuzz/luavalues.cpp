// Builds arbitrary Lua values (nested tables, cycles, odd keys, extreme
// numbers, engine objects, foreign userdata) from the input and reads each as
// every argument type the core and game bindings take; each cast must leave
// the stack as it was, and what converted must push back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <sanitizer/lsan_interface.h>

#include <client/base/const.h>
#include <client/base/luagamevalues.h>
#include <client/luafunctions/clientbindings.h>
#include <client/things/thingattr.h>
#include <client/things/thingtype.h>
#include <framework/core/config.h>
#include <framework/luafunctions/framevalues.h>

#include "fuzzinput.h"

namespace
{
    using Input = FuzzInput;

    // A small stack machine: each operation pushes a value or stores one in a table below it.
    void buildValue(Input& input, lua_State* L)
    {
        const int base = lua_gettop(L);
        while (!input.empty() && lua_gettop(L) - base < 32) {
            const int depth = lua_gettop(L) - base;
            switch (input.byte() % 11) {
                case 0: lua_pushnil(L); break;
                case 1: lua_pushboolean(L, input.byte() & 1); break;
                case 2: lua_pushnumber(L, input.number()); break;
                case 3: lua_pushinteger(L, static_cast<int8_t>(input.byte())); break;
                case 4: { const std::string s = input.text(); lua_pushlstring(L, s.data(), s.size()); break; }
                case 5: lua_newtable(L); break;
                case 6: // t[k] = v for the three values on top
                    if (depth >= 3 && lua_istable(L, -3) && !lua_isnil(L, -2) &&
                        !(lua_type(L, -2) == LUA_TNUMBER && lua_tonumber(L, -2) != lua_tonumber(L, -2)))
                        lua_rawset(L, -3);
                    break;
                case 7: // a table holding itself
                    if (depth >= 1 && lua_istable(L, -1)) {
                        lua_pushstring(L, "self");
                        lua_pushvalue(L, -2);
                        lua_rawset(L, -3);
                    }
                    break;
                case 8: lua_pushcfunction(L, [](lua_State*) { return 0; }); break;
                case 9: // appends the top value to the table below it
                    if (depth >= 2 && lua_istable(L, -2))
                        lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2) + 1));
                    break;
                case 10: // an engine object, or a userdata of another origin
                    if (input.byte() & 1)
                        g_lua.pushObject(std::make_shared<ThingType>());
                    else
                        lua_newuserdata(L, 8);
                    break;
            }
        }
        if (lua_gettop(L) == base)
            lua_pushnil(L);
        lua_replace(L, base + 1);
        lua_settop(L, base + 1);
    }

    template<typename T>
    void castAndPush(lua_State* L)
    {
        const int top = lua_gettop(L);
        T value{};
        const bool ok = luavalue_cast(-1, value);
        if (lua_gettop(L) != top)
            std::abort();
        if constexpr (requires { luavalue_push(value); }) {
            if (ok) {
                luavalue_push(value);
                lua_pop(L, 1);
            }
        }
    }
}

// Set up before the first input. The bindings live as long as the Lua state,
// referenced only from the Lua heap, which the leak checker does not scan: its
// check after an input that kept memory (the log's history, say) would report
// every one of them, so they are made outside it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    __lsan_disable();
    g_lua.init();
    // The game's tables and declared classes, as the program has them.
    luafunctions::registerClient();
    __lsan_enable();
    std::atexit([] { g_lua.terminate(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = g_lua.getState();
    Input input(data, size);
    buildValue(input, L);

    castAndPush<bool>(L);
    castAndPush<int>(L);
    castAndPush<uint8_t>(L);
    castAndPush<uint16_t>(L);
    castAndPush<uint32_t>(L);
    castAndPush<int64_t>(L);
    castAndPush<uint64_t>(L);
    castAndPush<float>(L);
    castAndPush<double>(L);
    castAndPush<std::string>(L);
    castAndPush<Size>(L);
    castAndPush<Point>(L);
    castAndPush<Rect>(L);
    castAndPush<Color>(L);
    castAndPush<Platform::Device>(L);
    castAndPush<Platform::DeviceType>(L);
    castAndPush<Fw::LogLevel>(L);
    castAndPush<QVMLNodePtr>(L);
    castAndPush<std::vector<std::string>>(L);
    castAndPush<std::deque<std::string>>(L);
    castAndPush<std::set<std::string>>(L);
    castAndPush<std::map<std::string, std::string>>(L);
    castAndPush<std::shared_ptr<Config>>(L);
    castAndPush<std::function<void()>>(L);

    // The game's casts.
    castAndPush<int8_t>(L);
    castAndPush<int16_t>(L);
    castAndPush<LuaStringViewArg>(L);
    castAndPush<Position>(L);
    castAndPush<Outfit>(L);
    castAndPush<Light>(L);
    castAndPush<Bsq::Direction>(L);
    castAndPush<Bsq::FightModes>(L);
    castAndPush<ThingCategory>(L);
    castAndPush<ThingAttr>(L);
    castAndPush<std::shared_ptr<ThingType>>(L);
    castAndPush<std::vector<Bsq::Direction>>(L);
    castAndPush<std::vector<uint8_t>>(L);
    castAndPush<std::vector<uint16_t>>(L);
    castAndPush<std::map<uint16_t, uint8_t>>(L);
    castAndPush<absl::flat_hash_map<Position, std::shared_ptr<ThingType>, PositionHasher>>(L);
    castAndPush<absl::flat_hash_map<int, std::vector<std::string>>>(L);

    // A whole collection: an engine object held only from LuaJIT's own memory,
    // which the leak check does not scan, would count as leaked after the input.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
