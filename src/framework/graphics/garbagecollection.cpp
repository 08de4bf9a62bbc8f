#include "garbagecollection.h"

#include <framework/core/timer.h>
#include <framework/graphics/initorder.h>
#include <framework/luaengine/luainterface.h>

namespace
{
    struct CleanupTimers
    {
        Timer thingTextures;
        Timer textureCache;
        Timer lua;
    };

    CleanupTimers s_timers BRISQUEL_INIT_ORDER(InitOrder::CleanupTimers);

    bool due(Timer& timer, int64_t interval)
    {
        if (timer.ticksElapsed() < interval)
            return false;
        timer.restart();
        return true;
    }
}

void GarbageCollection::poll()
{
    // The thing-type and texture-cache releases belong to their managers.
    due(s_timers.thingTextures, ThingTexturesInterval);
    due(s_timers.textureCache, TextureCacheInterval);
    if (due(s_timers.lua, LuaInterval) && g_lua.isInitialized())
        g_lua.collectGarbage();
}
