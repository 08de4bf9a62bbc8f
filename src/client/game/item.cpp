#include "item.h"

#include <algorithm>
#include <array>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/painter.h>
#include <framework/stdext/recyclingallocator.h>

#include "attachedeffect.h"
#include "mapinterface.h"

namespace
{
    // The sprite colours of the fluid kinds, with GameNewFluids.
    constexpr std::array<uint8_t, 21> FluidColors = { 0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 3, 3, 8, 10, 9 };

    // Tile flags set by a hook on the wall the tile holds.
    constexpr uint32_t TileHookEast = 1u << 15;
    constexpr uint32_t TileHookSouth = 1u << 16;

    // Most types have one pattern on an axis: that needs no division.
    int positiveModulo(int32_t value, int divisor)
    {
        if (divisor <= 1)
            return 0;
        const int rest = value % divisor;
        return rest < 0 ? rest + divisor : rest;
    }
}

ItemPtr Item::create(uint16_t id)
{
    // A map description makes and frees thousands at a time: their blocks are reused.
    auto item = std::allocate_shared<Item>(stdext::RecyclingAllocator<Item>());
    item->setId(id);
    return item;
}

// Defined here, not defaulted where declared: a class whose constructor is
// the compiler's own is cleared whole before its members are set when it is
// made as create makes it, which on a map description is thousands of items.
Item::Item() = default;

ItemPtr Item::clone()
{
    auto copy = std::allocate_shared<Item>(stdext::RecyclingAllocator<Item>());
    copy->copyScriptStateFrom(*this);
    copy->copyThingFrom(*this);
    copy->m_countOrSubType = m_countOrSubType;
    copy->m_containerValue = m_containerValue;
    copy->m_durationSeconds = m_durationSeconds;
    copy->m_durationEnd = m_durationEnd;
    copy->m_durationRunning = m_durationRunning;
    copy->m_charges = m_charges;
    copy->m_tier = m_tier;
    copy->m_phase = m_phase;
    copy->m_color = m_color;
    copy->m_lastPhaseTick = m_lastPhaseTick;
    copy->m_async = m_async;
    copy->m_tooltip = m_tooltip;
    return copy;
}

void Item::setId(uint32_t id)
{
    const size_t count = g_things.getThingTypes(ThingCategoryItem).size();
    // Compared without adding to the id, which wraps round for the largest one.
    const uint16_t before = m_clientId;
    m_clientId = id >= 1 && id < count ? static_cast<uint16_t>(id) : 0;
    // A tile answers some questions (its ground, its speed) from its items' types.
    if (m_clientId != before && m_stackPos >= 0 && g_mapInterface)
        g_mapInterface->onThingTypeChanged(m_position);
}

void Item::setCount(uint16_t count)
{
    m_countOrSubType = count;
    updatePatterns();
}

uint16_t Item::getSubType() const
{
    if (isSplash() || isFluidContainer())
        return m_countOrSubType;
    return g_gameFeatures.getClientVersion() <= 862 ? 1 : 0;
}

void Item::setColor(const Color& color)
{
    if (m_color.rgba() != color.rgba())
        m_color = color;
}

void Item::onPositionChange(const Position&, const Position&)
{
    updatePatterns();
}

void Item::updatePatterns()
{
    if (const ThingType* type = getThingType())
        updatePatterns(*type);
    else
        m_patternX = m_patternY = m_patternZ = 0;
}

void Item::choosePatterns(const ThingType& type)
{
    const int nx = type.getNumPatternX();
    const int ny = type.getNumPatternY();
    const int nz = type.getNumPatternZ();

    if (type.isStackable() && nx == 4 && ny == 2) {
        const uint16_t count = m_countOrSubType;
        if (count == 0)
            return;
        if (count < 5) {
            m_patternX = static_cast<uint8_t>(count - 1);
            return;
        }
        m_patternY = 1;
        m_patternX = count < 10 ? 0 : count < 25 ? 1 : count < 50 ? 2 : 3;
        return;
    }

    if (type.isHangable()) {
        // Without a tile there are no flags, and the patterns stay 0.
        const uint32_t flags = g_mapInterface ? g_mapInterface->getTileFlags(m_position) : 0;
        if (flags & TileHookSouth)
            m_patternX = nx >= 2 ? 1 : 0;
        else if (flags & TileHookEast)
            m_patternX = nx >= 3 ? 2 : 0;
        return;
    }

    if (type.isSplash() || type.isFluidContainer()) {
        uint16_t color = m_countOrSubType;
        if (g_gameFeatures.getFeature(Bsq::GameNewFluids))
            color = color < FluidColors.size() ? FluidColors[color] : 0;
        // A type without patterns on an axis keeps that pattern at 0.
        m_patternX = static_cast<uint8_t>((color % 4) % std::max(nx, 1));
        m_patternY = static_cast<uint8_t>((color / 4) % std::max(ny, 1));
        return;
    }

    m_patternX = static_cast<uint8_t>(positiveModulo(m_position.x, std::max(nx, 1)));
    m_patternY = static_cast<uint8_t>(positiveModulo(m_position.y, std::max(ny, 1)));
    m_patternZ = static_cast<uint8_t>(m_position.z % std::max(nz, 1));
}

