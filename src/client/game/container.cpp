#include "container.h"

#include <algorithm>

#include <client/game/item.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>

Container::Container(uint8_t id, uint8_t capacity, const std::string& name, const ItemPtr& containerItem, bool hasParent, bool isUnlocked,
                     bool hasPages, uint16_t size, uint16_t firstIndex) :
    m_id(id),
    m_capacity(capacity),
    m_containerItem(containerItem),
    m_name(name),
    m_hasParent(hasParent),
    m_unlocked(isUnlocked),
    m_hasPages(hasPages),
    m_size(size),
    m_firstIndex(firstIndex)
{
}

ItemPtr Container::getItem(int index) const
{
    if (index < 0 || index >= getItemsCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

Position Container::getSlotPosition(int index) const
{
    return { 65535, Thing::ContainerSlotFlag | m_id, static_cast<uint8_t>(index) };
}

void Container::onOpen(const ContainerPtr& previousContainer)
{
    callLuaField("onOpen", previousContainer);
}

void Container::onClose()
{
    m_closed = true;
    callLuaField("onClose");
}

void Container::onAddItems(const std::vector<ItemPtr>& items)
{
    for (const auto& item : items) {
        if (item)
            m_items.emplace_back(item);
    }
    updateItemsPositions();
}

void Container::onAddItem(const ItemPtr& item, int slot)
{
    if (!item)
        return;
    const int index = slot - m_firstIndex;
    if (m_hasPages && index >= m_capacity) {
        ++m_size;
        callLuaField("onSizeChange", m_size);
        return;
    }
    // The insertion needs a place within the visible list.
    if (index < 0 || index > getItemsCount()) {
        g_logger.traceError("slot not found");
        return;
    }
    if (!m_items.empty() && getItemsCount() >= m_capacity) {
        // The page is full: its last item leaves it first, with its events.
        onRemoveItem(m_firstIndex + getItemsCount() - 1, nullptr);
        ++m_size;
    }
    insertItem(item, std::min(index, getItemsCount()));
}

void Container::insertItem(const ItemPtr& item, int index)
{
    m_items.insert(m_items.begin() + index, item);
    ++m_size;
    updateItemsPositions();
    callLuaField("onSizeChange", m_size);
    callLuaField("onAddItem", index, item);
}

void Container::onUpdateItem(int slot, const ItemPtr& item)
{
    if (!item)
        return;
    const int index = slot - m_firstIndex;
    if (index < 0 || index >= getItemsCount()) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr oldItem = m_items[static_cast<size_t>(index)];
    m_items[static_cast<size_t>(index)] = item;
    item->setPosition(getSlotPosition(index));
    callLuaField("onUpdateItem", index, item, oldItem);
}

void Container::onRemoveItem(int slot, const ItemPtr& lastItem)
{
    const int index = slot - m_firstIndex;
    if (m_hasPages && index >= getItemsCount()) {
        shrink();
        callLuaField("onSizeChange", m_size);
        return;
    }
    if (index < 0 || index >= getItemsCount()) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr removed = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    if (lastItem) {
        // The item from the next page closes the gap at the end of the list.
        insertItem(lastItem, std::clamp(m_capacity - 1, 0, getItemsCount()));
        shrink();
    }
    shrink();
    updateItemsPositions();
    callLuaField("onSizeChange", m_size);
    callLuaField("onRemoveItem", index, removed);
}

ItemPtr Container::findItemById(uint32_t id, int subType, uint8_t tier) const
{
    for (const auto& item : m_items) {
        if (item->getId() == id && (subType == -1 || item->getSubType() == subType) && item->getTier() == tier)
            return item;
    }
    return nullptr;
}

void Container::shrink()
{
    // A server that removes more than it added leaves the size at 0.
    if (m_size > 0)
        --m_size;
}

void Container::updateItemsPositions()
{
    for (int i = 0; i < getItemsCount(); ++i)
        m_items[static_cast<size_t>(i)]->setPosition(getSlotPosition(i));
}
