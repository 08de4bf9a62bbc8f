#include "protocolgame.h"

#include <client/game/records/dailyrewardrecords.h>
#include <client/game/session/game.h>

namespace
{
    enum class RedeemMode : uint8_t
    {
        SelectItems = 1,
        Bundle = 2,
    };

    enum class BundleType : uint8_t
    {
        Item = 1,
        PreyWildcards = 2,
        ExperienceBoost = 3,
    };

    DailyRewardBundleItem readBundleItem(InputMessage& message)
    {
        DailyRewardBundleItem item;
        item.bundleType = message.getU8();
        switch (static_cast<BundleType>(item.bundleType)) {
            case BundleType::Item:
                item.itemId = message.getU16();
                item.name = message.getString();
                item.count = message.getU8();
                break;
            case BundleType::PreyWildcards:
                item.name = "Prey Wildcards";
                item.count = message.getU8();
                break;
            case BundleType::ExperienceBoost:
                item.name = "XP Boost";
                item.itemId = message.getU16();
                break;
            default: break; // only the type is sent
        }
        return item;
    }
}

void ProtocolGame::parseDailyRewardCollectionState(InputMessage& message) { g_game.processDailyRewardCollectionState(message.getU8()); }

void ProtocolGame::parseOpenRewardWall(InputMessage& message)
{
    const uint8_t first = message.getU8();
    const uint32_t value = message.getU32();
    const uint8_t second = message.getU8();
    const uint8_t selector = message.getU8();
    std::string text;
    uint16_t word = 0;
    uint32_t secondValue = 0;
    uint8_t third = 0;
    if (selector != 0) {
        text = message.getString();
        if (message.getU8() != 0)
            word = message.getU16();
    } else {
        third = message.getU8();
        secondValue = message.getU32();
        word = message.getU16();
    }
    const uint16_t lastWord = message.getU16();
    g_game.processOpenRewardWall(first, value, second, selector, text, word, secondValue, lastWord, third);
}

DailyRewardDay ProtocolGame::getDailyRewardRecord(InputMessage& message)
{
    DailyRewardDay day;
    day.redeemMode = message.getU8();
    switch (static_cast<RedeemMode>(day.redeemMode)) {
        case RedeemMode::SelectItems:
            day.itemsToSelect = message.getU8();
            for (uint8_t count = message.getU8(); count > 0; --count) {
                DailyRewardItem item;
                item.itemId = message.getU16();
                item.name = message.getString();
                item.weight = message.getU32();
                day.selectableItems.push_back(std::move(item));
            }
            break;
        case RedeemMode::Bundle:
            for (uint8_t count = message.getU8(); count > 0; --count)
                day.bundleItems.push_back(readBundleItem(message));
            break;
        default: break;
    }
    return day;
}

void ProtocolGame::parseDailyReward(InputMessage& message)
{
    DailyRewardData data;
    data.days = message.getU8();
    for (uint8_t day = 0; day < data.days; ++day) {
        data.freeRewards.push_back(getDailyRewardRecord(message));
        data.premiumRewards.push_back(getDailyRewardRecord(message));
    }
    for (uint8_t count = message.getU8(); count > 0; --count) {
        DailyRewardBonus bonus;
        bonus.name = message.getString();
        bonus.id = message.getU8();
        data.bonuses.push_back(std::move(bonus));
    }
    data.maxUnlockableDragons = message.getU8();
    g_game.processDailyReward(data);
}

void ProtocolGame::parseRewardHistory(InputMessage& message)
{
    std::vector<Game::RewardHistoryEntry> entries;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint32_t timestamp = message.getU32();
        const bool flag = message.getU8() != 0;
        std::string description = message.getString();
        const uint16_t value = message.getU16();
        entries.emplace_back(timestamp, flag, std::move(description), value);
    }
    g_game.processRewardHistory(entries);
}
