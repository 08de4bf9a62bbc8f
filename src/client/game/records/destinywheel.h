#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "wheelgem.h"

// The destiny wheel as the server shows it when its window opens. A player
// who may not view it has only the id and the flag.
struct DestinyWheel
{
    uint32_t playerId{ 0 };
    uint8_t canView{ 0 };
    uint8_t changeState{ 0 };
    uint8_t vocationId{ 0 };
    uint16_t points{ 0 };
    uint16_t extraPoints{ 0 };
    // One entry per slot.
    std::vector<uint16_t> pointInvested;
    std::vector<uint16_t> scrollIds;
    std::vector<uint16_t> activeGems;
    std::vector<WheelGem> revealedGems;
    // Position to value; a position sent twice keeps its last value.
    std::map<uint8_t, uint8_t> basicUpgrades;
    std::map<uint8_t, uint8_t> supremeUpgrades;
};
