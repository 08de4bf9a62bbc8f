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
        if (!std::isfinite(value))
            return 0;
        return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
    }
}
