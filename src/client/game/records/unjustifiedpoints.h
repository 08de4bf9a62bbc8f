#pragma once

#include <cstdint>

// The player's unjustified kills and what is left of each allowance.
struct UnjustifiedPoints
{
    uint8_t killsDay{ 0 };
    uint8_t killsDayRemaining{ 0 };
    uint8_t killsWeek{ 0 };
    uint8_t killsWeekRemaining{ 0 };
    uint8_t killsMonth{ 0 };
    uint8_t killsMonthRemaining{ 0 };
    uint8_t skullTime{ 0 };

    bool operator==(const UnjustifiedPoints&) const = default;
};
