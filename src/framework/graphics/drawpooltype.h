#pragma once

#include <cstdint>

// The five pools through which the logic thread hands frames to the main thread.
enum class DrawPoolType : uint8_t
{
    MAP = 0,
    CREATURE_INFORMATION = 1,
    LIGHT = 2,
    FOREGROUND_MAP = 3,
    FOREGROUND = 4,
    LAST = 5
};
