#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <client/base/position.h>
#include <framework/luaengine/luaobject.h>

#include "declarations.h"

// One open container window (a backpack, a depot box, a corpse): the visible
// page of items and the total size, kept up to date from the server's
// messages, with the scripts told of every change on this object.
class Container : public LuaObject
{
public:
    Container(uint8_t id, uint8_t capacity, const std::string& name, const ItemPtr& containerItem, bool hasParent, bool isUnlocked,
              bool hasPages, uint16_t size, uint16_t firstIndex);

    // Nil outside the visible items.
    ItemPtr getItem(int index) const;
    std::vector<ItemPtr> getItems() const { return { m_items.begin(), m_items.end() }; }
    int getItemsCount() const { return static_cast<int>(m_items.size()); }
    // (65535, 64 | id, index): the position of an item at that visible index.
    Position getSlotPosition(int index) const;
    const std::string& getName() const { return m_name; }
    uint8_t getId() const { return m_id; }
    uint8_t getCapacity() const { return m_capacity; }
    const ItemPtr& getContainerItem() const { return m_containerItem; }
    bool hasParent() const { return m_hasParent; }
    bool isClosed() const { return m_closed; }
    bool isUnlocked() const { return m_unlocked; }
    bool hasPages() const { return m_hasPages; }
    uint16_t getSize() const { return m_size; }
    uint16_t getFirstIndex() const { return m_firstIndex; }

    // The game's calls as the server opens, changes and closes the container.
    void onOpen(const ContainerPtr& previousContainer);
    void onClose();
    void onAddItems(const std::vector<ItemPtr>& items);
    void onAddItem(const ItemPtr& item, int slot);
    void onUpdateItem(int slot, const ItemPtr& item);
    void onRemoveItem(int slot, const ItemPtr& lastItem);

    // The first visible item of that id, subtype (-1: any) and tier.
    ItemPtr findItemById(uint32_t id, int subType, uint8_t tier) const;

private:
    void insertItem(const ItemPtr& item, int index);
    // An item that the page does not show counts in the size only.
    void countHiddenItem();
    void shrink();
    void updateItemsPositions();

    uint8_t m_id;
    uint8_t m_capacity;
    ItemPtr m_containerItem;
    std::string m_name;
    bool m_hasParent;
    bool m_closed{ false };
    bool m_unlocked;
    bool m_hasPages;
    uint16_t m_size;
    uint16_t m_firstIndex;
    std::deque<ItemPtr> m_items;
};
