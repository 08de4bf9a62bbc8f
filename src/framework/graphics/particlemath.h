#pragma once

#include <algorithm>
#include <cmath>

// The arithmetic every particle class shares.
namespace particlemath
{
    // Degrees to radians with single-precision pi, as the descriptors have always been read.
    inline float degreesToRadians(float degrees)
    {
        static const float factor = std::acos(-1.0f) / 180.0f;
        return degrees * factor;
    }

    // Truncation towards zero that stays defined for values no int can hold.
    inline int truncate(float value)
    {
        // The common case first: one range test, false for NaN.
        if (value > -1.0e9f && value < 1.0e9f) [[likely]]
            return static_cast<int>(value);
        if (!std::isfinite(value))
            return 0;
        return value < 0 ? -1000000000 : 1000000000;
    }
}
