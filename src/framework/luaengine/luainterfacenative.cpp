// Native entry points: the trampoline every bound function is called through,
// the collector of their callables, the error handler of protected calls, and
// the engine's require searcher, dofile, loadfile and dofiles.

#include "luainterface.h"

#include <algorithm>
#include <exception>
#include <functional>

#include <fmt/format.h>

#include "luainterfaceshared.h"

using namespace luaengine::shared;

// Makes the calling (possibly coroutine) state current; puts the previous one
// back when the function returns or a Lua error unwinds through it.
class LuaInterface::StateSwap
{
public:
    explicit StateSwap(lua_State* L) : m_previous(g_lua.m_state) { g_lua.m_state = L; }
    ~StateSwap() { restore(); }
    StateSwap(const StateSwap&) = delete;
    StateSwap& operator=(const StateSwap&) = delete;

    void restore()
    {
        if (m_armed) {
            g_lua.m_state = m_previous;
            m_armed = false;
        }
    }

private:
    lua_State* m_previous;
    bool m_armed{ true };
};

// Native entry points.

int LuaInterface::nativeCallTrampoline(lua_State* L)
{
    LuaInterface& lua = g_lua;
    lua_State* const previous = lua.m_state;
    lua.m_state = L;
    ++lua.m_nativeCallDepth;
    {
        // Also runs when a Lua error raised below unwinds through this frame.
        struct Restore
        {
            lua_State* previous;
            ~Restore()
            {
                --g_lua.m_nativeCallDepth;
                g_lua.m_state = previous;
            }
        } restore{ previous };

        std::string failure;
        try {
            LuaCppFunction* function = nullptr;
            const int upvalue = lua_upvalueindex(1);
            if (lua_type(L, upvalue) == LUA_TUSERDATA && lua_objlen(L, upvalue) == sizeof(LuaCppFunction*))
                function = *static_cast<LuaCppFunction**>(lua_touserdata(L, upvalue));
            if (!function)
                throw std::bad_function_call();
            return (*function)(&lua);
        } catch (const stdext::exception& exception) {
            failure = fmt::format("C++ call failed: {}", lua.traceback(exception.what(), 0));
        } catch (const std::exception& exception) {
            failure = fmt::format("C++ std::exception: {}", lua.traceback(exception.what(), 0));
        } catch (...) {
            // A Lua error raised below is a foreign exception here: it goes on as that Lua error.
            if (!std::current_exception()) {
                beforeLuaUnwind();
                throw;
            }
            failure = lua.traceback("Unknown C++ exception", 0);
        }
        lua_settop(L, 0);
        lua_pushlstring(L, failure.data(), failure.size());
    }
    beforeLuaUnwind();
    return lua_error(L);
}

int LuaInterface::functionCollectHook(lua_State* L)
{
    StateSwap swap(L);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) == sizeof(LuaCppFunction*)) {
        auto** block = static_cast<LuaCppFunction**>(lua_touserdata(L, 1));
        LuaCppFunction* function = *block;
        *block = nullptr;
        if (function) {
            delete function;
            --g_lua.m_liveFunctionUserdata;
        }
    }
    lua_settop(L, 0);
    return 0;
}

int LuaInterface::errorHandler(lua_State* L)
{
    StateSwap swap(L);
    std::string error = g_lua.toString(-1);
    lua_pop(L, 1);
    if (error.find("stack traceback:") == std::string::npos)
        error = g_lua.traceback(error, 1);
    lua_pushlstring(L, error.data(), error.size());
    return 1;
}

std::string LuaInterface::requiredScriptPath(const std::string& moduleName)
{
    // A path ("/probe/text", "text.lua") stands as it is; in a module name,
    // as in Lua everywhere, the dots are folders: "probe.text" is probe/text.lua.
    if (moduleName.starts_with('/') || isFileType(moduleName, "lua"))
        return moduleName;
    std::string path = moduleName;
    std::replace(path.begin(), path.end(), '.', '/');
    // Beside the script that requires it, else from the root, where every
    // module's folder is.
    const std::string beside = resolveScriptPath(path);
    if (files().fileExists(guessFilePath(beside, "lua")))
        return beside;
    return "/" + path;
}

int LuaInterface::luaScriptLoader(lua_State* L)
{
    StateSwap swap(L);
    const std::string name = g_lua.toString(1);
    std::string failure;
    try {
        g_lua.loadScript(g_lua.requiredScriptPath(name));
        return 1;
    } catch (const std::exception& exception) {
        failure = fmt::format("\n\t{}", exception.what());
    }
    lua_pushlstring(L, failure.data(), failure.size());
    return 1;
}

bool LuaInterface::loadScriptArgument()
{
    const std::string name = toString(1);
    lua_settop(m_state, 0);
    std::string failure;
    try {
        loadScript(name);
        return true;
    } catch (const std::exception& exception) {
        failure = exception.what();
    }
    lua_pushlstring(m_state, failure.data(), failure.size());
    return false;
}

int LuaInterface::luaDofile(lua_State* L)
{
    StateSwap swap(L);
    if (!g_lua.loadScriptArgument()) {
        swap.restore();
        beforeLuaUnwind();
        return lua_error(L);
    }
    // Unprotected: an error of the chunk passes through unchanged.
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L);
}

int LuaInterface::luaLoadfile(lua_State* L)
{
    StateSwap swap(L);
    if (!g_lua.loadScriptArgument()) {
        swap.restore();
        beforeLuaUnwind();
        return lua_error(L);
    }
    return 1;
}

int LuaInterface::luaDofiles(lua_State* L)
{
    StateSwap swap(L);
    std::string filter;
    bool recursive = false;
    if (lua_gettop(L) > 2) {
        filter = g_lua.toString(-1);
        lua_pop(L, 1);
    }
    if (lua_gettop(L) >= 2) {
        recursive = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    const std::string directory = g_lua.toString(-1);
    lua_settop(L, 0);
    bool done = false;
    {
        std::string failure;
        try {
            g_lua.runDirectoryScripts(directory, recursive, filter);
            done = true;
        } catch (const std::exception& exception) {
            failure = exception.what();
        }
        if (!done)
            lua_pushlstring(L, failure.data(), failure.size());
    }
    if (!done) {
        swap.restore();
        beforeLuaUnwind();
        return lua_error(L);
    }
    return 0;
}
