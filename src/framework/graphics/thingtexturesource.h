#pragma once

#include <cstddef>
#include <cstdint>

// The thing types' prepared textures as the periodic collection sees them:
// four category lists in the thing-type manager's order. The game layer
// hands one down at start-up.
class ThingTextureSource
{
public:
    static constexpr size_t CategoryCount = 4;

    virtual ~ThingTextureSource() = default;

    virtual size_t getThingTypeCount(size_t category) const = 0;
    // True when the list of prepared textures is not empty and its first entry holds a texture.
    virtual bool holdsTextures(size_t category, size_t index) const = 0;
    // Milliseconds since the thing type was last drawn.
    virtual int64_t getIdleMillis(size_t category, size_t index) const = 0;
    // Every entry lets go of its texture; the entries stay.
    virtual void releaseTextures(size_t category, size_t index) = 0;
};
