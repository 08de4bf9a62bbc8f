#pragma once

#include <bit>
#include <cstdint>

#include <framework/core/point.h>
#include <framework/core/rect.h>

// The hashes that decide merging and repainting. A rectangle enters whole,
// position and size, so draws that differ only in size never merge.
namespace drawhash
{
    inline void combine(uint64_t& seed, uint64_t value) { seed ^= value + 0x9E3779B9ull + (seed << 6) + (seed >> 2); }

    inline uint64_t ofInt(uint64_t value)
    {
        // splitmix64's finaliser spreads small integers over all bits.
        value ^= value >> 30;
        value *= 0xBF58476D1CE4E5B9ull;
        value ^= value >> 27;
        value *= 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    }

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

    inline uint64_t ofRect(const Rect& rect)
    {
        uint64_t seed = ofPoint(rect.left(), rect.top());
        combine(seed, ofPoint(rect.width(), rect.height()));
        return seed;
    }
}
