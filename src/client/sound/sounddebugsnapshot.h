#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <client/base/position.h>
#include <framework/core/point.h>

// A picture of what is sounding, for scripts that debug the sound: the
// twelve named channels, the playing sources, the item ambiences in range
// and the sound events the server announced lately.
struct SoundDebugChannel
{
    int32_t id{ 0 };
    std::string name;
    float gain{ 1.0f };
    bool enabled{ true };
    int32_t activeSources{ 0 };
    float activity{ 0.0f };
};

struct SoundDebugSource
{
    std::string name;
    std::string channelName;
    std::string kind;
    int32_t channelId{ 0 };
    float gain{ 0.0f };
    Point position;
    bool relative{ false };
    bool looping{ false };
    bool streaming{ false };
    bool combined{ false };
};

struct SoundDebugItem
{
    uint16_t itemId{ 0 };
    uint32_t effectId{ 0 };
    uint32_t audioFileId{ 0 };
    uint32_t itemCount{ 0 };
    float distance{ 0.0f };
    Position position;
    std::string fileName;
};

// Also an entry of the history of protocol sound events.
struct SoundDebugEvent
{
    uint16_t soundEffectId{ 0 };
    uint32_t audioFileId{ 0 };
    uint8_t soundSource{ 0 };
    int32_t channelId{ 0 };
    float gain{ 0.0f };
    float distance{ 0.0f };
    int64_t timestamp{ 0 };
    int32_t ageMs{ 0 };
    bool secondary{ false };
    Position position;
    std::string fileName;
};

struct SoundDebugSnapshot
{
    bool audioEnabled{ false };
    bool debugMode{ false };
    int32_t masterVolume{ 100 };
    float masterActivity{ 0.0f };
    int32_t totalSources{ 0 };
    std::vector<SoundDebugChannel> channels;
    std::vector<SoundDebugSource> sources;
    std::vector<SoundDebugItem> items;
    std::vector<SoundDebugEvent> events;
};
