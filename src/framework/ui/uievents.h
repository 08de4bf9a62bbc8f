#pragma once

// How widgets raise their events into their Lua objects. Internal to the widget
// sources: the value forms of uiluavalues.h must be visible where the calls
// are instantiated.

#include <string_view>

#include <framework/luaengine/luainterface.h>

#include "uiluavalues.h"

namespace uievents
{
    // A notification: the result is ignored and a missing handler is remembered.
    template<typename... T>
    void notify(LuaObject& object, std::string_view field, const T&... args)
    {
        if (g_lua.isInitialized())
            object.callLuaField(field, args...);
    }

    // A decision: the handler's last result by Lua truth; false without one.
    template<typename... T>
    bool decide(LuaObject& object, std::string_view field, const T&... args)
    {
        return g_lua.isInitialized() && object.callLuaField<bool>(field, args...);
    }
}
