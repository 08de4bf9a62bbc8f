#include "luasounddebugsnapshot.h"

#include <client/base/luagamevalues.h>
#include <client/game/records/luarecordfields.h>
#include <framework/core/luavalueforms.h>

using namespace luarecord;

int luavalue_push(const SoundDebugChannel& channel)
{
    newRecord(6);
    set("id", channel.id);
    set("name", channel.name);
    set("gain", channel.gain);
    set("enabled", channel.enabled);
    set("activeSources", channel.activeSources);
    set("activity", channel.activity);
    return 1;
}

int luavalue_push(const SoundDebugSource& source)
{
    newRecord(10);
    set("name", source.name);
    set("channelName", source.channelName);
    set("kind", source.kind);
    set("channelId", source.channelId);
    set("gain", source.gain);
    set("position", source.position);
    set("relative", source.relative);
    set("looping", source.looping);
    set("streaming", source.streaming);
    set("combined", source.combined);
    return 1;
}

int luavalue_push(const SoundDebugItem& item)
{
    newRecord(7);
    set("itemId", item.itemId);
    set("effectId", item.effectId);
    set("audioFileId", item.audioFileId);
    set("itemCount", item.itemCount);
    set("distance", item.distance);
    set("position", item.position);
    set("fileName", item.fileName);
    return 1;
}

int luavalue_push(const SoundDebugEvent& event)
{
    newRecord(11);
    set("soundEffectId", event.soundEffectId);
    set("audioFileId", event.audioFileId);
    set("soundSource", event.soundSource);
    set("channelId", event.channelId);
    set("gain", event.gain);
    set("distance", event.distance);
    set("timestamp", static_cast<double>(static_cast<uint64_t>(event.timestamp)));
    set("ageMs", event.ageMs);
    set("secondary", event.secondary);
    set("position", event.position);
    set("fileName", event.fileName);
    return 1;
}

int luavalue_push(const SoundDebugSnapshot& snapshot)
{
    const auto push = [](const auto& entry) { luavalue_push(entry); };
    newRecord(9);
    set("audioEnabled", snapshot.audioEnabled);
    set("debugMode", snapshot.debugMode);
    set("masterVolume", snapshot.masterVolume);
    set("masterActivity", snapshot.masterActivity);
    set("totalSources", snapshot.totalSources);
    pushArray(snapshot.channels, push);
    store("channels");
    pushArray(snapshot.sources, push);
    store("sources");
    pushArray(snapshot.items, push);
    store("items");
    pushArray(snapshot.events, push);
    store("events");
    return 1;
}

int luavalue_push(const SoundEffectInfo::Range& range)
{
    newRecord(2);
    set("min", range.min);
    set("max", range.max);
    return 1;
}

int luavalue_push(const SoundEffectInfo& effect)
{
    newRecord(6);
    set("clientId", effect.clientId);
    set("type", effect.type);
    set("randomPitch", effect.randomPitch);
    set("randomVolume", effect.randomVolume);
    set("soundId", effect.soundId);
    pushArray(effect.randomSoundId, [](int32_t id) { luavalue_push(id); });
    store("randomSoundId");
    return 1;
}
