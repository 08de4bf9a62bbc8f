#pragma once

#include <cstdint>

#include <framework/core/rect.h>
#include <framework/graphics/texture.h>

class ThingType;

// One frame of a thing type as a draw works it out (its phase's texture, the
// rectangle in it, where it lies from the point drawn at), kept by what
// draws it so that the next draws skip the lookups. It is used only while
// everything it was worked out from is as it was: the type and its data,
// the type's textures, the frame and phase chosen, the scale and the sprite
// size; anything else works it out again.
struct ResolvedFrame
{
    bool holds(const ThingType* of, uint32_t dataRevision, uint32_t textures, int frame, int phaseIndex, float scaleFactor, int sprite) const
    {
        return type == of && revision == dataRevision && textureSerial == textures && frameIndex == frame && phase == phaseIndex &&
               scale == scaleFactor && spriteSize == sprite;
    }

    TexturePtr texture;
    Rect src;
    // Where the frame lies when drawn at the origin.
    Rect dest;

    const ThingType* type{ nullptr };
    uint32_t revision{ 0 };
    uint32_t textureSerial{ 0 };
    int32_t frameIndex{ -1 };
    // As asked, before it is taken modulo the type's phases.
    int32_t phase{ -1 };
    int32_t spriteSize{ 0 };
    float scale{ 0.0f };
};
