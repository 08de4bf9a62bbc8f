#pragma once

// Script names of the widget classes and enums that widget events carry; the
// geometry values and markup nodes take the core's Lua forms.

#include <framework/core/luavalueforms.h>

#include "uideclarations.h"
#include "uidefinitions.h"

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
