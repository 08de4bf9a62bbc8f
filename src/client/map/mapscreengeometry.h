#pragma once

#include <algorithm>
#include <cmath>

// The arithmetic of the overview maps' screen geometry. Scales past these
// show nothing more (the whole map within a pixel, a tile wider than any
// screen), and figures are worked out in double and held on the way back to
// int, so that no zoom, rectangle or chunk name leaves the range of an int.
namespace mapscreengeometry
{
    constexpr float MinScale = 1.0f / 65536;
    constexpr float MaxScale = 65536.0f;

    // The scale held to [MinScale, MaxScale]; NaN as 1.
    inline double heldScale(float scale) { return std::isnan(scale) ? 1.0 : std::clamp(scale, MinScale, MaxScale); }

    // Truncated, NaN as 0, and held where a sum of a few of them still fits.
    inline int held(double value)
    {
        constexpr double Limit = 1 << 28;
        return std::isnan(value) ? 0 : static_cast<int>(std::clamp(std::trunc(value), -Limit, Limit));
    }
}
