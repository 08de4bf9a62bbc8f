#pragma once

// Script names of the widget enumerations the UIWidget bindings take and answer.
#include <framework/luaengine/luatypetext.h>
#include <framework/ui/uicsstypes.h>
#include <framework/ui/uiluavalues.h>

BRISQUEL_LUA_TYPE_TEXT(Css::DisplayType, "enum DisplayType");
BRISQUEL_LUA_TYPE_TEXT(Css::OverflowMode, "enum OverflowType");