uint16_t Item::getCurrentAnimationPhase() { return getCurrentAnimationPhase(getThingType()); }

uint16_t Item::getCurrentAnimationPhase(ThingType* type)
{
    if (!type || type->getAnimationPhases() <= 1 || !m_animate)
        return 0;
    if (Animator* idle = type->getIdleAnimator())
        return idle->getPhase();
    const int64_t phases = type->getAnimationPhases();
    const int64_t ticks = std::max<int64_t>(g_gameConfig.getItemTicksPerFrame(), 1);
    const int64_t now = g_clock.millis();
    if (m_async)
        return static_cast<uint16_t>((now % (phases * ticks)) / ticks);
    if (now - m_lastPhaseTick >= ticks) {
        m_phase = static_cast<uint8_t>((m_phase + 1) % phases);
        m_lastPhaseTick = now;
    }
    return m_phase;
}

int Item::getExactSize(int layer, int, int, int, int)
{
    ThingType* type = getThingType();
    if (!type)
        return 0;
    return type->getExactSize(layer, m_patternX, m_patternY, m_patternZ, getCurrentAnimationPhase());
}

void Item::draw(const Point& dest, bool drawThings, LightView* lightView)
{
    ThingType* type = getThingType();
    if (!type || !canDraw(*type, m_color) || isOwnerHidden())
        return;
    // Most types have one phase: that needs no call.
    const uint16_t phase = type->getAnimationPhases() > 1 ? getCurrentAnimationPhase(type) : 0;

    // Most items carry no effect: that needs no walk.
    const bool effectsOnTop = hasAttachedEffects() && drawAttachedEffect(dest, dest, lightView, false);
    // Most items have no shader: nothing to set on the pool, nor to take off.
    const bool shaded = hasShader();
    if (shaded) {
        if (const auto shader = getShader())
            g_atlas.setShaderProgram(shader, true);
    }
    type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, m_color, drawThings, lightView);
    if (shaded)
        g_atlas.resetShaderProgram();
    // An effect whose loops ran out under the item was detached by the first pass.
    if (effectsOnTop)
        drawAttachedEffect(dest, dest, lightView, true);
    if (hasData())
        drawAttachedParticlesEffect(dest);

    // The marked or highlighted pass: the sprite's silhouette in one colour.
    if (!isMarked() && !isHighlighted())
        return;
    const Color& color = isMarked() ? getMarkedColor() : getHighlightColor();
    if (DrawPool* pool = g_atlas.getCurrentPool(); pool && g_painter)
        pool->setShaderProgram(g_painter->getReplaceColorProgram(), true);
    type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, color, drawThings, nullptr);
    g_atlas.resetShaderProgram();
}

bool Item::drawSolidWithin(const Rect& bounds, const Point& origin)
{
    ThingType* type = getThingType();
    // Attachments, a shader, a mark or a translucent colour each draw more than the one opaque picture.
    if (!type || !canDraw(*type, m_color) || isOwnerHidden() || m_color.a() < 1.0f || hasShader() || isMarked() || isHighlighted() ||
        hasAttachedEffects() ||
        (hasData() && !getAttachedParticles().empty()))
        return false;
    const uint16_t phase = type->getAnimationPhases() > 1 ? getCurrentAnimationPhase(type) : 0;
    return type->drawSolidWithin(bounds, origin + type->getDisplacement(), 0, m_patternX, m_patternY, m_patternZ, phase, m_color);
}

void Item::drawLight(const Point& dest, LightView* lightView)
{
    if (!lightView)
        return;
    ThingType* type = getThingType();
    if (!type)
        return;
    // The light pass goes over every item in view; placing one that gives
    // no light finds nothing.
    if (type->hasLight())
        type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, 0, Color::white, false, lightView);
    drawAttachedLightEffect(dest, lightView);
}

void Item::setDurationTime(uint32_t seconds)
{
    m_durationSeconds = seconds;
    if (m_durationRunning)
        m_durationEnd = g_clock.millis() + static_cast<int64_t>(seconds) * 1000;
}

void Item::setDurationRunning(bool running)
{
    if (running == m_durationRunning)
        return;
    m_durationRunning = running;
    const int64_t now = g_clock.millis();
    if (running) {
        m_durationEnd = now + static_cast<int64_t>(m_durationSeconds) * 1000;
        return;
    }
    m_durationSeconds = static_cast<uint32_t>(std::max<int64_t>((m_durationEnd - now + 999) / 1000, 0));
    m_durationEnd = 0;
}

uint32_t Item::getDurationTime() const
{
    if (!m_durationRunning)
        return m_durationSeconds;
    const int64_t left = m_durationEnd - g_clock.millis();
    return left > 0 ? static_cast<uint32_t>(left / 1000) : 0;
}
