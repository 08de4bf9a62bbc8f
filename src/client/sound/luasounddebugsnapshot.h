#pragma once

// How the sound debug snapshot looks to the scripts: nested tables, a point
// as {x, y}, a position as {x, y, z} or nil for none. Pushed only.
#include <framework/luaengine/luainterface.h>

#include "sounddebugsnapshot.h"

int luavalue_push(const SoundDebugChannel& channel);
int luavalue_push(const SoundDebugSource& source);
int luavalue_push(const SoundDebugItem& item);
int luavalue_push(const SoundDebugEvent& event);
int luavalue_push(const SoundDebugSnapshot& snapshot);
