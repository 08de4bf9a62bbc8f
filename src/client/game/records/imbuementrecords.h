#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <client/game/declarations.h>

// An item that an imbuement consumes.
struct ImbuementSource
{
    ItemPtr item;
    std::string description;
};

// One imbuement offered in the imbuement window.
struct Imbuement
{
    uint32_t id{ 0 };
    std::string name;
    std::string description;
    std::string group;
    uint16_t imageId{ 0 };
    uint32_t duration{ 0 };
    bool premiumOnly{ false };
    std::vector<ImbuementSource> sources;
    uint32_t cost{ 0 };
    uint8_t successRate{ 0 };
    uint32_t protectionCost{ 0 };
    // The group as a number, from the servers that send numbers (the scripts get the name).
    uint8_t groupIndex{ 0 };
};

// An active imbuement of a tracked item; its slot id is the key it is kept under.
struct ImbuementSlotInfo
{
    std::string name;
    uint16_t iconId{ 0 };
    uint32_t duration{ 0 };
    bool state{ false };
};

// One imbued item of the imbuement tracker.
struct ImbuementTrackerItem
{
    uint8_t slot{ 0 };
    uint8_t totalSlots{ 0 };
    ItemPtr item;
    std::map<uint8_t, ImbuementSlotInfo> slots;
};
