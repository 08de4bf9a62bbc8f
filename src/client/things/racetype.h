#pragma once

#include <cstdint>
#include <string>

#include <client/base/outfit.h>

// One creature race of the game's static data.
struct RaceType
{
    uint32_t raceId{ 0 };
    uint32_t category{ 0 };
    std::string name;
    Outfit outfit;
    bool hasCategory{ false };
    bool boss{ false };
};
