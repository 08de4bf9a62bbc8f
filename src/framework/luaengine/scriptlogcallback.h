#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <framework/stdext/logger.h>

#include "luacallback.h"

// The script side of g_logger.setOnLog: calls a Lua function with (level,
// message, time in seconds). A failure of that function is logged, but its own
// failure line is not handed back to it, so a broken callback cannot feed itself.
class ScriptLogCallback
{
public:
    // Takes the Lua function at the index of the current stack.
    explicit ScriptLogCallback(int index);

    void operator()(Fw::LogLevel level, std::string_view message, int64_t time) const;

private:
    static constexpr size_t MaxOwnFailures = 8;

    struct State
    {
        explicit State(int index) : function(index) {}
        LuaCallback function;
        bool running{ false };
        // Failure lines logged by this callback that have not come back yet.
        std::deque<std::string> ownFailures;
    };

    bool consumeOwnFailure(std::string_view message) const;

    // Shared by the copies the logger makes of its callback.
    std::shared_ptr<State> m_state;
};
