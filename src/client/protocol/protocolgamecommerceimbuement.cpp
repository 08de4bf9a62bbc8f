// The imbuement window: the item with its slots and the imbuements that can
// be applied, the scroll form, the opening form and the closing.
#include "protocolgame.h"

#include <client/game/item.h>
#include <client/game/records/imbuementrecords.h>
#include <client/game/session/game.h>

#include "commercereading.h"

namespace
{
    // From this version the window has a type, groups are numbers and the
    // premium flag, success rate and protection cost are no longer sent.
    constexpr uint16_t WindowTypesVersion = 1510;

    enum WindowType : uint8_t
    {
        OpeningWindow = 0,
        ItemWindow = 1,
        ScrollWindow = 2,
    };

    std::string groupName(uint8_t group)
    {
        switch (group) {
            case 0: return "Basic";
            case 1: return "Intricate";
            case 2: return "Powerful";
            default: return "Unknown";
        }
    }

    ItemPtr countedItem(uint16_t itemId, uint16_t count)
    {
        const ItemPtr item = Item::create(itemId);
        item->setCount(count);
        return item;
    }

    // The count is 32-bit: the list grows as its entries are read.
    std::vector<ItemPtr> readNeededItems(InputMessage& message)
    {
        std::vector<ItemPtr> items;
        for (uint32_t count = message.getU32(); count > 0; --count) {
            const uint16_t itemId = message.getU16();
            items.push_back(countedItem(itemId, message.getU16()));
        }
        return items;
    }
}

Imbuement ProtocolGame::getImbuementInfo(InputMessage& message)
{
    const bool numberedGroups = g_game.getClientVersion() >= WindowTypesVersion;
    Imbuement imbuement;
    imbuement.id = message.getU32();
    imbuement.name = message.getString();
    imbuement.description = message.getString();
    if (numberedGroups) {
        imbuement.groupIndex = message.getU8();
        imbuement.group = groupName(imbuement.groupIndex);
    } else {
        imbuement.group = message.getString();
    }
    imbuement.imageId = message.getU16();
    imbuement.duration = message.getU32();
    if (!numberedGroups)
        imbuement.premiumOnly = message.getU8() != 0;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint16_t itemId = message.getU16();
        std::string description = message.getString();
        imbuement.sources.push_back({ countedItem(itemId, message.getU16()), std::move(description) });
    }
    imbuement.cost = message.getU32();
    if (numberedGroups) {
        imbuement.successRate = 100;
        imbuement.protectionCost = 0;
    } else {
        imbuement.successRate = message.getU8();
        imbuement.protectionCost = message.getU32();
    }
    return imbuement;
}

void ProtocolGame::parseImbuementWindow(InputMessage& message)
{
    const bool typed = g_game.getClientVersion() >= WindowTypesVersion;
    const uint8_t windowType = typed ? message.getU8() : static_cast<uint8_t>(ItemWindow);
    switch (windowType) {
        case OpeningWindow: {
            message.getU8();
            const uint16_t itemId = message.getU16();
            const uint32_t value = message.getU32();
            g_game.processOpenImbuementWindow(itemId, value);
            return;
        }
        case ItemWindow: {
            if (typed)
                message.getU8();
            const uint16_t itemId = message.getU16();
            const ThingType* type = commerce::itemType(itemId);
            if (!type && typed)
                throw stdext::exception(fmt::format("ProtocolGame::parseImbuementWindow: unable to resolve thing type for item id {}", itemId));
            const uint8_t tier = commerce::isClassified(type) ? message.getU8() : 0;
            const uint8_t slotCount = message.getU8();
            Game::ImbuementSlots slots;
            for (uint8_t slot = 0; slot < slotCount; ++slot) {
                if (message.getU8() != 1)
                    continue;
                Imbuement imbuement = getImbuementInfo(message);
                const uint32_t first = message.getU32();
                const uint32_t second = message.getU32();
                slots.emplace(slot, std::make_tuple(std::move(imbuement), first, second));
            }
            std::vector<Imbuement> imbuements;
            for (uint16_t count = message.getU16(); count > 0; --count)
                imbuements.push_back(getImbuementInfo(message));
            const auto neededItems = readNeededItems(message);
            g_game.processImbuementItem(itemId, tier, slotCount, slots, imbuements, neededItems);
            return;
        }
        case ScrollWindow: {
            commerce::skip(message, 3);
            std::vector<Imbuement> imbuements;
            for (uint16_t count = message.getU16(); count > 0; --count)
                imbuements.push_back(getImbuementInfo(message));
            const auto neededItems = readNeededItems(message);
            g_game.processImbuementScroll(imbuements, neededItems);
            return;
        }
        default:
            g_logger.warning("ProtocolGame::parseImbuementWindow: unexpected windowType {}", windowType);
            return;
    }
}

void ProtocolGame::parseCloseImbuementWindow(InputMessage&) { g_game.processCloseImbuementWindow(); }
