#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/stdext/logger.h>

// g_logger: the log levels.
void luafunctions::registerLogger()
{
    using luabinder::make_callable_binding;

    g_lua.registerSingletonClass("g_logger");
    const auto bindLogger = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_logger", name, function); };
    bindLogger("debug", make_callable_binding([](const std::string& text) { g_logger.debug(text); }));
    bindLogger("info", make_callable_binding([](const std::string& text) { g_logger.info(text); }));
    bindLogger("warning", make_callable_binding([](const std::string& text) { g_logger.warning(text); }));
    bindLogger("error", make_callable_binding([](const std::string& text) { g_logger.error(text); }));
    bindLogger("fatal", make_callable_binding([](const std::string& text) { g_logger.fatal(text); }));
    bindLogger("setLevel", make_callable_binding([](int level) {
        if (level >= Fw::LogTrace && level <= Fw::LogFatal)
            g_logger.setLevel(static_cast<Fw::LogLevel>(level));
    }));
    bindLogger("getLevel", make_callable_binding([] { return static_cast<int>(g_logger.getLevel()); }));
}
