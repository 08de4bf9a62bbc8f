#pragma once

#include <cstdint>

// The world light the server reports: intensity and an 8-bit colour index.
struct Light
{
    uint8_t intensity = 0;
    uint8_t color = 215;

    constexpr bool operator==(const Light&) const = default;
};
