#pragma once

// Lua forms of the geometry values and markup nodes that widget events carry:
// a point is {x, y}, a size {width, height}, a rectangle {x, y, width, height},
// a node a table of its children by tag (a leaf is its value text).

#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmlnode.h>

#include "uideclarations.h"
#include "uidefinitions.h"

BRISQUEL_LUA_TYPE_TEXT(Point, "class TPoint<int>");
BRISQUEL_LUA_TYPE_TEXT(Size, "class TSize<int>");
BRISQUEL_LUA_TYPE_TEXT(Rect, "class TRect<int>");
BRISQUEL_LUA_ENUM_TEXT(Fw::FocusReason);
BRISQUEL_LUA_ENUM_TEXT(Fw::AutoFocusPolicy);
BRISQUEL_LUA_ENUM_TEXT(Fw::AnchorEdge);
BRISQUEL_LUA_ENUM_TEXT(Fw::AlignmentFlag);
BRISQUEL_LUA_CLASS_TEXT(UIWidget);
BRISQUEL_LUA_CLASS_TEXT(UILayout);
BRISQUEL_LUA_CLASS_TEXT(UIAnchorLayout);
BRISQUEL_LUA_CLASS_TEXT(UIBoxLayout);
BRISQUEL_LUA_CLASS_TEXT(UIVerticalLayout);
BRISQUEL_LUA_CLASS_TEXT(UIHorizontalLayout);
BRISQUEL_LUA_CLASS_TEXT(UIGridLayout);

namespace uiluavalues
{
    inline void setIntField(const char* key, int value)
    {
        g_lua.pushInteger(value);
        g_lua.setField(key);
    }

    inline bool intField(int index, const char* key, int& out)
    {
        g_lua.getField(key, index);
        const bool ok = g_lua.isNumber(-1);
        out = ok ? static_cast<int>(g_lua.toInteger(-1)) : 0;
        g_lua.pop(1);
        return ok;
    }

    inline int absoluteIndex(int index) { return index < 0 ? g_lua.stackSize() + index + 1 : index; }
}

inline int luavalue_push(const Point& point)
{
    g_lua.createTable(0, 2);
    uiluavalues::setIntField("x", point.x);
    uiluavalues::setIntField("y", point.y);
    return 1;
}

inline int luavalue_push(const Size& size)
{
    g_lua.createTable(0, 2);
    uiluavalues::setIntField("width", size.width());
    uiluavalues::setIntField("height", size.height());
    return 1;
}

inline int luavalue_push(const Rect& rect)
{
    g_lua.createTable(0, 4);
    uiluavalues::setIntField("x", rect.x());
    uiluavalues::setIntField("y", rect.y());
    uiluavalues::setIntField("width", rect.width());
    uiluavalues::setIntField("height", rect.height());
    return 1;
}

inline int luavalue_push(const QVMLNodePtr& node)
{
    if (!node) {
        g_lua.pushNil();
        return 1;
    }
    if (!node->hasChildren()) {
        g_lua.pushString(node->rawValue());
        return 1;
    }
    g_lua.newTable();
    int position = 0;
    for (const QVMLNodePtr& child : node->children()) {
        luavalue_push(child);
        if (child->hasTag())
            g_lua.setField(child->tag());
        else
            g_lua.rawSeti(++position);
    }
    return 1;
}

inline bool luavalue_cast(int index, Point& out)
{
    if (!g_lua.isTable(index))
        return false;
    index = uiluavalues::absoluteIndex(index);
    return uiluavalues::intField(index, "x", out.x) && uiluavalues::intField(index, "y", out.y);
}

inline bool luavalue_cast(int index, Size& out)
{
    if (!g_lua.isTable(index))
        return false;
    index = uiluavalues::absoluteIndex(index);
    int width = 0;
    int height = 0;
    const bool ok = uiluavalues::intField(index, "width", width) && uiluavalues::intField(index, "height", height);
    out = Size(width, height);
    return ok;
}

inline bool luavalue_cast(int index, Rect& out)
{
    if (!g_lua.isTable(index))
        return false;
    index = uiluavalues::absoluteIndex(index);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const bool ok = uiluavalues::intField(index, "x", x) && uiluavalues::intField(index, "y", y) &&
                    uiluavalues::intField(index, "width", width) && uiluavalues::intField(index, "height", height);
    out = Rect(x, y, width, height);
    return ok;
}
