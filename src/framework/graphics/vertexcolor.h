#pragma once

#include <cstdint>
#include <cstring>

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
    // a byte cannot say; NaN fails as well.
    inline bool fits(const Color& color)
    {
        using Float4 = float __attribute__((vector_size(16)));
        using Int4 = int32_t __attribute__((vector_size(16)));
        const Float4 channels = { color.r(), color.g(), color.b(), color.a() };
        const Int4 within = (channels >= Float4{}) & (channels <= Float4{ 1.0f, 1.0f, 1.0f, 1.0f });
        uint64_t low, high;
        std::memcpy(&low, &within, sizeof low);
        std::memcpy(&high, reinterpret_cast<const char*>(&within) + sizeof low, sizeof high);
        return (low & high) == ~uint64_t{ 0 };
    }
}
