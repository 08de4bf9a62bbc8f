#include "paperdoll.h"

#include <algorithm>
#include <cmath>

#include <client/base/direction.h>
#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/shadermanager.h>
#include <framework/stdext/logger.h>

PaperdollPtr Paperdoll::clone() const
{
    auto copy = std::make_shared<Paperdoll>();
    copy->m_priority = m_priority;
    copy->m_head = m_head;
    copy->m_body = m_body;
    copy->m_legs = m_legs;
    copy->m_feet = m_feet;
    copy->m_speed = m_speed;
    copy->m_opacity = m_opacity;
    copy->m_id = m_id;
    copy->m_thingId = m_thingId;
    copy->m_addons = m_addons;
    copy->m_secondTimer = m_secondTimer;
    copy->m_onlyAddon = m_onlyAddon;
    copy->m_canDrawOnUI = m_canDrawOnUI;
    copy->m_useMountPattern = m_useMountPattern;
    copy->m_showOnMount = m_showOnMount;
    copy->m_thingTypeResolved = m_thingTypeResolved;
    copy->m_sizeFactor = m_sizeFactor;
    copy->m_animationTimer = m_animationTimer;
    copy->m_direction = m_direction;
    copy->m_directions = m_directions;
    copy->m_mountDirections = m_mountDirections;
    copy->m_shader = m_shader;

    // A field table of the clone's own: each object releases only its reference.
    copy->copyScriptStateFrom(*this);
    return copy;
}

uint8_t Paperdoll::toPercent(float factor)
{
    // Out-of-range factors saturate: the percentages are 8-bit.
    if (!(factor > 0.0f))
        return 0;
    return static_cast<uint8_t>(std::min(factor * 100.0f, 255.0f));
}

void Paperdoll::setSizeFactor(float factor)
{
    if (std::isnan(factor))
        return;
    m_sizeFactor = std::clamp(factor, MinSizeFactor, MaxSizeFactor);
}

uint8_t Paperdoll::reduceDirection(uint8_t direction)
{
    switch (direction) {
        case Bsq::NorthEast:
        case Bsq::SouthEast:
            return Bsq::East;
        case Bsq::SouthWest:
        case Bsq::NorthWest:
            return Bsq::West;
        default:
            // Anything past the eight directions faces South, the creatures' default.
            return direction < DirectionCount ? direction : static_cast<uint8_t>(Bsq::South);
    }
}

bool Paperdoll::checkDirection(uint8_t direction)
{
    if (direction < DirectionCount)
        return true;
    g_logger.error("Paperdoll: invalid direction {}, expected 0 to 3.", direction);
    return false;
}

void Paperdoll::setOnTop(bool onTop)
{
    for (auto* table : { &m_directions, &m_mountDirections })
        for (auto& entry : *table)
            entry.onTop = onTop;
}

void Paperdoll::setTableOffset(DirectionTable& table, int16_t x, int16_t y)
{
    for (auto& entry : table)
        entry.offset = Point(x, y);
}

void Paperdoll::setEntry(DirectionTable& table, uint8_t direction, int8_t x, int8_t y, bool onTop)
{
    if (checkDirection(direction))
        table[direction] = { onTop, Point(x, y) };
}

void Paperdoll::setEntryOnTop(DirectionTable& table, uint8_t direction, bool onTop)
{
    if (checkDirection(direction))
        table[direction].onTop = onTop;
}

const Paperdoll::DirectionEntry& Paperdoll::getEntry(uint8_t direction, bool mounted) const
{
    return (mounted ? m_mountDirections : m_directions)[reduceDirection(direction)];
}

void Paperdoll::setShader(const std::string& name) { m_shader = g_shaders.getShader(name); }

void Paperdoll::reset()
{
    m_onlyAddon = false;
    m_canDrawOnUI = true;
    m_addons = 0;
    m_sizeFactor = 1.0f;
    m_directions.fill({});
    m_mountDirections.fill({});
}

