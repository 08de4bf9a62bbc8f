#include "protocolgame.h"

#include <client/game/session/game.h>

#include "playerreading.h"

using player::on;

void ProtocolGame::parseOpenContainer(InputMessage& message)
{
    const uint8_t containerId = message.getU8();
    const ItemPtr containerItem = getItem(message, 0);
    const std::string name = message.getString();
    const uint8_t capacity = message.getU8();
    const bool hasParent = message.getU8() != 0;
    if (g_game.getClientVersion() >= 1281)
        message.getU8();

    bool unlocked = true;
    bool hasPages = false;
    uint16_t containerSize = 0;
    uint16_t firstIndex = 0;
    if (on(Bsq::GameContainerPagination)) {
        unlocked = message.getU8() != 0;
        hasPages = message.getU8() != 0;
        containerSize = message.getU16();
        firstIndex = message.getU16();
    }

    // Grown as the items arrive: the count alone reserves nothing.
    std::vector<ItemPtr> items;
    for (uint8_t count = message.getU8(); count > 0; --count)
        items.push_back(getItem(message, 0));

    if (on(Bsq::GameContainerFilter)) {
        message.getU8();
        for (uint8_t count = message.getU8(); count > 0; --count) {
            message.getU8();
            message.getString();
        }
    }
    if (g_game.getClientVersion() >= 1340) {
        message.getU8();
        message.getU8();
    }

    g_game.processOpenContainer(containerId, containerItem, name, capacity, hasParent, items, unlocked, hasPages, containerSize, firstIndex);
}

void ProtocolGame::parseCloseContainer(InputMessage& message) { g_game.processCloseContainer(message.getU8()); }

void ProtocolGame::parseContainerAddItem(InputMessage& message)
{
    const uint8_t containerId = message.getU8();
    const uint16_t slot = on(Bsq::GameContainerPagination) ? message.getU16() : 0;
    const ItemPtr item = getItem(message, 0);
    g_game.processContainerAddItem(containerId, item, slot);
}

void ProtocolGame::parseContainerUpdateItem(InputMessage& message)
{
    const uint8_t containerId = message.getU8();
    const uint16_t slot = on(Bsq::GameContainerPagination) ? message.getU16() : message.getU8();
    const ItemPtr item = getItem(message, 0);
    g_game.processContainerUpdateItem(containerId, slot, item);
}

void ProtocolGame::parseContainerRemoveItem(InputMessage& message)
{
    const uint8_t containerId = message.getU8();
    uint16_t slot = 0;
    ItemPtr lastItem;
    if (on(Bsq::GameContainerPagination)) {
        slot = message.getU16();
        // The item that moves up into view, when the container holds more than it shows.
        if (const uint16_t itemId = message.getU16(); itemId != 0)
            lastItem = getItem(message, itemId);
    } else {
        slot = message.getU8();
    }
    g_game.processContainerRemoveItem(containerId, slot, lastItem);
}

void ProtocolGame::parseAddInventoryItem(InputMessage& message)
{
    const uint8_t slot = message.getU8();
    const ItemPtr item = getItem(message, 0);
    g_game.processInventoryChange(slot, item);
}

void ProtocolGame::parseRemoveInventoryItem(InputMessage& message) { g_game.processInventoryChange(message.getU8(), nullptr); }
