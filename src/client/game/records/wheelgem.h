#pragma once

#include <cstdint>

// A revealed gem of the destiny wheel.
struct WheelGem
{
    uint16_t gemID{ 0 };
    uint8_t locked{ 0 };
    uint8_t gemDomain{ 0 };
    uint8_t gemType{ 0 };
    uint8_t lesserBonus{ 0 };
    uint8_t regularBonus{ 0 };
    uint8_t supremeBonus{ 0 };

    bool operator==(const WheelGem&) const = default;
};
