#pragma once

// Lua forms of the engine's value types: geometry, colours and markup trees.
// Declared before any binding template is instantiated, so that argument
// readers and result pushers of every layer above find the same ones.
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmlnode.h>

BRISQUEL_LUA_TYPE_TEXT(Size, "class TSize<int>");
BRISQUEL_LUA_TYPE_TEXT(Point, "class TPoint<int>");
BRISQUEL_LUA_TYPE_TEXT(Rect, "class TRect<int>");
BRISQUEL_LUA_CLASS_TEXT(Color);
BRISQUEL_LUA_CLASS_TEXT(QVMLNode);

namespace framevalues
{
    // Tables nested deeper than this do not become a markup tree: the cast fails.
    inline constexpr int MaxNodeDepth = 100;
    // A table shared along many paths is copied once per path: the whole tree is bounded too.
    inline constexpr size_t MaxNodeCount = 100000;
}

bool luavalue_cast(int index, Size& out);
bool luavalue_cast(int index, Point& out);
bool luavalue_cast(int index, Rect& out);
bool luavalue_cast(int index, Color& out);
// A table that holds itself, directly or further down, nests too deep or makes too many nodes fails.
bool luavalue_cast(int index, QVMLNodePtr& out);

int luavalue_push(const Size& size);
int luavalue_push(const Point& point);
int luavalue_push(const Rect& rect);
int luavalue_push(const Color& color);
int luavalue_push(const QVMLNodePtr& node);
