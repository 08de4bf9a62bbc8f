#include "luacallback.h"

#include <mutex>
#include <vector>

#include <framework/stdext/logger.h>

#include "luainterface.h"

namespace
{
    struct PendingRef
    {
        int ref;
        unsigned generation;
    };

    std::mutex g_pendingMutex;
    std::vector<PendingRef> g_pendingRefs;
}

LuaCallback::LuaCallback(int index)
    : m_generation(g_lua.getGeneration())
{
    releasePending();
    g_lua.pushValue(index);
    m_ref = g_lua.ref();
}

LuaCallback::~LuaCallback()
{
    if (!g_lua.isInitialized() || g_lua.getGeneration() != m_generation)
        return;
    if (g_lua.isOnLuaThread()) {
        g_lua.unref(m_ref);
        return;
    }
    // The registry belongs to the Lua thread: the reference is released there.
    std::lock_guard lock(g_pendingMutex);
    g_pendingRefs.push_back({ m_ref, m_generation });
}

void LuaCallback::releasePending()
{
    if (!g_lua.isInitialized() || !g_lua.isOnLuaThread())
        return;
    std::vector<PendingRef> pending;
    {
        std::lock_guard lock(g_pendingMutex);
        if (g_pendingRefs.empty())
            return;
        pending.swap(g_pendingRefs);
    }
    for (const PendingRef& entry : pending) {
        if (entry.generation == g_lua.getGeneration())
            g_lua.unref(entry.ref);
    }
}

size_t LuaCallback::pendingCount()
{
    std::lock_guard lock(g_pendingMutex);
    return g_pendingRefs.size();
}

bool LuaCallback::isUsable() const
{
    return g_lua.isInitialized() && g_lua.getGeneration() == m_generation && g_lua.isOnLuaThread();
}

bool LuaCallback::push() const
{
    if (!isUsable()) {
        if (g_lua.isInitialized() && !g_lua.isOnLuaThread())
            g_logger.warning("A Lua callback is being called outside the context of the lua call.");
        return false;
    }
    releasePending();
    g_lua.getRef(m_ref);
    return true;
}
