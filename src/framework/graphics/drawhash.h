#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <framework/core/point.h>
#include <framework/core/rect.h>

// The hashes that decide merging and repainting. A rectangle enters whole,
// position and size, so draws that differ only in size never merge.
namespace drawhash
{
    [[gnu::always_inline]] inline void combine(uint64_t& seed, uint64_t value) { seed ^= value + 0x9E3779B9ull + (seed << 6) + (seed >> 2); }

    [[gnu::always_inline]] inline uint64_t ofInt(uint64_t value)
    {
        // splitmix64's finaliser spreads small integers over all bits.
        value ^= value >> 30;
        value *= 0xBF58476D1CE4E5B9ull;
        value ^= value >> 27;
        value *= 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    }

    // The bits of every 32-bit value (floats, colour words), in order.
    template <typename T>
    inline uint64_t ofWords(const T* values, size_t count)
    {
        static_assert(sizeof(T) == sizeof(uint32_t));
        uint64_t hash = ofInt(count);
        for (size_t i = 0; i < count; ++i)
            hash = (hash ^ std::bit_cast<uint32_t>(values[i])) * 0x100000001B3ull;
        return ofInt(hash);
    }

    inline uint64_t ofFloats(const float* values, size_t count) { return ofWords(values, count); }

    inline uint64_t ofFloat(float value)
    {
        if (value == 0.0f)
            value = 0.0f;
        return ofInt(std::bit_cast<uint32_t>(value));
    }

    inline uint64_t ofPoint(int x, int y)
    {
        const auto sx = static_cast<uint64_t>(static_cast<int64_t>(x) * 76963);
        const auto sy = static_cast<uint64_t>(static_cast<int64_t>(y) * 76963);
        return ((sx ^ 2000183ull) * 54059ull) ^ sy;
    }

    inline uint64_t ofPoint(const Point& point) { return ofPoint(point.x, point.y); }

    inline uint64_t packed(int high, int low) { return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low); }

    // Corner and size as two packed words, folded into one and finalised:
    // every coordinate and both dimensions count.
    [[gnu::always_inline]] inline uint64_t ofRect(const Rect& rect)
    {
        return ofInt(packed(rect.left(), rect.top()) + packed(rect.width(), rect.height()) * 0x9E3779B97F4A7C15ull);
    }

    // A rectangle's four edges (which fix corner and size alike) as two
    // words, read straight from its sixteen bytes.
    [[gnu::always_inline]] inline void edgeWords(const Rect& rect, uint64_t& first, uint64_t& second)
    {
        static_assert(sizeof(Rect) == 16 && std::is_trivially_copyable_v<Rect>);
        std::memcpy(&first, &rect, sizeof first);
        std::memcpy(&second, reinterpret_cast<const char*>(&rect) + sizeof first, sizeof second);
    }

    // The source's and the word's part of ofRects, for a draw whose source
    // stays while its destination moves.
    [[gnu::always_inline]] inline uint64_t ofSource(const Rect& src, uint64_t extra)
    {
        uint64_t s0, s1;
        edgeWords(src, s0, s1);
        return s0 * 0xC2B2AE3D27D4EB4Full + s1 * 0x165667B19E3779F9ull + extra * 0xD6E8FEB86659FD93ull;
    }

    [[gnu::always_inline]] inline uint64_t ofRects(const Rect& dest, uint64_t source)
    {
        uint64_t d0, d1;
        edgeWords(dest, d0, d1);
        return ofInt(d0 + d1 * 0x9E3779B97F4A7C15ull + source);
    }

    // A destination and a source together, each by its four edges, and a
    // word beside them (a colour), with one finalisation.
    [[gnu::always_inline]] inline uint64_t ofRects(const Rect& dest, const Rect& src, uint64_t extra = 0) { return ofRects(dest, ofSource(src, extra)); }
}
