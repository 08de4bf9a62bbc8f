// A creature's walk: the step's duration and progress, the offset from the
// tile it leaves, the tile it is drawn on meanwhile, turning at the step's
// end, the walk animation's pace, the elevation it is drawn at, and jumps.
#include "creature.h"
#include "localplayer.h"

#include <algorithm>
#include <cmath>

#include <client/base/gamefeatures.h>
#include <client/base/sessionpace.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/scheduledevent.h>

#include "creatureshared.h"
#include "mapinterface.h"

using creatureshared::spriteSize;

uint16_t Creature::getStepDuration(bool ignoreDiagonal, Bsq::Direction direction)
{
    if (m_speed == 0)
        return 0;

    Position tilePos = direction == Bsq::InvalidDirection ? m_lastStepToPosition : getPosition().translatedToDirection(direction);
    if (!tilePos.isDefined())
        tilePos = getPosition();
    uint16_t groundSpeed = 0;
    if (g_mapInterface)
        if (const TilePtr tile = g_mapInterface->getTile(tilePos))
            groundSpeed = g_mapInterface->getGroundSpeed(tile);
    if (groundSpeed == 0)
        groundSpeed = 150;

    if (!m_stepDuration.isFor(m_speed, groundSpeed)) {
        uint16_t divisor = m_speed;
        if (g_sessionPace.isUsingNewSpeedLaw()) {
            // A speed stored before the law came into use has no step speed yet.
            if (m_calculatedStepSpeed == 0)
                m_calculatedStepSpeed = StepDuration::calculateStepSpeed(m_speed, g_sessionPace.getSpeedFormulaA(), g_sessionPace.getSpeedFormulaB(),
                                                                         g_sessionPace.getSpeedFormulaC());
            divisor = m_calculatedStepSpeed;
        }
        m_stepDuration.rebuild(m_speed, divisor, groundSpeed, isPlayer());
    }
    const uint16_t duration = m_stepDuration.get(!ignoreDiagonal && Bsq::isDiagonal(m_lastStepDirection));
    if (!m_cameraFollowing || !isLocalPlayer())
        return duration;
    // The followed player's steps stretch with the steps it walks ahead of
    // the server, so the view does not outrun the confirmations.
    const size_t pending = static_cast<const LocalPlayer*>(this)->getPreWalks().size();
    const size_t stretched = duration + 10 * std::max<size_t>(1, pending);
    return static_cast<uint16_t>(std::min<size_t>(stretched, UINT16_MAX));
}

float Creature::getStepTicksLeft()
{
    return static_cast<float>(getStepDuration()) - static_cast<float>(m_walkTimer.ticksElapsed());
}

void Creature::walk(const Position& oldPos, const Position& newPos)
{
    if (oldPos == newPos)
        return;
    m_lastStepDirection = Position::getDirectionFromPositions(oldPos, newPos);
    m_lastStepFromPosition = oldPos;
    m_lastStepToPosition = newPos;
    setDirection(m_lastStepDirection);
    m_walking = true;
    m_walkTimer.restart();
    m_walkedPixels = 0;
    m_walkTurnDirection = Bsq::InvalidDirection;
    if (m_walkFinishEvent) {
        m_walkFinishEvent->cancel();
        m_walkFinishEvent.reset();
    }
    nextWalkUpdate();
}

void Creature::stopWalk()
{
    if (m_walking)
        terminateWalk();
}

void Creature::cancelWalkUpdate()
{
    if (m_walkUpdateEvent) {
        m_walkUpdateEvent->cancel();
        m_walkUpdateEvent.reset();
    }
}

void Creature::nextWalkUpdate()
{
    if (m_walkUpdateEvent)
        m_walkUpdateEvent->cancel();
    updateWalk();
    onWalking();
    if (!m_walking)
        return;
    auto next = [self = sharedFromThis<Creature>()] {
        self->m_walkUpdateEvent.reset();
        self->nextWalkUpdate();
    };
    if (m_cameraFollowing)
        // The next poll: a followed creature moves with every frame.
        m_walkUpdateEvent = g_dispatcher.addEvent(std::move(next));
    else
        m_walkUpdateEvent = g_dispatcher.scheduleEvent(std::move(next), m_stepDuration.getWalkUpdateInterval());
}

void Creature::updateWalk()
{
    const uint8_t size = spriteSize();
    const uint16_t step = getStepDuration(true);
    // A step of no duration (speed 0) is over at once.
    const int reached = step == 0 ? size : static_cast<int>(m_walkTimer.ticksElapsed() / (static_cast<float>(step) / size));
    m_walkedPixels = std::max<uint8_t>(m_walkedPixels, static_cast<uint8_t>(std::clamp(reached, 0, static_cast<int>(size))));

    const Point oldOffset = m_walkOffset;
    updateWalkAnimation();
    updateWalkOffset(m_walkedPixels);
    updateWalkingTile();
    if (m_cameraFollowing && oldOffset != m_walkOffset && g_mapInterface)
        g_mapInterface->requestViewsRefresh();

    if (m_walkedPixels == size)
        terminateWalk();
}

