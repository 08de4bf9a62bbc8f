#include "missile.h"

#include <algorithm>
#include <cmath>

#include <client/base/gameconfig.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>

#include "mapinterface.h"
#include "sessioninterface.h"

ThingType* Missile::getThingType() const
{
    return g_things.rawGetThingType(m_clientId, ThingCategoryMissile);
}

void Missile::setId(uint32_t id)
{
    if (id == 0 || id >= g_things.getThingTypes(ThingCategoryMissile).size())
        id = 0;
    m_clientId = static_cast<uint16_t>(id);
}

void Missile::setDirection(Bsq::Direction direction)
{
    m_direction = direction;
    // Columns west to east, rows north to south; an invalid direction takes the centre.
    switch (direction) {
        case Bsq::NorthWest: m_patternX = 0; m_patternY = 0; break;
        case Bsq::North: m_patternX = 1; m_patternY = 0; break;
        case Bsq::NorthEast: m_patternX = 2; m_patternY = 0; break;
        case Bsq::West: m_patternX = 0; m_patternY = 1; break;
        case Bsq::East: m_patternX = 2; m_patternY = 1; break;
        case Bsq::SouthWest: m_patternX = 0; m_patternY = 2; break;
        case Bsq::South: m_patternX = 1; m_patternY = 2; break;
        case Bsq::SouthEast: m_patternX = 2; m_patternY = 2; break;
        default: m_patternX = 1; m_patternY = 1; break;
    }
}

void Missile::setPath(const Position& from, const Position& to)
{
    // Stored as it stands: a missile reports no position change.
    m_position = from;

    const int64_t dx = int64_t{ to.x } - from.x;
    const int64_t dy = int64_t{ to.y } - from.y;
    const int64_t squared = dx * dx + dy * dy;
    const float length = std::sqrt(static_cast<float>(squared));
    if (length == 0) {
        scheduleRemoval(0, true);
        return;
    }

    setDirection(Position::getDirectionFromPositions(from, to));
    m_duration = std::sqrt(length) * 2 * g_gameConfig.getMissileTicksPerFrame();
    const int spriteSize = g_gameConfig.getSpriteSize();
    m_delta = Point(static_cast<int>(dx * spriteSize), static_cast<int>(dy * spriteSize));
    m_flightTimer.restart();
    m_distance = static_cast<uint8_t>(static_cast<int64_t>(std::sqrt(static_cast<double>(squared))));
    scheduleRemoval(static_cast<int32_t>(std::min<float>(m_duration, INT32_MAX)), false);
}

void Missile::scheduleRemoval(int32_t delay, bool atNextPoll)
{
    auto self = sharedFromThis<Missile>();
    auto remove = [self] {
        if (g_mapInterface)
            g_mapInterface->removeThing(self);
    };
    if (atNextPoll)
        g_dispatcher.addEvent(std::move(remove));
    else
        g_dispatcher.scheduleEvent(std::move(remove), delay);
}

Point Missile::getDrawOffset() const
{
    const float fraction = m_duration > 0 ? m_flightTimer.ticksElapsed() / m_duration : 1.0f;
    const DrawPool* pool = g_atlas.getCurrentPool();
    const float scale = pool ? pool->getScaleFactor() : 1.0f;
    return { static_cast<int>(static_cast<int>(m_delta.x * fraction) * scale),
             static_cast<int>(static_cast<int>(m_delta.y * fraction) * scale) };
}

float Missile::getSourceAlpha() const
{
    if (!g_sessionInterface)
        return 1.0f;
    return m_source == 0 ? g_sessionInterface->getMissileAlpha() : g_sessionInterface->getEffectAlpha(m_source);
}

void Missile::draw(const Point& dest, bool drawThings, LightView* lightView)
{
    if (!canDraw(Color::white) || isOwnerHidden())
        return;
    ThingType* type = getThingType();
    if (!type || type->isNull() || type->getAnimationPhases() == 0)
        return;

    DrawPool* pool = g_atlas.getCurrentPool();
    const bool onMap = pool && DrawPoolManager::getCurrentType() == DrawPoolType::MAP;
    if (onMap) {
        pool->setDrawOrder(DrawOrder::FOURTH);
        const float alpha = getSourceAlpha();
        if (drawThings && alpha < 1.0f)
            pool->setOpacity(alpha, true);
    }
    if (pool && drawThings && hasShader())
        pool->setShaderProgram(getShader(), true);

    type->draw(dest + getDrawOffset(), 0, m_patternX, m_patternY, 0, 0, Color::white, drawThings, lightView);

    if (pool)
        pool->setDrawOrder(DrawOrder::FIRST);
}
