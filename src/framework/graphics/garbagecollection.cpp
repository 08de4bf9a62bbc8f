#include "garbagecollection.h"

#include <algorithm>

#include <framework/core/timer.h>
#include <framework/graphics/initorder.h>
#include <framework/luaengine/luainterface.h>

#include "texturemanager.h"
#include "thingtexturesource.h"

namespace
{
    struct CleanupTimers
    {
        Timer thingTextures;
        Timer textureCache;
        Timer lua;
        // Logic thread only.
        size_t category{ 0 };
        size_t position{ 0 };
        ThingTextureSource* source{ nullptr };
    };

    CleanupTimers s_timers BRISQUEL_INIT_ORDER(InitOrder::CleanupTimers);
}

void GarbageCollection::poll()
{
    if (s_timers.thingTextures.ticksElapsed() >= ThingTexturesInterval) {
        s_timers.thingTextures.restart();
        sweepThingTextures();
    }
    if (s_timers.textureCache.ticksElapsed() >= TextureCacheInterval) {
        s_timers.textureCache.restart();
        g_textures.collect();
    }
    if (s_timers.lua.ticksElapsed() >= LuaInterval) {
        s_timers.lua.restart();
        if (g_lua.isInitialized())
            g_lua.collectGarbage();
    }
}

void GarbageCollection::setThingTextureSource(ThingTextureSource* source)
{
    s_timers.source = source;
}

void GarbageCollection::sweepThingTextures()
{
    if (s_timers.category >= ThingTextureSource::CategoryCount)
        s_timers.category = 0;
    ThingTextureSource* source = s_timers.source;
    const size_t count = source ? source->getThingTypeCount(s_timers.category) : 0;
    // A list that shrank since the last slice starts over.
    size_t position = std::min(s_timers.position, count);
    const size_t end = std::min(position + ThingSliceSize, count);
    for (; position < end; ++position) {
        if (source->holdsTextures(s_timers.category, position) && source->getIdleMillis(s_timers.category, position) > ThingIdleMillis)
            source->releaseTextures(s_timers.category, position);
    }
    s_timers.position = position;
    if (end == count) {
        s_timers.position = 0;
        ++s_timers.category;
    }
}

size_t GarbageCollection::getSweepCategory() { return s_timers.category; }
size_t GarbageCollection::getSweepPosition() { return s_timers.position; }

void GarbageCollection::reset()
{
    s_timers.thingTextures.restart();
    s_timers.textureCache.restart();
    s_timers.lua.restart();
    s_timers.category = 0;
    s_timers.position = 0;
}
