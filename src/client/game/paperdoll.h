#pragma once

#include <array>
#include <cstdint>

#include <client/base/outfit.h>
#include <framework/core/point.h>
#include <framework/core/timer.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/luaengine/luaobject.h>

#include "declarations.h"

class ThingType;

// An equipment layer that a creature wears over its outfit: a creature look
// drawn with the creature's direction, with its own addons, colours and
// offsets. Templates live in g_paperdolls; creatures keep them by priority.
class Paperdoll : public LuaObject
{
public:
    // What the paperdoll shows in one direction, separately when mounted.
    struct DirectionEntry
    {
        bool onTop = true;
        Point offset;
    };
    static constexpr uint8_t DirectionCount = 4;

    Paperdoll() = default;
    ~Paperdoll() override = default;

    // Every field, the timers as they run; the scripts' fields are shared.
    PaperdollPtr clone() const;

    uint16_t getId() const { return m_id; }
    void setId(uint16_t id) { m_id = id; }
    uint16_t getThingId() const { return m_thingId; }
    void setThingId(uint16_t id) { m_thingId = id; }
    // The look, once resolved (PaperdollManager::getById): the creature type
    // of the thing id as g_things holds it now, since loading thing data
    // again replaces the types; none when the id is past them.
    ThingType* getThingType() const;
    bool isThingTypeResolved() const { return m_thingTypeResolved; }
    void resolveThingType() { m_thingTypeResolved = true; }

    // Factors, kept as whole percents (0 to 255).
    float getSpeed() const { return m_speed / 100.0f; }
    void setSpeed(float factor) { m_speed = toPercent(factor); }
    float getOpacity() const { return m_opacity / 100.0f; }
    void setOpacity(float factor) { m_opacity = toPercent(factor); }
    float getSizeFactor() const { return m_sizeFactor; }
    // Held within [MinSizeFactor, MaxSizeFactor]; a factor that is not a
    // number changes nothing (it would reach the draw's pixel sizes).
    void setSizeFactor(float factor);
    static constexpr float MinSizeFactor = 0.01f;
    static constexpr float MaxSizeFactor = 16.0f;
    uint8_t getPriority() const { return m_priority; }
    void setPriority(uint8_t priority) { m_priority = priority; }

    void setOnTop(bool onTop);
    void setOffset(int16_t x, int16_t y) { setTableOffset(m_directions, x, y); }
    void setMountOffset(int16_t x, int16_t y) { setTableOffset(m_mountDirections, x, y); }
    // A direction past West is refused with an error log.
    void setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop) { setEntry(m_directions, direction, x, y, onTop); }
    void setMountDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop) { setEntry(m_mountDirections, direction, x, y, onTop); }
    void setOnTopByDir(uint8_t direction, bool onTop) { setEntryOnTop(m_directions, direction, onTop); }
    void setMountOnTopByDir(uint8_t direction, bool onTop) { setEntryOnTop(m_mountDirections, direction, onTop); }
    // Directions past West are reduced to the four the tables hold.
    const DirectionEntry& getEntry(uint8_t direction, bool mounted) const;

    void setShader(const std::string& name);
    const PainterShaderProgramPtr& getShader() const { return m_shader; }

    bool canDrawOnUI() const { return m_canDrawOnUI; }
    void setCanDrawOnUI(bool can) { m_canDrawOnUI = can; }
    bool isOnlyAddon() const { return m_onlyAddon; }
    void setOnlyAddon(bool only) { m_onlyAddon = only; }
    bool isUsingMountPattern() const { return m_useMountPattern; }
    void setUseMountPattern(bool use) { m_useMountPattern = use; }
    bool isShownOnMount() const { return m_showOnMount; }
    void setShowOnMount(bool show) { m_showOnMount = show; }

    uint32_t getAddons() const { return m_addons; }
    void setAddons(uint32_t addons) { m_addons = addons; }
    void setAddon(uint32_t addon) { m_addons |= addon; }
    void removeAddon(uint32_t addon) { m_addons &= ~addon; }
    // 1 when every bit of the value is set (scripts receive a number).
    uint32_t hasAddon(uint32_t addon) const { return (m_addons & addon) == addon ? 1 : 0; }

    // Back to drawing the base on top in every direction without offsets;
    // priority, colours, speed, opacity, mount choices and shader stay.
    void reset();

    void setColor(uint8_t color) { m_head = m_body = m_legs = m_feet = color; }
    void setHeadColor(uint8_t color) { m_head = color; }
    void setBodyColor(uint8_t color) { m_body = color; }
    void setLegsColor(uint8_t color) { m_legs = color; }
    void setFeetColor(uint8_t color) { m_feet = color; }
    uint8_t getHeadColor() const { return m_head; }
    uint8_t getBodyColor() const { return m_body; }
    uint8_t getLegsColor() const { return m_legs; }
    uint8_t getFeetColor() const { return m_feet; }
    void setColorByOutfit(const Outfit& outfit);

    // Kept reduced to North, East, South or West.
    uint8_t getDirection() const { return m_direction; }
    void setDirection(uint8_t direction) { m_direction = reduceDirection(direction); }

    uint16_t getCurrentAnimationPhase();
    // The part of this pass (on top of the outfit or under it) into the
    // calling thread's pool; without drawThings only the light.
    void draw(const Point& dest, uint16_t animationPhase, bool mounted, bool onTop, bool drawThings, const Color& color,
              LightView* lightView = nullptr);
    void drawLight(const Point& dest, bool mounted, LightView* lightView);

    static uint8_t reduceDirection(uint8_t direction);

private:
    using DirectionTable = std::array<DirectionEntry, DirectionCount>;

    static uint8_t toPercent(float factor);
    static void setTableOffset(DirectionTable& table, int16_t x, int16_t y);
    static void setEntry(DirectionTable& table, uint8_t direction, int8_t x, int8_t y, bool onTop);
    static void setEntryOnTop(DirectionTable& table, uint8_t direction, bool onTop);
    static bool checkDirection(uint8_t direction);

    uint8_t m_priority{ 1 };
    uint8_t m_head{ 0 };
    uint8_t m_body{ 0 };
    uint8_t m_legs{ 0 };
    uint8_t m_feet{ 0 };
    uint8_t m_speed{ 100 };
    uint8_t m_opacity{ 100 };
    uint16_t m_id{ 0 };
    uint16_t m_thingId{ 0 };
    uint32_t m_addons{ 0 };
    // Copied by a clone; nothing reads it yet.
    Timer m_secondTimer;
    bool m_onlyAddon{ false };
    bool m_canDrawOnUI{ true };
    bool m_useMountPattern{ false };
    bool m_showOnMount{ true };
    bool m_thingTypeResolved{ false };
    float m_sizeFactor{ 1.0f };
    Timer m_animationTimer;
    uint8_t m_direction{ 0 };
    DirectionTable m_directions{};
    DirectionTable m_mountDirections{};
    PainterShaderProgramPtr m_shader;
};
