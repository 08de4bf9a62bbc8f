#pragma once

// How the sound debug snapshot looks to the scripts: nested tables, a point
// as {x, y}, a position as {x, y, z} or nil for none. Pushed only.
#include <framework/luaengine/luainterface.h>

#include "sounddebugsnapshot.h"
#include "soundeffectinfo.h"

int luavalue_push(const SoundDebugChannel& channel);
int luavalue_push(const SoundDebugSource& source);
int luavalue_push(const SoundDebugItem& item);
int luavalue_push(const SoundDebugEvent& event);
int luavalue_push(const SoundDebugSnapshot& snapshot);
// A catalogue effect: {clientId, type, randomPitch = {min, max},
// randomVolume = {min, max}, soundId, randomSoundId = {...}}.
int luavalue_push(const SoundEffectInfo::Range& range);
int luavalue_push(const SoundEffectInfo& effect);
