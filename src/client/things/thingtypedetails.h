#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <client/things/marketdata.h>

// What only the appearance catalogue and the markup overrides give a thing
// type. Most thing types of a thing-data file have none of it, so a thing
// type holds it apart and makes it on the first write.
struct ThingTypeDetails
{
    uint16_t upgradeClassification{ 0 };
    uint32_t cyclopediaType{ 0 };
    uint32_t proficiencyId{ 0 };
    uint32_t weaponType{ 0 };
    uint32_t minimumLevel{ 0 };
    uint32_t imbueSlots{ 0 };
    std::vector<uint32_t> restrictVocation;
    std::vector<NPCData> npcData;
    std::string customImage;
    std::string name;
    std::string description;
    uint32_t skillWheelGemQualityId{ 0 };
    uint32_t skillWheelGemVocationId{ 0 };
};
