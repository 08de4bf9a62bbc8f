#include "uiitem.h"
#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include <client/base/gameconfig.h>
#include <client/game/item.h>
#include <client/things/thingtype.h>
#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uievents.h>
#include <framework/ui/uirepaint.h>

#include "thingframe.h"

namespace
{
    const Color CountColor{ 191, 191, 191, 255 };
}

std::string UIItem::countText(int32_t count)
{
    if (count < 1000)
        return fmt::format("{}", count);
    if (count < 10000)
        return fmt::format("{},{:03d}", count / 1000, count % 1000);
    return fmt::format("{}K", count / 1000);
}

std::string UIItem::durationText(uint32_t seconds)
{
    if (seconds >= 3600)
        return fmt::format("{}h{:02}m", seconds / 3600, (seconds % 3600) / 60);
    if (seconds >= 60)
        return fmt::format("{}m{:02}", seconds / 60, seconds % 60);
    return fmt::format("{}s", seconds);
}

UIItem::UIItem() { setDraggable(true); }

Thing* UIItem::shownThing() const { return m_item.get(); }

bool UIItem::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "always-show-count", "flip-direction", "item-count", "item-id", "item-visible", "virtual" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIItem::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "item-id")
            setItemId(node->value<int32_t>());
        else if (tag == "item-count")
            setItemCount(node->value<int32_t>());
        else if (tag == "item-visible")
            setItemVisible(node->value<bool>());
        else if (tag == "virtual")
            setVirtual(node->value<bool>());
        else if (tag == "always-show-count")
            setShowCount(node->value<bool>());
        else if (tag == "flip-direction")
            setFlipDirection(node->value<uint8_t>());
    }
    UIWidget::onStyleApply(styleName, styleNode);
}

void UIItem::setItemId(int32_t id)
{
    m_itemId = id;
    m_displayCount = 0;
    if (id == 0)
        m_item = nullptr;
    else if (m_item)
        m_item->setId(static_cast<uint32_t>(id));
    else
        m_item = Item::create(static_cast<uint16_t>(id));
    if (m_item)
        m_item->setShader(m_shaderName);
    uievents::notify(*this, "onItemChange");
}

void UIItem::setItemCount(int32_t count)
{
    if (m_item) {
        m_item->setCountOrSubType(static_cast<uint16_t>(count));
        m_item->updatePatterns();
    }
    uievents::notify(*this, "onItemChange");
}

void UIItem::setItem(const ItemPtr& item)
{
    m_item = item;
    m_displayCount = 0;
    if (item)
        m_itemId = static_cast<int32_t>(item->getId());
    uievents::notify(*this, "onItemChange");
}

void UIItem::setShowDuration(bool show)
{
    m_showDuration = show;
    uirepaint::request();
}

void UIItem::setShowCharges(bool show)
{
    m_showCharges = show;
    uirepaint::request();
}

void UIItem::setFlipDirection(uint8_t direction)
{
    m_flipDirection = direction;
    uirepaint::request();
}

int32_t UIItem::getItemId() const { return m_item ? static_cast<int32_t>(m_item->getId()) : 0; }

int32_t UIItem::getItemCount() const { return m_item ? m_item->getCount() : 0; }

int32_t UIItem::getItemSubType() const { return m_item ? m_item->getSubType() : 0; }

int32_t UIItem::getItemCountOrSubType() const { return m_item ? m_item->getCountOrSubType() : 0; }

void UIItem::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    thingframe::drawUnder(*this);

    if (m_itemVisible && m_item) {
        if (m_item->getId() != static_cast<uint32_t>(m_itemId))
            m_item->setId(static_cast<uint32_t>(m_itemId));
        if (m_item->getColor() != getColor())
            m_item->setColor(getColor());
        // An item measures its frame by its own patterns and phase.
        thingframe::draw(*m_item, {}, getPaddingRect(), m_flipDirection);
        drawTexts();
    }

    thingframe::drawOver(*this);
}

int32_t UIItem::shownCount() const
{
    if (!m_showCount)
        return 0;
    if (m_displayCount > 0)
        return m_displayCount;
    // A stackable item shows its count from 2, another its container value
    // from 1. The type is the item's own look-up, inline.
    const ThingType* type = m_item->getThingType();
    if (type && type->isStackable())
        return m_item->getCountOrSubType() >= 2 ? m_item->getCountOrSubType() : 0;
    // A value past the 32-bit signed range is none.
    const auto value = static_cast<int32_t>(m_item->getContainerValue());
    return value >= 1 ? value : 0;
}

void UIItem::drawTexts()
{
    const int32_t count = shownCount();
    const uint32_t seconds = m_showDuration ? m_item->getDurationTime() : 0;
    const uint32_t charges = m_showCharges ? m_item->getCharges() : 0;
    // Most items show none of the three: no font is looked up for them.
    if (count == 0 && seconds == 0 && charges == 0)
        return;
    const BitmapFontPtr& countFont = g_gameConfig.getItemCountFont();
    const BitmapFontPtr& font = countFont ? countFont : getFontPtr();
    if (!font)
        return;

    if (count != 0)
        font->drawText(countText(count), getRect(), CountColor, Fw::AlignBottomRight);
    if (seconds != 0)
        font->drawText(durationText(seconds), getRect(), Color::white, Fw::AlignBottomLeft);
    if (charges != 0)
        font->drawText(fmt::format("{}", charges), getRect().translated(Point(2, 2)), Color::white, Fw::AlignTopLeft);
}