void Creature::updateWalkOffset(uint8_t pixels)
{
    const int s = spriteSize();
    m_walkOffset = {};
    switch (m_direction) {
        case Bsq::North:
        case Bsq::NorthEast:
        case Bsq::NorthWest:
            m_walkOffset.y = s - pixels;
            break;
        case Bsq::South:
        case Bsq::SouthEast:
        case Bsq::SouthWest:
            m_walkOffset.y = pixels - s;
            break;
        default:
            break;
    }
    switch (m_direction) {
        case Bsq::East:
        case Bsq::NorthEast:
        case Bsq::SouthEast:
            m_walkOffset.x = pixels - s;
            break;
        case Bsq::West:
        case Bsq::SouthWest:
        case Bsq::NorthWest:
            m_walkOffset.x = s - pixels;
            break;
        default:
            break;
    }
}

void Creature::updateWalkingTile()
{
    if (!g_mapInterface)
        return;
    const int s = spriteSize();
    const Point displacement = g_gameFeatures.getFeature(Bsq::GameNegativeOffset) ? Point() : informationDisplacement();
    const int dx = displacement.x;
    const int dy = displacement.y;
    const int px = 2 * s - 1 + m_walkOffset.x - dx;
    const int py = 2 * s - 1 + m_walkOffset.y - dy;

    const Position position = getPosition();
    TilePtr chosen;
    for (int xi = -1; xi <= 1 && !chosen; ++xi)
        for (int yi = -1; yi <= 1 && !chosen; ++yi)
            if (px >= s * (xi + 1) && px <= s * (xi + 1) + s - 1 && py >= s * (yi + 1) && py <= s * (yi + 1) + s - 1)
                chosen = g_mapInterface->getOrCreateTile(Position(position.x + xi, position.y + yi, position.z));

    if (m_walkedPixels < s / 2) {
        if (m_direction == Bsq::NorthWest)
            chosen = m_walkingTile ? m_walkingTile : g_mapInterface->getTile(position);
        else if (m_direction == Bsq::SouthEast)
            chosen = g_mapInterface->getTile(Position(position.x - 1, position.y - 1, position.z));
    }

    if (chosen == m_walkingTile)
        return;
    const auto self = sharedFromThis<Creature>();
    if (m_walkingTile)
        g_mapInterface->removeWalkingCreature(m_walkingTile, self);
    if (chosen) {
        g_mapInterface->addWalkingCreature(chosen, self);
        // The camera's creature changed tiles: the minimap takes the tile a
        // description still holds back (nothing else of the map changes).
        if (m_cameraFollowing)
            g_mapInterface->tellMinimapOfDescribedTile();
    }
    m_walkingTile = chosen;
}

void Creature::updateWalkAnimation()
{
    if (!m_outfit.isCreature())
        return;
    const ThingType* mount = getMountThingType();
    const ThingType* type = mount ? mount : getThingType();
    int phases = type ? type->getAnimationPhases() : 0;
    const bool enhanced = g_gameFeatures.getFeature(Bsq::GameEnhancedAnimations);
    if (!enhanced && phases >= 3)
        --phases;
    if (phases == 0)
        return;

    if (m_walkTimer.ticksElapsed() < getStepDuration() && m_walkedPixels == spriteSize()) {
        m_walkAnimationPhase = 0;
        return;
    }

    int minInterval = 20;
    const int maxInterval = phases <= 2 ? 205 : 80;
    int divisor = phases;
    if (enhanced && phases > 2) {
        minInterval = 30;
        divisor = static_cast<int>(phases / 1.5);
    }
    const int base = m_staticWalkSpeed > 0 ? m_staticWalkSpeed : getStepDuration();
    const int interval = std::clamp(base / std::max(divisor, 1), minInterval, maxInterval);
    if (m_walkAnimationTimer.ticksElapsed() >= interval) {
        m_walkAnimationPhase = m_walkAnimationPhase == phases ? 1 : static_cast<uint8_t>(m_walkAnimationPhase + 1);
        m_walkAnimationTimer.restart();
    }
}

void Creature::terminateWalk()
{
    cancelWalkUpdate();
    if (m_walkTurnDirection != Bsq::InvalidDirection) {
        setDirection(m_walkTurnDirection);
        m_walkTurnDirection = Bsq::InvalidDirection;
    }
    if (m_walkingTile) {
        if (g_mapInterface)
            g_mapInterface->removeWalkingCreature(m_walkingTile, sharedFromThis<Creature>());
        m_walkingTile.reset();
    }
    m_walkedPixels = 0;
    m_walkOffset = {};
    m_walking = false;
    scheduleWalkFinish();
}

