#pragma once

#include <cstdint>

namespace Bsq
{
    // The outcome of a path search.
    enum PathFindResult : uint8_t
    {
        PathFindResultOk = 0,
        PathFindResultSamePosition = 1,
        PathFindResultImpossible = 2,
        PathFindResultTooFar = 3,
        PathFindResultNoWay = 4
    };
}
