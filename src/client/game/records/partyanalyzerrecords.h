#pragma once

#include <cstdint>
#include <string>

// What one party member looted, used, dealt and healed.
struct PartyMemberAnalyzerData
{
    uint32_t memberID{ 0 };
    uint8_t highlight{ 0 };
    uint64_t loot{ 0 };
    uint64_t supply{ 0 };
    uint64_t damage{ 0 };
    uint64_t healing{ 0 };
};

struct PartyMemberName
{
    uint32_t memberID{ 0 };
    std::string memberName;
};
