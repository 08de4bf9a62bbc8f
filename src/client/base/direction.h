#pragma once

#include <cstdint>

namespace Bsq
{
    enum Direction : uint8_t
    {
        North = 0,
        East = 1,
        South = 2,
        West = 3,
        NorthEast = 4,
        SouthEast = 5,
        SouthWest = 6,
        NorthWest = 7,
        InvalidDirection = 8
    };

    constexpr bool isDiagonal(Direction direction) { return direction >= NorthEast && direction <= NorthWest; }
}
