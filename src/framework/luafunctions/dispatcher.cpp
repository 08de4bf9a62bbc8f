#include <string>

#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>

namespace
{
    // A nil function is refused at once: an empty callable would only fail when the event runs.
    bool accepts(const Event::Callback& callback, std::string_view name)
    {
        if (callback)
            return true;
        g_logger.error("g_dispatcher.{}: no function to run", name);
        return false;
    }
}

// g_dispatcher: work for the logic thread, at once, later, repeated or deferred.
[[gnu::cold]] void luafunctions::registerDispatcher()
{
    using luabinder::make_callable_binding;

    declareSingleton("g_dispatcher");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_dispatcher", name, std::move(function)); };
    bind("addEvent", make_callable_binding([](const Event::Callback& callback) -> EventPtr {
        return accepts(callback, "addEvent") ? g_dispatcher.addEvent(callback) : nullptr;
    }));
    bind("addEventEx", make_callable_binding([](const std::string& name, const Event::Callback& callback) -> EventPtr {
        return accepts(callback, "addEventEx") ? g_dispatcher.addEventEx(name, callback) : nullptr;
    }));
    bind("scheduleEvent", make_callable_binding([](const Event::Callback& callback, int32_t delay) -> ScheduledEventPtr {
        return accepts(callback, "scheduleEvent") ? g_dispatcher.scheduleEvent(callback, delay) : nullptr;
    }));
    bind("scheduleEventEx", make_callable_binding([](const std::string& name, const Event::Callback& callback, int32_t delay) -> ScheduledEventPtr {
        return accepts(callback, "scheduleEventEx") ? g_dispatcher.scheduleEventEx(name, callback, delay) : nullptr;
    }));
    bind("cycleEvent", make_callable_binding([](const Event::Callback& callback, int32_t delay) -> ScheduledEventPtr {
        return accepts(callback, "cycleEvent") ? g_dispatcher.cycleEvent(callback, delay) : nullptr;
    }));
    bind("cycleEventEx", make_callable_binding([](const std::string& name, const Event::Callback& callback, int32_t delay) -> ScheduledEventPtr {
        return accepts(callback, "cycleEventEx") ? g_dispatcher.cycleEventEx(name, callback, delay) : nullptr;
    }));
    bind("deferEvent", make_callable_binding([](const Event::Callback& callback) {
        if (accepts(callback, "deferEvent"))
            g_dispatcher.deferEvent(callback);
    }));
    bind("deferEventEx", make_callable_binding([](const std::string& name, const Event::Callback& callback) {
        if (accepts(callback, "deferEventEx"))
            g_dispatcher.deferEventEx(name, callback);
    }));
}

// Event and ScheduledEvent: dispatcher work that scripts may cancel or inspect.
[[gnu::cold]] void luafunctions::registerEvents()
{
    using luabinder::make_member_binding;

    declareClass("Event", "LuaObject");
    bindMember("Event", "cancel", make_member_binding(&Event::cancel));
    bindMember("Event", "execute", make_member_binding(&Event::execute));
    bindMember("Event", "isCanceled", make_member_binding(&Event::isCanceled));
    bindMember("Event", "isExecuted", make_member_binding(&Event::isExecuted));

    declareClass("ScheduledEvent", "Event");
    bindMember("ScheduledEvent", "nextCycle", make_member_binding(&ScheduledEvent::nextCycle));
    bindMember("ScheduledEvent", "ticks", make_member_binding(&ScheduledEvent::ticks));
    bindMember("ScheduledEvent", "remainingTicks", make_member_binding(&ScheduledEvent::remainingTicks));
    bindMember("ScheduledEvent", "delay", make_member_binding(&ScheduledEvent::delay));
    bindMember("ScheduledEvent", "cyclesExecuted", make_member_binding(&ScheduledEvent::cyclesExecuted));
    bindMember("ScheduledEvent", "maxCycles", make_member_binding(&ScheduledEvent::maxCycles));
}
