#include "protocolgame.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <set>
#include <vector>

#include <fmt/format.h>

#include <client/game/localplayer.h>
#include <client/game/records/bestiaryrecords.h>
#include <client/game/records/luabestiaryrecords.h>
#include <client/game/session/game.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/exception.h>

#include "cyclopediareading.h"

namespace
{
    // The task board's records reach the scripts as string-keyed tables:
    // numbers (flags as 0 and 1), and the shop's offers as texts.
    using TaskMap = std::map<std::string, uint32_t>;
    using OfferMap = std::map<std::string, std::string>;

    constexpr uint8_t UpgradeCount = 4;

    // The wire's difficulty counts from 0; 255 is "none yet" and means the easiest.
    uint8_t clampedDifficulty(uint8_t wire)
    {
        const int difficulty = (wire + 1) & 0xFF;
        return static_cast<uint8_t>(std::clamp(difficulty, 1, 4));
    }

    uint32_t upgradeValue(uint32_t level, uint8_t kind)
    {
        if (level == 0)
            return 0;
        if (kind < 3)
            return level <= 26 ? level * 50 + 200 : std::min(level * 25 + 850, 5000u);
        if (kind == 3)
            return level <= 20 ? level * 100 : std::min(level * 50 + 1000, 10000u);
        return 0;
    }

    uint32_t highestUpgradeLevel(uint8_t kind) { return kind == 3 ? 180 : 166; }

    uint8_t daysUntil(uint32_t timestamp)
    {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (timestamp == 0 || timestamp <= now)
            return 0;
        return static_cast<uint8_t>(std::min<int64_t>((timestamp - now + 86399) / 86400, 255));
    }

    bool choosable(const RaceType& race) { return !race.boss && race.raceId >= 1 && race.raceId <= 65535; }

    // The races a bounty may prefer or refuse: every one the static data knows, ascending.
    std::vector<uint32_t> choosableRaceIds()
    {
        std::vector<uint32_t> ids;
        for (const RaceType& race : g_things.getRaces())
            if (choosable(race))
                ids.push_back(race.raceId);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }

    SoulsealEntry soulsealOf(const RaceType& race, uint16_t raceId, bool done)
    {
        SoulsealEntry entry;
        entry.name = race.name.empty() ? std::to_string(raceId) : race.name;
        entry.raceId = raceId;
        if (race.hasCategory) {
            entry.soulsealPoints = static_cast<uint16_t>(std::min<uint64_t>(uint64_t{ race.category } * 10 + 10, 65535));
            entry.category = static_cast<uint8_t>(std::min<uint32_t>(race.category, 255));
        }
        entry.done = done ? 1 : 0;
        entry.outfit = race.outfit;
        return entry;
    }

    void parseBountyData(InputMessage& message)
    {
        std::vector<TaskMap> tasks;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            TaskMap task;
            task["taskIndex"] = message.getU8();
            task["raceId"] = message.getU16();
            task["totalKills"] = message.getU16();
            task["rewardXp"] = message.getU32();
            task["rewardPoints"] = message.getU8();
            task["currentKills"] = message.getU16();
            const uint8_t state = message.getU8();
            task["rarity"] = std::min<uint8_t>(message.getU8(), 2);
            task["rewardReroll"] = 1;
            task["isActive"] = state == 1 || state == 2;
            task["isCompleted"] = state == 3;
            tasks.push_back(std::move(task));
        }
        TaskMap summary;
        summary["rerollPoints"] = message.getU8();
        summary["claimDaily"] = message.getU8() == 0;
        summary["difficulty"] = clampedDifficulty(message.getU8());

        std::vector<TaskMap> upgrades;
        for (uint8_t kind = 0; kind < UpgradeCount; ++kind) {
            const uint8_t level = message.getU8();
            message.getU8();
            const uint8_t active = message.getU8();
            const uint16_t cost = message.getU16();
            const bool more = level < highestUpgradeLevel(kind) && cost != 0;
            upgrades.push_back({ { "currentValue", upgradeValue(level, kind) },
                                 { "nextValue", more ? upgradeValue(level + 1u, kind) : 0 },
                                 { "upgradeCost", cost },
                                 { "isActiveUpgrade", active } });
        }

        std::vector<TaskMap> slots;
        const uint8_t slotCount = message.getU8();
        for (uint32_t i = 0; i < slotCount; ++i) {
            const uint8_t status = message.getU8();
            const uint16_t preferred = message.getU16();
            const uint16_t unwanted = message.getU16();
            slots.push_back({ { "slot", i + 1 }, { "locked", status == 0 }, { "preferred", preferred }, { "unwanted", unwanted }, { "price", 0 } });
        }

