#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An item the player may pick as a day's reward.
struct DailyRewardItem
{
    uint16_t itemId{ 0 };
    std::string name;
    uint32_t weight{ 0 };
};

// A part of a day's fixed bundle.
struct DailyRewardBundleItem
{
    uint8_t bundleType{ 0 };
    uint16_t itemId{ 0 };
    std::string name;
    uint8_t count{ 0 };
};

// One day of the reward wall.
struct DailyRewardDay
{
    uint8_t redeemMode{ 0 };
    uint8_t itemsToSelect{ 0 };
    std::vector<DailyRewardItem> selectableItems;
    std::vector<DailyRewardBundleItem> bundleItems;
};

// A streak bonus.
struct DailyRewardBonus
{
    std::string name;
    uint8_t id{ 0 };
};

// The daily reward wall.
struct DailyRewardData
{
    uint8_t days{ 0 };
    std::vector<DailyRewardDay> freeRewards;
    std::vector<DailyRewardDay> premiumRewards;
    std::vector<DailyRewardBonus> bonuses;
    uint8_t maxUnlockableDragons{ 0 };
};
