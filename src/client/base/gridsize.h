#pragma once

#include <cstdint>

// A width and height in whole tiles or cells.
struct GridSize
{
    int32_t width = 0;
    int32_t height = 0;

    constexpr bool operator==(const GridSize&) const = default;
};
