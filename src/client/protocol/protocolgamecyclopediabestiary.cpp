#include "protocolgame.h"

#include <tuple>
#include <vector>

#include <client/game/records/bestiaryrecords.h>
#include <client/game/session/game.h>

#include "cyclopediareading.h"

namespace
{
    BestiaryLootItem readLoot(InputMessage& message)
    {
        BestiaryLootItem loot;
        loot.itemId = message.getU16();
        loot.difficulty = message.getU8();
        loot.specialEvent = message.getU8();
        if (loot.itemId != 0) {
            loot.name = message.getString();
            loot.amount = message.getU8();
        }
        return loot;
    }

    CharmData readCharm(InputMessage& message)
    {
        const bool modern = cyclopedia::since(1410);
        CharmData charm;
        charm.id = message.getU8();
        uint8_t state = 0;
        if (modern) {
            charm.tier = message.getU8();
            state = message.getU8();
        } else {
            charm.name = message.getString();
            charm.description = message.getString();
            message.getU8();
            charm.unlockPrice = message.getU16();
            state = message.getU8();
            charm.tier = state == 1 ? 1 : 0;
        }
        charm.unlocked = state == 1;
        if (charm.unlocked) {
            if (modern || message.getU8() != 0) {
                charm.assignedStatus = true;
                charm.raceId = message.getU16();
                charm.removeRuneCost = message.getU32();
            }
        } else if (!modern) {
            message.getU8();
        }
        return charm;
    }
}

void ProtocolGame::parseCyclopediaTracker(InputMessage& message)
{
    using Entry = std::tuple<uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint8_t>;
    const uint8_t trackerType = cyclopedia::since(1320) ? message.getU8() : 0;
    const std::vector<Entry> entries = cyclopedia::readList(message, [&] {
        const uint16_t raceId = message.getU16();
        const uint32_t kills = message.getU32();
        const uint16_t first = message.getU16();
        const uint16_t second = message.getU16();
        const uint16_t third = message.getU16();
        return Entry(raceId, kills, first, second, third, message.getU8());
    });
    Game::raise("onParseCyclopediaTracker", trackerType, entries);
}

void ProtocolGame::parseBestiaryRaces(InputMessage& message)
{
    std::vector<BestiaryRaceData> races;
    const uint16_t count = message.getU16();
    for (uint16_t i = 0; i < count; ++i) {
        BestiaryRaceData race;
        // The class's place in the message, kept in one byte as the scripts expect.
        race.race = static_cast<uint8_t>(i);
        race.bestClass = message.getString();
        race.count = message.getU16();
        race.unlockedCount = message.getU16();
        races.push_back(std::move(race));
    }
    g_game.processBestiaryRaces(races);
}

void ProtocolGame::parseBestiaryOverview(InputMessage& message)
{
    const bool animus = cyclopedia::since(1340);
    const std::string raceName = message.getString();
    const std::vector<BestiaryOverviewEntry> monsters = cyclopedia::readList<uint16_t>(message, [&] {
        BestiaryOverviewEntry entry;
        entry.id = message.getU16();
        entry.currentLevel = message.getU8();
        entry.occurrence = entry.currentLevel != 0 ? message.getU8() : 0;
        entry.creatureAnimusMasteryBonus = animus ? message.getU16() : 0;
        return entry;
    });
    const uint16_t animusMasteryPoints = animus ? message.getU16() : 0;
    g_game.processBestiaryOverview(raceName, monsters, animusMasteryPoints);
}

void ProtocolGame::parseBestiaryMonsterData(InputMessage& message)
{
    BestiaryMonsterData data;
    data.id = message.getU16();
    data.className = message.getString();
    data.currentLevel = message.getU8();
    if (cyclopedia::since(1340)) {
        data.animusMasteryBonus = message.getU16();
        data.animusMasteryPoints = message.getU16();
    }
    data.killCounter = message.getU32();
    data.thirdDifficulty = message.getU16();
    data.secondUnlock = message.getU16();
    data.lastProgressKillCount = message.getU16();
    data.difficulty = message.getU8();
    data.occurrence = message.getU8();
    data.loot = cyclopedia::readList(message, [&] { return readLoot(message); });
    if (data.currentLevel > 1) {
        data.charmValue = message.getU16();
        data.attackMode = message.getU8();
        message.getU8();
        data.maxHealth = message.getU32();
        data.experience = message.getU32();
        data.speed = message.getU16();
        data.armor = message.getU16();
        data.mitigation = message.getDouble();
    }
    if (data.currentLevel > 2) {
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint8_t element = message.getU8();
            data.combat[element] = message.getU16();
        }
        if (message.getU16() != 0)
            data.location = message.getString();
    }
    if (!cyclopedia::since(1410) && data.currentLevel > 3) {
        if (message.getU8() != 0) {
            message.getU8();
            message.getU32();
        } else {
            message.getU8();
        }
    }
    g_game.processBestiaryMonsterData(data);
}

void ProtocolGame::parseBestiaryCharmsData(InputMessage& message)
{
    const bool modern = cyclopedia::since(1410);
    BestiaryCharmsData data;
    if (modern)
        data.resetAllCharmsCost = message.getU64();
    else
        data.points = message.getU32();
    data.charms = cyclopedia::readList(message, [&] { return readCharm(message); });
    const uint8_t slots = message.getU8();
    if (modern)
        data.availableCharmSlots = slots;
    data.finishedMonsters = cyclopedia::readList<uint16_t>(message, [&] { return modern ? static_cast<uint16_t>(message.getU32()) : message.getU16(); });
    g_game.processBestiaryCharmsData(data);
}
