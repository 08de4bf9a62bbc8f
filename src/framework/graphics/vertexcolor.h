#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <framework/core/color.h>

// The colour a vertex carries, one RGBA8 word (red in the low byte, as
// Color::rgba() lays it out) that GL reads as four normalized bytes.
namespace vertexcolor
{
    // Each channel clamped to [0, 1] and rounded to the nearest of its 256
    // steps, a half step up. rgba() truncates instead, and wraps above 1:
    // a colour made from floats would come out a step dark, or wrapped.
    inline uint32_t of(const Color& color)
    {
        const auto byte = [](float channel) {
            // NaN fails the first test and counts as 0.
            const float clamped = channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f;
            // In double the product and the half are exact: no float rounding moves a step.
            return static_cast<uint32_t>(static_cast<double>(clamped) * 255.0 + 0.5);
        };
        return byte(color.r()) | byte(color.g()) << 8 | byte(color.b()) << 16 | byte(color.a()) << 24;
    }

    // Whether every channel lies in [0, 1], where the word draws the colour
    // as the float uniform does. Above 1 a channel brightens the texel, which
    // a byte cannot say. Checked on every draw, so on the channels' bits as
    // signed words: a float of 0 to 1 has the words 0 to 0x3F800000, a
    // negative one (-0 too) a negative word, NaN or one above 1 a greater one.
    inline bool fits(const Color& color)
    {
        using Float4 = float __attribute__((vector_size(16)));
        using Int4 = int32_t __attribute__((vector_size(16)));
        const Float4 channels = { color.r(), color.g(), color.b(), color.a() };
        Int4 bits;
        std::memcpy(&bits, &channels, sizeof bits);
        constexpr int32_t one = 0x3F800000;
        // The top bit of each word: set for a negative word or, through the mask, a greater one.
        const Int4 out = bits | (bits > Int4{ one, one, one, one });
#if defined(__SSE2__)
        return _mm_movemask_ps(reinterpret_cast<__m128>(out)) == 0;
#else
        return ((out[0] | out[1] | out[2] | out[3]) & INT32_MIN) == 0;
#endif
    }
}
