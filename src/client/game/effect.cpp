#include "effect.h"

#include <algorithm>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/stdext/logger.h>

#include "mapinterface.h"
#include "sessioninterface.h"

namespace
{
    // A remainder moved into 0 .. count − 1.
    int wrapped(int64_t value, int count)
    {
        const auto remainder = static_cast<int>(value % count);
        return remainder < 0 ? remainder + count : remainder;
    }
}

ThingType* Effect::getThingType() const
{
    return g_things.rawGetThingType(m_clientId, ThingCategoryEffect);
}

void Effect::setId(uint32_t id)
{
    if (id == 0 || id >= g_things.getThingTypes(ThingCategoryEffect).size())
        return;
    m_clientId = static_cast<uint16_t>(id);
}

void Effect::setPosition(const Position& position)
{
    if (m_clientId == 0)
        return;
    Thing::setPosition(position);

    const int nx = getNumPatternX();
    const int ny = getNumPatternY();
    if (nx > 0 && ny > 0) {
        m_patternX = static_cast<uint8_t>(wrapped(position.x, nx));
        m_patternY = static_cast<uint8_t>(wrapped(position.y, ny));
    } else {
        g_logger.warning("Failed to send magic effect {}. No sprites declared.", m_clientId);
    }
}

uint32_t Effect::ticksPerFrame() const
{
    const uint32_t ticks = g_gameConfig.getEffectTicksPerFrame();
    return m_clientId == SlowEffectId ? ticks * 4 : ticks;
}

void Effect::onAppear()
{
    if (g_gameFeatures.getFeature(Bsq::GameEnhancedAnimations)) {
        const ThingType* type = getThingType();
        const Animator* animator = type ? type->getIdleAnimator() : nullptr;
        // Without phase timing the effect is neither timed nor removed by itself.
        if (!animator)
            return;
        m_duration = static_cast<uint32_t>(std::max(0, animator->getTotalDuration()));
        if (animator->getLoopType() == 0 || animator->getLoopType() == -1)
            m_permanent = true;
    } else {
        m_duration = ticksPerFrame() * getAnimationPhases();
    }

    m_animationTimer.restart();
    if (m_permanent)
        return;

    auto self = sharedFromThis<Effect>();
    g_dispatcher.scheduleEvent([self] {
        if (g_mapInterface)
            g_mapInterface->removeThing(self);
    }, static_cast<int32_t>(std::min<uint32_t>(m_duration, INT32_MAX)));
}

int Effect::getAnimationPhase()
{
    if (!m_animate)
        return 0;
    const ThingType* type = getThingType();
    if (!type)
        return -1;
    if (g_gameFeatures.getFeature(Bsq::GameEnhancedAnimations)) {
        const Animator* animator = type->getIdleAnimator();
        return animator ? animator->getPhaseAt(m_animationTimer, 1.0f) : -1;
    }
    const int phases = type->getAnimationPhases();
    const int64_t elapsed = std::max<int64_t>(0, m_animationTimer.ticksElapsed());
    return static_cast<int>(std::min<int64_t>(phases - 1, elapsed / std::max<uint32_t>(1, ticksPerFrame())));
}

Point Effect::getDrawPatterns() const
{
    const int nx = getNumPatternX();
    const int ny = getNumPatternY();
    // A type without patterns draws its first one.
    if (nx == 0 || ny == 0)
        return { 0, 0 };

    const Position centre = g_mapInterface ? g_mapInterface->getCentralPosition() : m_position;
    const int64_t dx = int64_t{ m_position.x } - centre.x;
    const int64_t dy = int64_t{ m_position.y } - centre.y;
    if (g_gameFeatures.getFeature(Bsq::GameCentreRelativeEffectPatterns))
        return { wrapped(dx, nx), wrapped(dy, ny) };

    // The older layout mirrors x; kept inside the type's patterns for any count.
    const auto rx = static_cast<int64_t>(static_cast<uint32_t>(dx) % static_cast<uint32_t>(nx));
    const auto ry = static_cast<int>(static_cast<uint32_t>(dy) % static_cast<uint32_t>(ny));
    return { wrapped(1 - rx - nx, nx), ry };
}

float Effect::getSourceAlpha() const
{
    return g_sessionInterface ? g_sessionInterface->getEffectAlpha(m_source) : 1.0f;
}

void Effect::draw(const Point& dest, bool drawThings, LightView* lightView)
{
    if (!canDraw(Color::white) || isOwnerHidden())
        return;
    if (m_animationTimer.ticksElapsed() < m_startDelay)
        return;

    ThingType* type = getThingType();
    if (!type || type->isNull() || type->getAnimationPhases() == 0)
        return;
    const int phase = getAnimationPhase();
    if (phase < 0)
        return;
    const Point patterns = getDrawPatterns();

    if (drawThings) {
        DrawPool* pool = g_atlas.getCurrentPool();
        if (pool && DrawPoolManager::getCurrentType() == DrawPoolType::MAP) {
            const float alpha = getSourceAlpha();
            if (alpha < 1.0f)
                pool->setOpacity(alpha, true);
        }
        if (pool && hasShader())
            pool->setShaderProgram(getShader(), true);
    }

    type->draw(dest, 0, patterns.x, patterns.y, 0, phase, Color::white, drawThings, lightView);
}

bool Effect::waitFor(const EffectPtr& older)
{
    const int64_t age = older->m_animationTimer.ticksElapsed();

    const ThingType* type = getThingType();
    const Animator* animator = type ? type->getIdleAnimator() : nullptr;
    const uint32_t frame = animator ? animator->getMinDuration() : g_gameConfig.getEffectTicksPerFrame();
    const uint32_t thirds = std::max<uint32_t>(1, static_cast<uint8_t>(getAnimationPhases() / 3));
    const auto threshold = static_cast<uint16_t>(thirds * frame);
    if (age <= threshold)
        return false;

    const double divisor = g_app.mustOptimize() || g_app.isForcedEffectOptimization() ? 1.5 : 3.0;
    const auto share = static_cast<int64_t>(older->m_duration / divisor);
    m_startDelay = static_cast<uint32_t>(std::max<int64_t>(0, share - age));
    return true;
}
