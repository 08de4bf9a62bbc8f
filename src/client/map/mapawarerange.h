#pragma once

#include <cstdint>

// How many tiles the map holds west, north, east and south of its centre.
struct MapAwareRange
{
    uint8_t left = 0;
    uint8_t top = 0;
    uint8_t right = 0;
    uint8_t bottom = 0;

    constexpr bool operator==(const MapAwareRange&) const = default;
};
