#pragma once

// Conversions of the engine's value types to and from Lua: geometry, colours,
// device records and markup trees. Declared here, before any binding template
// is instantiated, so that argument readers and result pushers find them.
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platform.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>

class Config;
class Module;
class Event;
class ScheduledEvent;

BRISQUEL_LUA_TYPE_TEXT(Size, "class TSize<int>");
BRISQUEL_LUA_TYPE_TEXT(Point, "class TPoint<int>");
BRISQUEL_LUA_TYPE_TEXT(Rect, "class TRect<int>");
BRISQUEL_LUA_CLASS_TEXT(Color);
BRISQUEL_LUA_TYPE_TEXT(Platform::Device, "struct Platform::Device");
BRISQUEL_LUA_TYPE_TEXT(Platform::DeviceType, "enum Platform::DeviceType");
BRISQUEL_LUA_TYPE_TEXT(Platform::OperatingSystem, "enum Platform::OperatingSystem");
BRISQUEL_LUA_TYPE_TEXT(Fw::LogLevel, "enum Fw::LogLevel");
BRISQUEL_LUA_CLASS_TEXT(QVMLNode);
BRISQUEL_LUA_CLASS_TEXT(Config);
BRISQUEL_LUA_CLASS_TEXT(Module);
BRISQUEL_LUA_CLASS_TEXT(Event);
BRISQUEL_LUA_CLASS_TEXT(ScheduledEvent);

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
bool luavalue_cast(int index, Platform::Device& out);
// A table that holds itself, directly or further down, nests too deep or makes too many nodes fails.
bool luavalue_cast(int index, QVMLNodePtr& out);

int luavalue_push(const Size& size);
int luavalue_push(const Point& point);
int luavalue_push(const Rect& rect);
int luavalue_push(const Color& color);
int luavalue_push(const Platform::Device& device);
int luavalue_push(const QVMLNodePtr& node);
