#include "loggerconnection.h"

#include <framework/core/eventdispatcher.h>

#include <framework/luaengine/luainterface.h>

namespace appservices
{
    std::string nativeCallTraceback()
    {
        if (!g_lua.isInitialized() || !g_lua.isInNativeCall() || !g_lua.isOnLuaThread())
            return {};
        return g_lua.traceback({}, 1);
    }

    void connectLogger(Logger::EventPoster poster)
    {
        g_logger.setEventPoster(std::move(poster));
        g_logger.setTracebackProvider(&nativeCallTraceback);
    }

    void connectLogger()
    {
        connectLogger([](Logger::Task task) { g_dispatcher.addEvent(std::move(task)); });
    }
}
