#pragma once

// Conversions of the framework's own records to and from Lua (device records),
// and the script names of the classes the core bindings expose. The value
// types' forms come from the core.
#include <framework/core/luavalueforms.h>
#include <framework/platform/platform.h>
#include <framework/stdext/logger.h>

class Config;
class Module;
class Event;
class ScheduledEvent;

BRISQUEL_LUA_TYPE_TEXT(Platform::Device, "struct Platform::Device");
BRISQUEL_LUA_TYPE_TEXT(Platform::DeviceType, "enum Platform::DeviceType");
BRISQUEL_LUA_TYPE_TEXT(Platform::OperatingSystem, "enum Platform::OperatingSystem");
BRISQUEL_LUA_TYPE_TEXT(Fw::LogLevel, "enum Fw::LogLevel");
BRISQUEL_LUA_CLASS_TEXT(Config);
BRISQUEL_LUA_CLASS_TEXT(Module);
BRISQUEL_LUA_CLASS_TEXT(Event);
BRISQUEL_LUA_CLASS_TEXT(ScheduledEvent);

bool luavalue_cast(int index, Platform::Device& out);
int luavalue_push(const Platform::Device& device);
