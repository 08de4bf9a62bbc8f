// Errors and debug information: a Lua error raised, the traceback, and the
// call levels (the running function, its source folder, a level's place).

#include "luainterface.h"

#include <cstdlib>

#include <fmt/format.h>

#include <framework/stdext/logger.h>

#include "luainterfaceshared.h"

using namespace luaengine::shared;

// Errors.

void LuaInterface::raiseError(std::string_view message)
{
    if (!isInNativeCall())
        throw stdext::exception(message);
    pushString(message);
    error();
}

void LuaInterface::error()
{
    beforeLuaUnwind();
    lua_error(m_state);
    std::abort();  // lua_error does not return
}

std::string LuaInterface::traceback(std::string_view message, int level)
{
    if (!m_state)
        return std::string(message);
    std::string result(message);
    const int top = stackSize();
    // The script-visible debug.traceback, called protected: a script that breaks it changes texts, never control flow.
    lua_pushliteral(m_state, "debug");
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (isTable(-1)) {
        lua_pushliteral(m_state, "traceback");
        lua_rawget(m_state, -2);
        if (isFunction(-1)) {
            pushString(message);
            pushInteger(level);
            const ScriptRun run(*this);
            if (lua_pcall(m_state, 2, 1, 0) == 0 && lua_type(m_state, -1) == LUA_TSTRING)
                result = toString(-1);
        }
    }
    lua_settop(m_state, top);
    return result;
}

// Debug information.

void LuaInterface::pushCallLevelFunction(int level)
{
    lua_Debug record{};
    if (lua_getstack(m_state, level, &record))
        lua_getinfo(m_state, "f", &record);
    else
        pushNil();
}

std::string LuaInterface::sourceDirectoryOfFunction()
{
    lua_Debug record{};
    lua_getinfo(m_state, ">S", &record);
    const std::string_view source = record.source ? record.source : "";
    if (!source.starts_with('@'))
        return {};
    std::string path(source.substr(1));
    if (const auto slash = path.rfind('/'); slash != std::string::npos)
        path.resize(slash);
    if (const auto colon = path.rfind(':'); colon != std::string::npos)
        path.resize(colon);
    return path;
}

std::string LuaInterface::getCurrentSourcePath()
{
    if (!m_state)
        return {};
    if (!isOnLuaThread()) {
        g_logger.warning("GetCurrentSourcePath is being called outside the context of the lua call.");
        return {};
    }
    for (int level = 0;; ++level) {
        pushCallLevelFunction(level);
        if (isNil(-1)) {
            pop(1);
            return {};
        }
        if (isLuaFunction(-1))
            return sourceDirectoryOfFunction();
        pop(1);
    }
}

std::string LuaInterface::callLevelLocation(int level)
{
    lua_Debug record{};
    if (lua_getstack(m_state, level, &record))
        lua_getinfo(m_state, "Sl", &record);
    return fmt::format("{}:{}", record.short_src, record.currentline);
}
