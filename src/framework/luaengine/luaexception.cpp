#include "luaexception.h"

#include <fmt/format.h>

#include "luainterface.h"

LuaException::LuaException(std::string_view error, int traceLevel)
{
    g_lua.clearStack();
    buildErrorText(error, traceLevel);
}

LuaException LuaException::keepingStack(std::string_view error, int traceLevel)
{
    LuaException exception;
    exception.buildErrorText(error, traceLevel);
    return exception;
}

void LuaException::buildErrorText(std::string_view error, int traceLevel)
{
    if (traceLevel < 0)
        m_error = fmt::format("LUA ERROR:\n{}", error);
    else
        m_error = fmt::format("LUA ERROR: {}", g_lua.traceback(error, traceLevel));
}

LuaBadNumberOfArgumentsException::LuaBadNumberOfArgumentsException(int expected, int got)
{
    std::string error = "attempt to call a function with wrong number of arguments";
    if (expected >= 0 && got >= 0)
        error = fmt::format("{} (expected {}, but got {})", error, expected, got);
    buildErrorText(error, 1);
}

LuaBadValueCastException::LuaBadValueCastException(std::string_view luaTypeName, std::string_view cppTypeName)
{
    buildErrorText(fmt::format("attempt to cast a '{}' lua value to '{}'", luaTypeName, cppTypeName), 0);
}