        Game::raise("onBountyTaskData", summary, tasks, upgrades);
        Game::raise("onBountyPreferredData", slots, 0, choosableRaceIds());
    }

    void parseWeeklyData(InputMessage& message, const LocalPlayerPtr& player)
    {
        const auto killState = [](const TaskMap& task) { return task.at("total") != 0 && task.at("current") >= task.at("total"); };
        const uint16_t headerTotal = message.getU16();
        const uint16_t headerCurrent = message.getU16();
        const uint8_t killCount = message.getU8();
        std::vector<TaskMap> killTasks;
        if (headerTotal != 0 || headerCurrent != 0)
            killTasks.push_back({ { "raceId", 0 }, { "total", headerTotal }, { "current", headerCurrent } });
        for (uint8_t i = 0; i < killCount; ++i) {
            const uint16_t raceId = message.getU16();
            const uint16_t total = message.getU16();
            killTasks.push_back({ { "raceId", raceId }, { "total", total }, { "current", message.getU16() } });
        }
        for (TaskMap& task : killTasks)
            task["state"] = killState(task);

        std::vector<TaskMap> deliveryTasks;
        const uint8_t deliveryCount = message.getU8();
        for (uint8_t i = 0; i < deliveryCount; ++i) {
            TaskMap task;
            task["slotIndex"] = message.getU8();
            task["itemId"] = message.getU16();
            cyclopedia::skip(message, 2);
            task["total"] = message.getU32();
            task["current"] = message.getU32();
            task["claimed"] = message.getU8();
            task["state"] = task["claimed"] != 0 || killState(task);
            deliveryTasks.push_back(std::move(task));
        }

        const uint8_t difficulty = message.getU8();
        TaskMap summary;
        summary["maxExperience"] = message.getU32();
        summary["maxDeliveryExperience"] = message.getU32();
        summary["completedKillTasks"] = message.getU8();
        summary["completedDeliveryTasks"] = message.getU8();
        const uint8_t finished = message.getU8();
        summary["weeklyProgressFinished"] = finished;
        summary["unlockedDifficulty"] = clampedDifficulty(message.getU8());
        summary["remainingDays"] = daysUntil(message.getU32());
        const bool extraSlot = message.getU8() != 0;
        summary["extraSlot"] = extraSlot;
        summary["totalTaskSlots"] = extraSlot ? 9 : 6;
        summary["pointsEarned"] = message.getU32();
        summary["soulsealsEarned"] = message.getU32();
        const bool anything = headerTotal != 0 || headerCurrent != 0 || killCount != 0 || deliveryCount != 0 || finished != 0;
        summary["difficulty"] = anything ? clampedDifficulty(difficulty) : 0;
        summary["currentPlayerLevel"] = player ? player->getLevel() : 0;

        Game::raise("onWeeklyTaskData", summary, killTasks, deliveryTasks);
    }

    OfferMap readShopOffer(InputMessage& message, uint32_t index)
    {
        uint32_t lookType = 0, lookAddons = 0, itemId = 0, price = 0, currentPurchases = 0, nextCost = 0;
        std::string title, description;
        bool bought = false;
        const uint8_t kind = message.getU8();
        if (kind == 4) {
            const uint16_t purchases = message.getU16();
            const uint32_t cost = message.getU32();
            const uint8_t status = message.getU8();
            currentPurchases = purchases != 0 ? purchases - 1u : 0;
            nextCost = price = cost;
            bought = status == 4 || cost == 0;
        } else {
            title = message.getString();
            description = message.getString();
            const uint32_t value = message.getU32();
            if (kind == 2) {
                lookType = value;
                lookAddons = message.getU8();
            } else if (kind == 3) {
                itemId = value;
                message.getU32();
            } else if (kind == 1) {
                lookType = value;
            } else {
                itemId = value;
            }
            price = message.getU32();
            bought = message.getU8() == 4;
        }
        return { { "id", std::to_string(index) },
                 { "offerType", std::to_string(kind) },
                 { "title", std::move(title) },
                 { "description", std::move(description) },
                 { "price", std::to_string(price) },
                 { "bought", bought ? "1" : "0" },
                 { "lookType", std::to_string(lookType) },
                 { "lookAddons", std::to_string(lookAddons) },
                 { "itemId", std::to_string(itemId) },
                 { "maxPurchases", "0" },
                 { "currentPurchases", std::to_string(currentPurchases) },
                 { "nextCost", std::to_string(nextCost) } };
    }

    void parseHuntingShopData(InputMessage& message)
    {
        std::vector<OfferMap> offers;
        const uint8_t count = message.getU8();
        for (uint32_t i = 0; i < count; ++i)
            offers.push_back(readShopOffer(message, i));
        Game::raise("onTaskHuntingShopData", offers);
    }
}

void ProtocolGame::parseTaskBoardData(InputMessage& message)
{
    switch (const uint8_t subtype = message.getU8()) {
        case 0: parseBountyData(message); break;
        case 1: parseWeeklyData(message, localPlayer()); break;
        case 2: parseHuntingShopData(message); break;
        default: throw stdext::exception(fmt::format("[ProtocolGame::parseTaskBoardData] Unknown subtype {}", subtype));
    }
}

void ProtocolGame::parseSoulseals(InputMessage& message)
{
    if (!cyclopedia::on(Bsq::GameSoulseals)) {
        for (uint16_t count = message.getU16(); count > 0; --count)
            cyclopedia::skip(message, 3);
        for (uint8_t count = message.getU8(); count > 0; --count)
            cyclopedia::skip(message, 10);
        return;
    }
    std::set<uint16_t> done;
    for (uint16_t count = message.getU16(); count > 0; --count)
        done.insert(message.getU16());

    std::vector<SoulsealEntry> entries;
    for (const RaceType& race : g_things.getRaces()) {
        if (!race.hasCategory || !choosable(race))
            continue;
        const auto id = static_cast<uint16_t>(race.raceId);
        entries.push_back(soulsealOf(race, id, done.erase(id) != 0));
    }
    // Seals of races the static data does not list still count as done.
    for (const uint16_t id : done)
        entries.push_back(soulsealOf(g_things.getRaceData(id), id, true));
    Game::raise("onSoulsealsData", entries);
}
