#include "framevalues.h"

// A device is {type = n, os = n}; nil is the empty device.
bool luavalue_cast(int index, Platform::Device& out)
{
    lua_State* L = g_lua.getState();
    out = Platform::Device{};
    if (lua_type(L, index) == LUA_TTABLE) {
        const int table = luaengine::absoluteIndex(L, index);
        int type = 0;
        int os = 0;
        lua_getfield(L, table, "type");
        luavalue_cast(-1, type);
        lua_getfield(L, table, "os");
        luavalue_cast(-1, os);
        lua_pop(L, 2);
        out.type = static_cast<Platform::DeviceType>(type);
        out.os = static_cast<Platform::OperatingSystem>(os);
        return true;
    }
    return lua_isnoneornil(L, index);
}

int luavalue_push(const Platform::Device& device)
{
    lua_State* L = g_lua.getState();
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, static_cast<int32_t>(device.type));
    lua_setfield(L, -2, "type");
    lua_pushinteger(L, static_cast<int32_t>(device.os));
    lua_setfield(L, -2, "os");
    return 1;
}
