#pragma once

#include <cstdint>

// The five pools through which the logic thread hands frames to the main
// thread. The values only index the pools: the order in which the window
// is drawn is the manager's window pass (drawpoolmanagerdrawing.cpp).
enum class DrawPoolType : uint8_t
{
    MAP = 0,
    CREATURE_INFORMATION = 1,
    LIGHT = 2,
    FOREGROUND_MAP = 3,
    FOREGROUND = 4,
    LAST = 5
};

// The recording order within one pool: everything of a lower order is drawn
// before everything of a higher one, whatever the recording sequence.
enum class DrawOrder : uint8_t
{
    FIRST = 0,
    SECOND = 1,
    THIRD = 2,
    FOURTH = 3,
    FIFTH = 4,
    LAST = 5
};
