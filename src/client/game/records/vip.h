#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of the player's VIP list.
struct Vip
{
    std::vector<uint8_t> groupIds;
    bool notifyLogin = false;
    uint32_t iconId = 0;
    std::string description;
    uint32_t status = 0;
    std::string name;
};
