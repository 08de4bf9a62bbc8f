#pragma once

#include <cstdint>

// The periodic clean-ups of the logic loop, each on its own timer.
class GarbageCollection
{
public:
    static constexpr int64_t ThingTexturesInterval = 2000;
    static constexpr int64_t TextureCacheInterval = 1800000;
    static constexpr int64_t LuaInterval = 900000;

    static void poll();
};
