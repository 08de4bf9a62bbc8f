#pragma once

// What the game class bindings pass to and from Lua: the classes their
// members take or answer, and the Lua forms of the game's value types.
#include <client/base/luagamevalues.h>
#include <client/game/attachedeffect.h>
#include <client/game/container.h>
#include <client/game/item.h>
#include <client/game/records/luatraderecords.h>
#include <client/game/paperdoll.h>
#include <framework/core/luavalueforms.h>
#include <framework/luafunctions/typedbindings.h>
#include <framework/ui/uiwidget.h>
#include <client/game/session/protocolgameinterface.h>
#include <client/protocol/protocolgame.h>

// The model holds its session's protocol by its interface; scripts see the
// protocol's own object (nil when there is none).
inline int luavalue_push(const ProtocolGameInterfacePtr& protocol)
{
    return luavalue_push(std::dynamic_pointer_cast<ProtocolGame>(protocol));
}
