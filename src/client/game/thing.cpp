#include "thing.h"

#include <algorithm>
#include <cstdlib>

#include <client/base/gamefeatures.h>
#include <client/game/mapinterface.h>
#include <client/game/sessioninterface.h>
#include <framework/core/clock.h>
#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/shadermanager.h>
#include <framework/stdext/floatcast.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>

Thing::Thing()
{
    g_stats.addThing();
}

Thing::~Thing()
{
    g_stats.removeThing();
}

void Thing::draw(const Point&, bool, LightView*) {}

void Thing::drawLight(const Point&, LightView*) {}

void Thing::setId(uint32_t) {}

void Thing::setPosition(const Position& position)
{
    if (m_position == position)
        return;
    const Position oldPosition = m_position;
    m_position = position;
    onPositionChange(position, oldPosition);
}

void Thing::onPositionChange(const Position&, const Position&) {}

Point Thing::getDisplacement() const
{
    const ThingType* type = getThingType();
    return type ? type->getDisplacement() : Point();
}

int Thing::getDisplacementX() const { return typeValue(&ThingType::getDisplacementX); }

int Thing::getDisplacementY() const { return typeValue(&ThingType::getDisplacementY); }

int Thing::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int animationPhase)
{
    ThingType* type = getThingType();
    return type ? type->getExactSize(layer, xPattern, yPattern, zPattern, animationPhase) : 0;
}

Light Thing::getLight() const
{
    const ThingType* type = getThingType();
    return type ? type->getLight() : Light();
}

bool Thing::hasLight() const { return typeHas(&ThingType::hasLight); }

bool Thing::isContainer() const { return typeHas(&ThingType::isContainer); }

int Thing::getStackPos()
{
    if (m_position.x == 65535 && isItem())
        return m_position.z;
    if (m_stackPos >= 0)
        return m_stackPos;
    g_logger.traceError("got a thing with invalid stackpos");
    return -1;
}

int Thing::getStackPriority()
{
    if (g_gameFeatures.getClientVersion() <= 800 && isSplash())
        return 0;
    if (isGround())
        return 0;
    if (isGroundBorder())
        return 1;
    if (isOnBottom())
        return 2;
    if (isOnTop())
        return 3;
    if (isCreature())
        return 4;
    return 5;
}

TilePtr Thing::getTile()
{
    return g_mapInterface ? g_mapInterface->getTile(m_position) : nullptr;
}

ContainerPtr Thing::getParentContainer()
{
    if (m_position.x != 65535 || (m_position.y & ContainerSlotFlag) == 0)
        return nullptr;
    return g_sessionInterface ? g_sessionInterface->getContainer(m_position.y & ~ContainerSlotFlag) : nullptr;
}

bool Thing::canDraw(const Color& color) const
{
    const ThingType* type = getThingType();
    return type && canDraw(*type, color);
}

void Thing::setShader(const std::string& name)
{
    m_shaderId = 0;
    if (name.empty())
        return;
    if (const auto shader = g_shaders.getShader(name))
        m_shaderId = shader->getId();
}

PainterShaderProgramPtr Thing::getShader() const
{
    // Most things have none: the manager's lock is not taken for them.
    if (m_shaderId == 0)
        return nullptr;
    return g_shaders.getShaderById(m_shaderId);
}

void Thing::setMarked(const Color& color) { setMark(&Marks::marked, color); }

void Thing::setHighlight(const Color& color) { setMark(&Marks::highlight, color); }

void Thing::setMark(Color Marks::*mark, const Color& color)
{
    // White on a thing without marks changes nothing: none are made.
    if (!m_marks && color.rgba() == Color::white.rgba())
        return;
    if (!m_marks)
        m_marks = std::make_unique<Marks>();
    Color& kept = (*m_marks).*mark;
    if (kept.rgba() != color.rgba())
        kept = color;
}

namespace
{
    // Pulses between 0.1 and 0.6 once a second.
    const Color& pulse(Color& color)
    {
        if (color.rgba() != Color::white.rgba())
            color.setAlpha(static_cast<float>(std::abs(500 - g_clock.millis() % 1000)) / 1000.0f + 0.1f);
        return color;
    }
}

const Color& Thing::getMarkedColor() { return m_marks ? pulse(m_marks->marked) : Color::white; }

const Color& Thing::getHighlightColor() { return m_marks ? pulse(m_marks->highlight) : Color::white; }

void Thing::setScaleFactor(float scale, uint16_t duration)
{
    // A script's scale: past the 16-bit percent it saturates, below 0 or NaN it is 0.
    m_scalePercent = stdext::clampedCast<uint16_t>(scale * 100);
    m_scaleDuration = duration;
    m_scaleStart = dispatcherhooks::millis();
}

float Thing::getScaleFactor() const
{
    if (m_scalePercent == 100)
        return 1.0f;
    const float t = m_scaleDuration == 0 ? 1.0f : static_cast<float>(dispatcherhooks::millis() - m_scaleStart) / m_scaleDuration;
    return std::min<float>(m_scalePercent, t * m_scalePercent) / 100.0f;
}

MarketData Thing::getMarketData() const
{
    const ThingType* type = getThingType();
    return type ? type->getMarketData() : MarketData();
}

std::vector<NPCData> Thing::getNpcSaleData() const
{
    const ThingType* type = getThingType();
    return type ? type->getNpcSaleData() : std::vector<NPCData>();
}

std::vector<uint32_t> Thing::getRestrictVocation() const
{
    const ThingType* type = getThingType();
    return type ? type->getRestrictVocation() : std::vector<uint32_t>();
}

Size Thing::getSize() const
{
    const ThingType* type = getThingType();
    return type ? type->getSize() : Size(-1, -1);
}

bool Thing::isSingleDimension() const { return typeHas(&ThingType::isSingleDimension); }

bool Thing::isTall(bool useRealSize) const
{
    const ThingType* type = getThingType();
    return type && type->isTall(useRealSize);
}

void Thing::copyThingFrom(const Thing& source)
{
    copyAttachmentsFrom(source);
    m_marks = source.m_marks ? std::make_unique<Marks>(*source.m_marks) : nullptr;
    m_scaleStart = source.m_scaleStart;
    m_scaleDuration = source.m_scaleDuration;
    m_scalePercent = source.m_scalePercent;
    m_position = source.m_position;
    m_clientId = source.m_clientId;
    m_stackPos = source.m_stackPos;
    m_patternX = source.m_patternX;
    m_patternY = source.m_patternY;
    m_patternZ = source.m_patternZ;
    m_shaderId = source.m_shaderId;
    m_drawable = source.m_drawable;
    m_animate = source.m_animate;
}
