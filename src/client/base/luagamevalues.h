#pragma once

// How the game's core values look to the scripts: plain tables. Each push
// leaves one value; each cast reads a table (anything else fails with the
// value untouched), and a missing or odd entry reads as 0 or "".
#include <framework/luaengine/luainterface.h>

#include "light.h"
#include "outfit.h"
#include "position.h"

// The names cast errors give these types.
BRISQUEL_LUA_STRUCT_TEXT(Position);
BRISQUEL_LUA_CLASS_TEXT(Outfit);
BRISQUEL_LUA_STRUCT_TEXT(Light);

// {x, y, z}; the default position (no position) is nil.
int luavalue_push(const Position& position);
bool luavalue_cast(int index, Position& position);

// The keys follow the game's features at the moment of the conversion.
int luavalue_push(const Outfit& outfit);
bool luavalue_cast(int index, Outfit& outfit);

// {color, intensity}.
int luavalue_push(const Light& light);
bool luavalue_cast(int index, Light& light);
