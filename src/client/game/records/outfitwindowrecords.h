#pragma once

#include <cstdint>
#include <string>

// The colours of the character's look and of its mount.
struct AppearanceColors
{
    uint8_t lookHead{ 0 };
    uint8_t lookBody{ 0 };
    uint8_t lookLegs{ 0 };
    uint8_t lookFeet{ 0 };
    uint8_t lookMountHead{ 0 };
    uint8_t lookMountBody{ 0 };
    uint8_t lookMountLegs{ 0 };
    uint8_t lookMountFeet{ 0 };
};

// An outfit the character may wear.
struct OutfitEntry
{
    uint16_t lookType{ 0 };
    std::string name;
    uint8_t addons{ 0 };
    uint8_t type{ 0 };
    // 1 for the one worn now, else 0.
    int32_t isCurrent{ 0 };
};

struct MountEntry
{
    uint16_t mountId{ 0 };
    std::string name;
    uint8_t type{ 0 };
    int32_t isCurrent{ 0 };
};

struct FamiliarEntry
{
    uint16_t lookType{ 0 };
    std::string name;
    uint8_t type{ 0 };
    int32_t isCurrent{ 0 };
};
