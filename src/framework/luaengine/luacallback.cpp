#include "luacallback.h"

#include <framework/stdext/logger.h>

#include "luainterface.h"

LuaCallback::LuaCallback(int index)
    : m_generation(g_lua.getGeneration())
{
    g_lua.pushValue(index);
    m_ref = g_lua.ref();
}

LuaCallback::~LuaCallback()
{
    // Off the Lua thread the reference is left to the state's own end.
    if (isUsable())
        g_lua.unref(m_ref);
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
    g_lua.getRef(m_ref);
    return true;
}
