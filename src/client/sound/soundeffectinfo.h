#pragma once

#include <cstdint>
#include <vector>

// One sound effect of the sound catalogue, as a debugging view describes it:
// its pitch and volume vary within their ranges, and it plays its sound or
// one of the random ones.
struct SoundEffectInfo
{
    struct Range
    {
        float min{ 0.0f };
        float max{ 0.0f };
    };

    int32_t clientId{ 0 };
    int32_t type{ 0 };
    Range randomPitch;
    Range randomVolume;
    int32_t soundId{ 0 };
    std::vector<int32_t> randomSoundId;
};
