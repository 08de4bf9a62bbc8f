#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include <framework/core/rect.h>
#include <framework/graphics/keptatlasplace.h>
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
    // A rectangle's edges in half the room: a frame and its place in its
    // texture are far inside 16 bits; one that is not is never kept.
    struct Edges
    {
        // Left, top, right, bottom: widened and moved as one vector.
        using Short4 = int16_t __attribute__((vector_size(8)));
        using Int4 = int32_t __attribute__((vector_size(16)));
        Short4 edges{};

        static bool fit(const Rect& rect)
        {
            constexpr int low = std::numeric_limits<int16_t>::min();
            constexpr int high = std::numeric_limits<int16_t>::max();
            return rect.left() >= low && rect.top() >= low && rect.right() <= high && rect.bottom() <= high;
        }
        static Edges of(const Rect& rect)
        {
            return { Short4{ static_cast<int16_t>(rect.left()), static_cast<int16_t>(rect.top()), static_cast<int16_t>(rect.right()),
                             static_cast<int16_t>(rect.bottom()) } };
        }
        // Moved by (dx, dy).
        Rect toRect(int dx = 0, int dy = 0) const
        {
            // Each edge twice in a word, shifted down with its sign: two
            // instructions, where SSE2 widens a conversion in six.
            using Short8 = int16_t __attribute__((vector_size(16)));
            const Short8 twice = __builtin_shufflevector(edges, edges, 0, 0, 1, 1, 2, 2, 3, 3);
            const Int4 wide = (std::bit_cast<Int4>(twice) >> 16) + Int4{ dx, dy, dx, dy };
            return Rect::fromEdges(wide[0], wide[1], wide[2], wide[3]);
        }
    };

    bool holds(const ThingType* of, uint32_t dataRevision, uint32_t textures, int frame, int phaseIndex, float scaleFactor, int sprite) const
    {
        return type == of && revision == dataRevision && textureSerial == textures && frameIndex == frame && phase == phaseIndex &&
               scale == scaleFactor && spriteSize == sprite;
    }

    // What holds() reads, then where the pool's atlas has the texture, then
    // what a draw copies out: two cache lines, since thousands of things each
    // keep one. Without a type it holds for nothing, whatever the rest: all
    // zero, it costs a made thing no more than clearing its bytes.
    const ThingType* type{ nullptr };
    uint32_t revision{ 0 };
    uint32_t textureSerial{ 0 };
    int32_t frameIndex{ 0 };
    // As asked, before it is taken modulo the type's phases.
    int32_t phase{ 0 };
    float scale{ 0.0f };
    int32_t spriteSize{ 0 };
    // The texture's place as the pool last found it; cleared with a new texture.
    KeptAtlasPlace place;
    TexturePtr texture;
    Edges src;
    // Where the frame lies when drawn at the origin.
    Edges dest;
};
static_assert(sizeof(ResolvedFrame) <= 96, "a kept frame fits in a line and a half");