void Creature::scheduleWalkFinish()
{
    if (m_walkFinishEvent)
        m_walkFinishEvent->cancel();
    m_walkFinishEvent = g_dispatcher.scheduleEvent(
        [self = sharedFromThis<Creature>()] {
            self->m_walkAnimationPhase = 0;
            self->m_walkFinishEvent.reset();
        },
        g_sessionPace.getServerBeat());
}

void Creature::turn(Bsq::Direction direction)
{
    if (!m_walking)
        setDirection(direction);
    else
        m_walkTurnDirection = direction;
}

void Creature::setStaticWalking(uint16_t speed)
{
    if (!canDraw())
        return;
    if (m_staticWalkEvent) {
        m_staticWalkEvent->cancel();
        m_staticWalkEvent.reset();
    }
    m_staticWalkSpeed = speed;
    if (speed == 0) {
        m_walkAnimationPhase = 0;
        return;
    }
    // The event holds a weak reference and ends itself with the creature.
    m_staticWalkEvent = g_dispatcher.cycleEvent(
        [weak = std::weak_ptr<Creature>(sharedFromThis<Creature>())] {
            const auto self = weak.lock();
            if (!self)
                return;
            self->updateWalkAnimation();
        },
        std::min<int>(speed / spriteSize(), 16));
}

void Creature::setDisableWalkAnimation(bool disable)
{
    if (disable) {
        // Saturates: a count that wrapped would switch the animation back on.
        if (m_disableWalkAnimation < UINT8_MAX)
            ++m_disableWalkAnimation;
    } else if (m_disableWalkAnimation > 1) {
        --m_disableWalkAnimation;
    } else {
        m_disableWalkAnimation = 0;
    }
}

int Creature::getDrawElevation()
{
    if (!g_mapInterface)
        return 0;
    if (!m_walkingTile) {
        const TilePtr tile = g_mapInterface->getTile(getPosition());
        return tile ? g_mapInterface->getDrawElevation(tile) : 0;
    }
    const int elevation = g_mapInterface->getDrawElevation(m_walkingTile);
    if (!g_gameFeatures.getFeature(Bsq::GameSmoothWalkElevation))
        return elevation;
    const uint16_t duration = getStepDuration();
    const float progress = duration == 0 ? 1.0f : std::clamp(static_cast<float>(m_walkTimer.ticksElapsed()) / duration, 0.0f, 1.0f);
    const TilePtr from = g_mapInterface->getTile(m_lastStepFromPosition);
    const TilePtr to = g_mapInterface->getTile(m_lastStepToPosition);
    if (!from || !to)
        return elevation;
    const int f = g_mapInterface->getDrawElevation(from);
    const int t = g_mapInterface->getDrawElevation(to);
    if (f == t)
        return elevation;
    return static_cast<int>((t - f) * progress + f);
}

Point Creature::getDrawOffset()
{
    const int elevation = getDrawElevation();
    return { m_walkOffset.x - elevation, m_walkOffset.y - elevation };
}

void Creature::jump(int height, int duration)
{
    if (m_jumpOffset != PointF())
        return;
    // A jump of no height or no time has no arc to follow.
    if (height <= 0 || duration <= 0)
        return;
    m_jumpTimer.restart();
    m_jumpHeight = static_cast<float>(height);
    m_jumpDuration = static_cast<float>(duration);
    updateJump();
}

void Creature::updateJump()
{
    const int t = static_cast<int>(m_jumpTimer.ticksElapsed());
    if (t >= m_jumpDuration) {
        m_jumpOffset = {};
        return;
    }
    const double duration = m_jumpDuration;
    const double a = -4.0 * m_jumpHeight / (duration * duration);
    const double b = 4.0 * m_jumpHeight / duration;
    const double h = a * t * t + b * t;
    m_jumpOffset = PointF(static_cast<float>(h), static_cast<float>(h));
    const int r = static_cast<int>(std::round(h));
    const int half = static_cast<int>(duration * 0.5);

    if (m_cameraFollowing && g_mapInterface)
        g_mapInterface->requestViewsRefresh();

    int direction = t < half ? 1 : (t == half ? 0 : -1);
    int next = t;
    for (int i = 1; i <= 2; ++i) {
        const double height = r + i * direction;
        next = static_cast<int>(std::round((std::sqrt(std::max(0.0, b * b + 4 * a * height)) * direction - b) / (2 * a)));
        if (next < half)
            direction = 1;
        else if (next > half)
            direction = -1;
        if (next != t)
            break;
    }
    // At least a millisecond later, so that the arc always moves on.
    m_jumpEvent = g_dispatcher.scheduleEvent([self = sharedFromThis<Creature>()] { self->updateJump(); }, std::max(1, next - t));
}
