#pragma once

#include <cstdint>

// A map coordinate. The default (65535, 65535, 255) is the invalid position.
struct Position
{
    int32_t x = 65535;
    int32_t y = 65535;
    uint8_t z = 255;

    // Inside the 65535 × 65535 grid and not above the setup's highest floor.
    bool isValid() const;

    constexpr bool operator==(const Position&) const = default;
};
