#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/stdext/logger.h>

namespace
{
    bool isLogLevel(Fw::LogLevel level) { return level >= Fw::LogTrace && level <= Fw::LogFatal; }
}

// g_logger: messages, the log file, the log callback and the level.
[[gnu::cold]] void luafunctions::registerLogger()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    declareSingleton("g_logger");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_logger", name, std::move(function)); };
    // A number that names no level logs nothing.
    bind("log", make_callable_binding([](Fw::LogLevel level, std::string_view text) {
        if (isLogLevel(level))
            g_logger.log(level, text);
    }));
    bind("fireOldMessages", make_singleton_binding(&Logger::fireOldMessages, &g_logger));
    bind("setLogFile", make_singleton_binding(&Logger::setLogFile, &g_logger));
    bind("setOnLog", make_singleton_binding(&Logger::setOnLog, &g_logger));
    bind("debug", make_callable_binding([](std::string_view text) { g_logger.debug(text); }));
    bind("info", make_callable_binding([](std::string_view text) { g_logger.info(text); }));
    bind("warning", make_callable_binding([](std::string_view text) { g_logger.warning(text); }));
    bind("error", make_callable_binding([](std::string_view text) { g_logger.error(text); }));
    bind("fatal", make_callable_binding([](std::string_view text) { g_logger.fatal(text); }));
    bind("setLevel", make_callable_binding([](Fw::LogLevel level) {
        if (isLogLevel(level))
            g_logger.setLevel(level);
    }));
    bind("getLevel", make_singleton_binding(&Logger::getLevel, &g_logger));
}
