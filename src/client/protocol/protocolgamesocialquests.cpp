#include "protocolgame.h"

#include <limits>

#include <client/game/item.h>
#include <client/game/session/game.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "worldreading.h"

namespace
{
    constexpr uint16_t MaxInventoryEntries = 10000;

    // From protocol 1500 an item count takes one, two or four bytes.
    uint32_t readCompactCount(InputMessage& message)
    {
        const uint8_t first = message.getU8();
        if (first < 64)
            return first;
        if (first < 128)
            return static_cast<uint32_t>(first - 64) * 256 + message.getU8();
        const uint32_t high = message.getU8();
        const uint32_t middle = message.getU8();
        return high * 65536 + middle * 256 + message.getU8();
    }

    // A tier counts only for an item type that has upgrade classes.
    uint8_t knownTier(uint16_t itemId, uint8_t tier)
    {
        if (!g_things.isValidDatId(itemId, ThingCategoryItem))
            return 0;
        const ThingType* type = g_things.rawGetThingType(itemId, ThingCategoryItem);
        return type && type->getClassification() != 0 ? tier : 0;
    }
}

void ProtocolGame::parseQuestTracker(InputMessage& message)
{
    const bool wide = g_game.getClientVersion() >= 1410;
    switch (message.getU8()) {
        case 1: {
            const uint8_t value = message.getU8();
            std::vector<Game::QuestTrackerEntry> entries;
            for (uint8_t count = message.getU8(); count > 0; --count) {
                const uint16_t first = message.getU16();
                const uint16_t second = wide ? message.getU16() : 0;
                std::string a = message.getString();
                std::string b = message.getString();
                std::string c = message.getString();
                entries.emplace_back(second, first, std::move(a), std::move(b), std::move(c));
            }
            g_game.processQuestTracker(value, entries);
            break;
        }
        case 0: {
            const uint16_t first = wide ? message.getU16() : 0;
            const uint16_t second = message.getU16();
            const std::string a = wide ? message.getString() : std::string();
            const std::string b = message.getString();
            const std::string c = message.getString();
            g_game.processUpdateQuestTracker(first, second, a, b, c);
            break;
        }
        default: break;
    }
}

void ProtocolGame::parseKillTracker(InputMessage& message)
{
    const std::string name = message.getString();
    const Outfit outfit = getOutfit(message, false);
    std::vector<ItemPtr> items;
    for (uint8_t count = message.getU8(); count > 0; --count)
        items.push_back(getItem(message, 0));
    g_game.processKillTracker(name, outfit, items);
}

void ProtocolGame::parseTutorialHint(InputMessage& message) { g_game.processTutorialHint(message.getU8()); }

void ProtocolGame::parseAutomapFlag(InputMessage& message)
{
    if (g_game.getClientVersion() >= 1200) {
        if (const uint8_t subtype = message.getU8(); subtype != 0)
            throw stdext::exception(fmt::format("ProtocolGame::parseAutomapFlag: unhandled cyclopedia map data subtype {}", subtype));
    }
    const Position position = getPosition(message);
    const uint8_t icon = message.getU8();
    const std::string description = message.getString();
    const bool remove = world::on(Bsq::GameMinimapRemove) && message.getU8() != 0;
    if (remove)
        g_game.processRemoveAutomapFlag(position, icon, description);
    else
        g_game.processAddAutomapFlag(position, icon, description);
}

void ProtocolGame::parseQuestLog(InputMessage& message)
{
    std::vector<Game::QuestEntry> quests;
    for (uint16_t count = message.getU16(); count > 0; --count) {
        const uint16_t id = message.getU16();
        std::string name = message.getString();
        quests.emplace_back(id, std::move(name), message.getU8() != 0);
    }
    g_game.processQuestLog(quests);
}

void ProtocolGame::parseQuestLine(InputMessage& message)
{
    const uint16_t questId = message.getU16();
    const bool withIds = g_game.getClientVersion() >= 1200;
    std::vector<Game::QuestMission> missions;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint16_t missionId = withIds ? message.getU16() : 0;
        std::string name = message.getString();
        std::string description = message.getString();
        missions.emplace_back(std::move(name), std::move(description), missionId);
    }
    g_game.processQuestLine(questId, missions);
}

void ProtocolGame::parseItemInfo(InputMessage& message)
{
    std::vector<Game::ItemInfoEntry> entries;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const ItemPtr item = Item::create(message.getU16());
        item->setCountOrSubType(world::on(Bsq::GameCountU16) ? message.getU16() : message.getU8());
        item->updatePatterns();
        entries.emplace_back(item, message.getString());
    }
    g_game.processItemInfo(entries);
}

void ProtocolGame::parsePlayerInventory(InputMessage& message)
{
    const uint16_t entries = message.getU16();
    if (entries > MaxInventoryEntries) {
        g_logger.warning("[game_actionBar][parsePlayerInventory]: inventory size {} exceeds maximum allowed {}", entries, MaxInventoryEntries);
        // The entries' widths vary, so nothing after them can be found: the
        // rest of the frame goes, rather than being read as messages.
        message.skipBytes(static_cast<uint16_t>(message.getUnreadSize()));
        return;
    }
    const bool compact = g_game.getProtocolVersion() >= 1500;
    Game::InventoryCounts counts;
    for (uint16_t i = 0; i < entries; ++i) {
        const uint16_t itemId = message.getU16();
        const uint8_t tier = message.getU8();
        const uint32_t count = compact ? readCompactCount(message) : message.getU16();
        uint32_t& total = counts[{ itemId, knownTier(itemId, tier) }];
        total = count > std::numeric_limits<uint32_t>::max() - total ? std::numeric_limits<uint32_t>::max() : total + count;
    }
    g_game.processPlayerInventory(std::move(counts));
}
