#pragma once

// What the game class bindings pass to and from Lua: the classes their
// members take or answer, and the Lua forms of the game's value types.
#include <client/base/luagamevalues.h>
#include <client/game/attachedeffect.h>
#include <client/game/container.h>
#include <client/game/item.h>
#include <client/game/luatraderecords.h>
#include <client/game/paperdoll.h>
#include <framework/core/luavalueforms.h>
#include <framework/luafunctions/typedbindings.h>
#include <framework/ui/uiwidget.h>
