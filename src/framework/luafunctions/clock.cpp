#include <framework/core/clock.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_clock: the frame clock and the real time.
[[gnu::cold]] void luafunctions::registerClock()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_clock");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_clock", name, std::move(function)); };
    bind("micros", make_singleton_binding(&Clock::micros, &g_clock));
    bind("millis", make_singleton_binding(&Clock::millis, &g_clock));
    bind("seconds", make_singleton_binding(&Clock::seconds, &g_clock));
    bind("realMillis", make_singleton_binding(&Clock::realMillis, &g_clock));
    bind("realMicros", make_singleton_binding(&Clock::realMicros, &g_clock));
}
