#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <client/base/outfit.h>

// One class of the bestiary with how many of its creatures are known.
struct BestiaryRaceData
{
    uint8_t race{ 0 };
    std::string bestClass;
    uint16_t count{ 0 };
    uint16_t unlockedCount{ 0 };
};

// One creature of a bestiary overview page.
struct BestiaryOverviewEntry
{
    uint16_t id{ 0 };
    uint8_t currentLevel{ 0 };
    uint8_t occurrence{ 0 };
    uint16_t creatureAnimusMasteryBonus{ 0 };
};

// One item a bestiary creature drops.
struct BestiaryLootItem
{
    uint16_t itemId{ 0 };
    uint8_t difficulty{ 0 };
    uint8_t specialEvent{ 0 };
    std::string name;
    uint8_t amount{ 0 };
};

// The details of one bestiary creature; the more of it is unlocked, the more
// the server sends (level 2 the combat values, level 3 the elements and where it lives).
struct BestiaryMonsterData
{
    uint16_t id{ 0 };
    std::string className;
    uint8_t currentLevel{ 0 };
    uint16_t animusMasteryPoints{ 0 };
    uint16_t animusMasteryBonus{ 0 };
    uint32_t killCounter{ 0 };
    uint16_t thirdDifficulty{ 0 };
    uint16_t secondUnlock{ 0 };
    uint16_t lastProgressKillCount{ 0 };
    uint8_t difficulty{ 0 };
    uint8_t occurrence{ 0 };
    std::vector<BestiaryLootItem> loot;
    uint16_t charmValue{ 0 };
    uint8_t attackMode{ 0 };
    uint32_t maxHealth{ 0 };
    uint32_t experience{ 0 };
    uint16_t speed{ 0 };
    uint16_t armor{ 0 };
    double mitigation{ 0 };
    // Element id to value.
    std::map<uint8_t, uint16_t> combat;
    std::string location;
};

// One charm of the charm window.
struct CharmData
{
    uint8_t id{ 0 };
    std::string name;
    std::string description;
    uint16_t unlockPrice{ 0 };
    bool unlocked{ false };
    bool assignedStatus{ false };
    uint16_t raceId{ 0 };
    uint32_t removeRuneCost{ 0 };
    uint8_t availableCharmSlots{ 0 };
    uint8_t tier{ 0 };
};

// The charm window.
struct BestiaryCharmsData
{
    uint32_t points{ 0 };
    uint64_t resetAllCharmsCost{ 0 };
    uint8_t availableCharmSlots{ 0 };
    std::vector<CharmData> charms;
    std::vector<uint16_t> finishedMonsters;
};

// A soul seal of the task board: a creature and the points it gives.
struct SoulsealEntry
{
    std::string name;
    uint16_t raceId{ 0 };
    uint16_t soulsealPoints{ 0 };
    uint8_t category{ 0 };
    // Any byte but 0 means done.
    uint8_t done{ 0 };
    Outfit outfit;
};
