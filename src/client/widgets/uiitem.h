#pragma once

#include <string_view>

#include <cstdint>
#include <string>

#include <client/game/declarations.h>
#include <client/widgets/uithingwidget.h>

// One item in the interface (slots, loot, offers): drawn scaled into the
// padding rectangle with its count, remaining time and charges over it.
// Scripts hear "onItemChange" whenever the item or its count is set.
class UIItem : public UIThingWidget
{
public:
    // "999", "1,234", "12K".
    static std::string countText(int32_t count);
    // "45s", "2m05", "1h02m".
    static std::string durationText(uint32_t seconds);

    UIItem();

    void drawSelf(DrawPoolType type) override;
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    void setItemId(int32_t id);
    void setItemCount(int32_t count);
    void setItemSubType(int32_t subType) { setItemCount(subType); }
    void setItemVisible(bool visible) { m_itemVisible = visible; }
    void setItem(const ItemPtr& item);
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void setShowCount(bool show) { m_showCount = show; }
    void setShowDuration(bool show);
    void setShowCharges(bool show);
    void setDisplayCount(int32_t count) { m_displayCount = count; }
    void clearItem() { setItemId(0); }
    void setFlipDirection(uint8_t direction);

    int32_t getItemId() const;
    int32_t getItemCount() const;
    int32_t getItemSubType() const;
    int32_t getItemCountOrSubType() const;
    const ItemPtr& getItem() const { return m_item; }
    bool isVirtual() const { return m_virtual; }
    bool isItemVisible() const { return m_itemVisible; }
    uint8_t getFlipDirection() const { return m_flipDirection; }

protected:
    Thing* shownThing() const override;

private:
    void drawTexts();
    // The count drawn over the item, 0 when none is.
    int32_t shownCount() const;

    ItemPtr m_item;
    int32_t m_itemId{ 0 };
    bool m_virtual{ false };
    bool m_itemVisible{ true };
    bool m_showCount{ true };
    bool m_showDuration{ false };
    bool m_showCharges{ false };
    int32_t m_displayCount{ 0 };
    uint8_t m_flipDirection{ 0 };
};
