#pragma once

#include <cstddef>
#include <cstdint>

class ThingTextureSource;

// The periodic clean-ups of the logic loop, each on its own timer: a slice of
// the thing-type textures, the texture cache and the Lua heap.
class GarbageCollection
{
public:
    static constexpr int64_t ThingTexturesInterval = 2000;
    static constexpr int64_t TextureCacheInterval = 1800000;
    static constexpr int64_t LuaInterval = 900000;
    static constexpr size_t ThingSliceSize = 500;
    static constexpr int64_t ThingIdleMillis = 60000;

    static void poll();

    // The thing types to sweep; none until the game layer hands them down.
    static void setThingTextureSource(ThingTextureSource* source);
    // One slice of the sweep, as poll runs it every two seconds.
    static void sweepThingTextures();

    // Where the sweep stands: category and position within it.
    static size_t getSweepCategory();
    static size_t getSweepPosition();
    // Restarts the timers and the sweep (tests, on their own clock).
    static void reset();
};
