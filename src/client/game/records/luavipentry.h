#pragma once

// How a VIP entry looks to the scripts: the list of its six values in the
// order of the "onAddVip" event after the id: name, state, description,
// icon id, notify-on-login flag and group ids.
#include <framework/luaengine/luainterface.h>

#include "vip.h"

int luavalue_push(const Vip& vip);
