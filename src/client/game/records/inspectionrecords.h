#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <client/base/outfit.h>

#include <client/game/declarations.h>

// A described property of an inspected item or character: a label and its text.
using InspectionDescription = std::pair<std::string, std::string>;

// One equipped item of an inspected character.
struct InspectionItem
{
    uint8_t slot{ 0 };
    std::string name;
    ItemPtr item;
    std::vector<uint16_t> imbuements;
    std::vector<InspectionDescription> descriptions;
};

// An inspected character: its equipment, name, look and descriptions.
struct CharacterInspection
{
    uint8_t inspectionType{ 0 };
    uint32_t creatureId{ 0 };
    std::vector<InspectionItem> inventoryItems;
    std::string playerName;
    Outfit outfit;
    std::vector<InspectionDescription> playerDescriptions;
};

// An inspected item.
struct ItemInspection
{
    uint8_t inspectionType{ 0 };
    uint32_t creatureId{ 0 };
    std::string name;
    ItemPtr item;
    std::vector<uint16_t> imbuements;
    std::vector<InspectionDescription> descriptions;
};