void Paperdoll::setColorByOutfit(const Outfit& outfit)
{
    m_head = outfit.getHead();
    m_body = outfit.getBody();
    m_legs = outfit.getLegs();
    m_feet = outfit.getFeet();
}

ThingType* Paperdoll::getThingType() const
{
    if (!m_thingTypeResolved || !g_things.isValidDatId(m_thingId, ThingCategoryCreature))
        return nullptr;
    return g_things.rawGetThingType(m_thingId, ThingCategoryCreature);
}

uint16_t Paperdoll::getCurrentAnimationPhase()
{
    ThingType* const type = getThingType();
    if (!type)
        return 0;
    const float speed = m_speed / 100.0f;
    Animator* animator = type->getIdleAnimator();
    if (!animator && type->isAnimateAlways())
        animator = type->getAnimator();
    if (animator)
        return animator->getPhaseAt(m_animationTimer, speed);

    const uint16_t phases = type->getAnimationPhases();
    if (type->getCategory() == ThingCategoryCreature && type->isAnimateAlways() && phases > 0 && speed > 0.0f) {
        const auto ticks = std::max<int64_t>(1, std::llround(1000.0 / phases / speed));
        return static_cast<uint16_t>((g_clock.millis() % (phases * ticks)) / ticks);
    }
    return 0;
}

void Paperdoll::draw(const Point& dest, uint16_t animationPhase, bool mounted, bool onTop, bool drawThings, const Color& color, LightView* lightView)
{
    ThingType* const type = getThingType();
    if (!type || (mounted && !m_showOnMount))
        return;
    const DirectionEntry& entry = getEntry(m_direction, mounted);
    if (entry.onTop != onTop)
        return;
    const int zPattern = m_useMountPattern && mounted ? 1 : 0;
    if (!m_canDrawOnUI && DrawPoolManager::getCurrentType() == DrawPoolType::FOREGROUND)
        return;

    DrawPool* pool = g_atlas.getCurrentPool();
    if (m_shader)
        pool->setShaderProgram(m_shader, true);
    if (m_opacity < 100)
        pool->setOpacity(m_opacity / 100.0f, true);
    const float scale = pool->getScaleFactor();
    const Point point = dest - Point(static_cast<int>(entry.offset.x * scale), static_cast<int>(entry.offset.y * scale));
    const int phase = animationPhase != 0 ? animationPhase : getCurrentAnimationPhase();
    pool->setScaleFactorValue(m_sizeFactor);

    if (!drawThings) {
        type->draw(point, 0, m_direction, 0, 0, phase, color, false, lightView);
        pool->setScaleFactorValue(scale);
        return;
    }
    if (!m_onlyAddon)
        type->draw(point, 0, m_direction, 0, 0, phase, color, true, lightView);
    const bool masks = type->getLayers() > 1;
    for (int y = 0; y < type->getNumPatternY(); ++y) {
        if (y == 0 ? m_onlyAddon : !(m_addons & (1u << (y - 1))))
            continue;
        if (m_shader)
            pool->setShaderProgram(m_shader, true);
        type->draw(point, 0, m_direction, y, zPattern, phase, color);
        if (!masks)
            continue;
        pool->setCompositionMode(Painter::CompositionMode_Multiply);
        type->draw(point, 4, m_direction, y, zPattern, phase, Outfit::getOutfitColor(m_head));
        type->draw(point, 1, m_direction, y, zPattern, phase, Outfit::getOutfitColor(m_body));
        type->draw(point, 2, m_direction, y, zPattern, phase, Outfit::getOutfitColor(m_legs));
        type->draw(point, 3, m_direction, y, zPattern, phase, Outfit::getOutfitColor(m_feet));
        pool->setCompositionMode(Painter::CompositionMode_Normal);
    }
    pool->setScaleFactorValue(scale);
}

void Paperdoll::drawLight(const Point& dest, bool mounted, LightView* lightView)
{
    if (lightView)
        draw(dest, 0, mounted, getEntry(m_direction, mounted).onTop, false, Color::white, lightView);
}
