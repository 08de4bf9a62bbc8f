#pragma once

#include <string>
#include <string_view>

#include <framework/stdext/exception.h>

// Failures between native code and Lua while native code runs. The full error
// text (with its traceback) is kept apart from the stdext message, which stays empty.
class LuaException : public stdext::exception
{
public:
    // Empties the current Lua stack, then builds the text.
    LuaException(std::string_view error, int traceLevel = -1);
    ~LuaException() noexcept override = default;

    // Same text, but the Lua stack is left alone: used by the engine's own
    // raisers, which restore the stack to its height at their entry themselves.
    static LuaException keepingStack(std::string_view error, int traceLevel);

    const char* what() const noexcept override { return m_error.c_str(); }

protected:
    LuaException() = default;

    // A negative level keeps the error as it is (it already carries a traceback).
    void buildErrorText(std::string_view error, int traceLevel);

    std::string m_error;
};

class LuaBadNumberOfArgumentsException : public LuaException
{
public:
    LuaBadNumberOfArgumentsException(int expected = -1, int got = -1);
};

class LuaBadValueCastException : public LuaException
{
public:
    LuaBadValueCastException(std::string_view luaTypeName, std::string_view cppTypeName);
};
