#pragma once

#include <cstdint>
#include <string>

#include <client/things/thingtypemanager.h>
#include <framework/core/color.h>

#include "declarations.h"
#include "thing.h"

// One game item on a tile, in an inventory slot or in a container: its count
// or fluid, tier, charges and duration clock, the sprite patterns that follow
// from them, its animation phase and its drawing.
class Item final : public Thing
{
public:
    // Patterns are not computed until the count or the position is set.
    static ItemPtr create(uint16_t id);
    // Every member has its value: made with create, an item is not cleared first.
    Item();
    // Every field, the script fields in a table of its own, and the same
    // attached effects and particles; attached widgets stay with the source.
    ItemPtr clone();

    void draw(const Point& dest, bool drawThings = true, LightView* lightView = nullptr) override;
    void drawLight(const Point& dest, LightView* lightView) override;
    bool drawSolidWithin(const Rect& bounds, const Point& origin) override;
    // Ids outside 1 to the item-type count less one are stored as 0.
    void setId(uint32_t id) override;
    void setPosition(const Position& position) override { Thing::setPosition(position); }
    // As setPosition, for a tile that has just looked the item's type up:
    // most types have one pattern on each axis, which needs no more work.
    void setPosition(const Position& position, const ThingType& type)
    {
        if (m_position == position)
            return;
        m_position = position;
        updatePatterns(type);
    }
    // setPosition(position, type) for a type with one pattern on each axis.
    void placeWithOnePattern(const Position& position)
    {
        m_position = position;
        m_patternX = m_patternY = m_patternZ = 0;
    }
    bool isItem() const override { return true; }
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int animationPhase = 0) override;
    void onPositionChange(const Position& newPos, const Position& oldPos) override;
    // Id 0 is no item: it is not looked up (the lookup would log it on every question).
    ThingType* getThingType() const override { return m_clientId == 0 ? nullptr : g_things.rawGetThingType(m_clientId, ThingCategoryItem); }

    bool isValid() const { return getThingType() != nullptr; }

    void setCount(uint16_t count);
    // The count of a stackable item, else 1.
    uint16_t getCount() const { return isStackable() ? m_countOrSubType : 1; }
    // The fluid of a splash or fluid container, else a constant of the client version.
    uint16_t getSubType() const;
    uint16_t getCountOrSubType() const { return m_countOrSubType; }
    void setCountOrSubType(uint16_t value) { m_countOrSubType = value; }

    void setTooltip(const std::string& tooltip) { m_tooltip = tooltip; }
    const std::string& getTooltip() const { return m_tooltip; }
    void setTier(uint8_t tier) { m_tier = tier; }
    uint8_t getTier() const { return m_tier; }
    void setCharges(uint32_t charges) { m_charges = charges; }
    uint32_t getCharges() const { return m_charges; }
    void setContainerValue(uint32_t value) { m_containerValue = value; }
    uint32_t getContainerValue() const { return m_containerValue; }
    void setColor(const Color& color);
    const Color& getColor() const { return m_color; }
    void setAsync(bool async) { m_async = async; }

    // Seconds left; the clock runs while the item is worn.
    void setDurationTime(uint32_t seconds);
    void setDurationRunning(bool running);
    uint32_t getDurationTime() const;
    bool isDurationRunning() const { return m_durationRunning; }

    // Chooses the patterns from the count, the wall hook, the fluid or the position.
    void updatePatterns();
    uint16_t getCurrentAnimationPhase();

private:
    uint16_t getCurrentAnimationPhase(ThingType* type);
    // The patterns for the item's type, inline: most types have one pattern
    // on each axis, which every rule would choose 0 for.
    void updatePatterns(const ThingType& type)
    {
        m_patternX = m_patternY = m_patternZ = 0;
        if (type.getNumPatternX() > 1 || type.getNumPatternY() > 1 || type.getNumPatternZ() > 1) [[unlikely]]
            choosePatterns(type);
    }
    // The patterns of a type with more than one on some axis, the patterns
    // being 0 before.
    void choosePatterns(const ThingType& type);

    Color m_color{ Color::white };
    uint8_t m_phase{ 0 };
    bool m_async{ true };
    uint16_t m_countOrSubType{ 0 };
    int64_t m_lastPhaseTick{ 0 };
    uint32_t m_containerValue{ 0 };
    uint32_t m_durationSeconds{ 0 };
    int64_t m_durationEnd{ 0 };
    bool m_durationRunning{ false };
    uint32_t m_charges{ 0 };
    uint8_t m_tier{ 0 };
    std::string m_tooltip;
};
