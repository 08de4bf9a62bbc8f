#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/stdext/stats.h>

// g_stats: timing statistics and slow calls.
[[gnu::cold]] void luafunctions::registerStats()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_stats");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_stats", name, std::move(function)); };
    bind("types", make_singleton_binding(&Stats::types, &g_stats));
    bind("get", make_singleton_binding(&Stats::get, &g_stats));
    bind("clear", make_singleton_binding(&Stats::clear, &g_stats));
    bind("clearAll", make_singleton_binding(&Stats::clearAll, &g_stats));
    bind("pause", make_singleton_binding(&Stats::pause, &g_stats));
    bind("resume", make_singleton_binding(&Stats::resume, &g_stats));
    bind("getSlow", make_singleton_binding(&Stats::getSlow, &g_stats));
    bind("clearSlow", make_singleton_binding(&Stats::clearSlow, &g_stats));
    bind("getSleepTime", make_singleton_binding(&Stats::getSleepTime, &g_stats));
    bind("resetSleepTime", make_singleton_binding(&Stats::resetSleepTime, &g_stats));
    bind("getWidgetsInfo", make_singleton_binding(&Stats::getWidgetsInfo, &g_stats));
}
