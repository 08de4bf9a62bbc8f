#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// One boss of the bosstiary.
struct BosstiaryEntry
{
    uint32_t raceId{ 0 };
    uint8_t category{ 0 };
    uint32_t kills{ 0 };
    // 0 or 1.
    uint8_t isTrackerActived{ 0 };
};

// The boss that fills a boss slot.
struct BossSlotData
{
    uint8_t bossRace{ 0 };
    uint32_t killCount{ 0 };
    uint16_t lootBonus{ 0 };
    uint8_t killBonus{ 0 };
    uint8_t bossRaceRepeat{ 0 };
    uint32_t removePrice{ 0 };
    uint8_t inactive{ 0 };
};

// A boss the player may put in a slot.
struct UnlockedBoss
{
    uint32_t bossId{ 0 };
    uint8_t bossRace{ 0 };
};

// One of the three boss slots; an empty slot has no data.
struct BosstiarySlot
{
    bool unlocked{ false };
    uint32_t bossId{ 0 };
    std::optional<BossSlotData> data;
};

// The boss slots window.
struct BosstiarySlotsData
{
    uint32_t playerPoints{ 0 };
    uint32_t totalPointsNextBonus{ 0 };
    uint16_t currentBonus{ 0 };
    uint16_t nextBonus{ 0 };
    BosstiarySlot slotOne;
    BosstiarySlot slotTwo;
    // Its boss is the boosted boss.
    BosstiarySlot todaySlot;
    bool bossesUnlocked{ false };
    std::vector<UnlockedBoss> bossesUnlockedData;
};

// When a boss may be fought again.
struct BossCooldown
{
    uint32_t bossRaceId{ 0 };
    uint64_t cooldownTime{ 0 };
};
