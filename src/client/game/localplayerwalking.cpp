// How the local player walks ahead of the server: predicted steps, the walk
// lock, the server's answers and the auto-walk to a destination.
#include "localplayer.h"

#include <algorithm>

#include <client/base/sessionpace.h>
#include <client/game/mapinterface.h>
#include <client/game/sessioninterface.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luainterface.h>

namespace
{
    constexpr uint16_t RefusedStepLockMillis = 250;
    constexpr uint16_t AutoWalkLockMillis = 250;
    constexpr int64_t AdjustSlackMillis = 100;
    constexpr int64_t MaxAdjustDelayMillis = 1000;
    constexpr uint8_t MaxAutoWalkRetries = 3;
    constexpr int32_t RetryDelayMillis = 200;
    constexpr int32_t SearchRetryStepMillis = 100;

    void cancel(ScheduledEventPtr& event)
    {
        if (event)
            event->cancel();
        event.reset();
    }
}

const Position& LocalPlayer::newestPosition() const { return m_preWalks.empty() ? m_position : m_preWalks.back(); }

bool LocalPlayer::canWalk(bool ignoreLock)
{
    if (getHealthPercent() == 0 || (!ignoreLock && isWalkLocked()))
        return false;
    const uint8_t maxSteps = g_sessionPace.getWalkMaxSteps();
    if (maxSteps == 0) {
        if (newestPosition() != m_position)
            return false;
    } else if (m_preWalks.size() > maxSteps) {
        return false;
    }
    if (isWalking()) {
        if (isAutoWalking())
            return true;
        if (isPreWalking())
            return false;
    }
    return getWalkTicksElapsed() >= getStepDuration(false, Bsq::InvalidDirection);
}

void LocalPlayer::preWalk(Bsq::Direction direction)
{
    const Position from = newestPosition();
    const Position to = from.translatedToDirection(direction);
    m_preWalks.push_back(to);
    Creature::walk(from, to);
    // A creature blocking the tile cancels the step at once.
    if (m_preWalks.empty())
        return;
    Creature::onPositionChange(getLastStepToPosition(), getLastStepFromPosition());
    registerAdjustInvalidPosEvent();
}

void LocalPlayer::registerAdjustInvalidPosEvent()
{
    cancelAdjustInvalidPosEvent();
    const int64_t waited = std::max<int64_t>(getStepDuration(false, Bsq::InvalidDirection), g_sessionPace.getPing());
    const auto delay = static_cast<int32_t>(std::min(waited + AdjustSlackMillis, MaxAdjustDelayMillis));
    const std::weak_ptr<LocalPlayer> self = std::static_pointer_cast<LocalPlayer>(shared_from_this());
    m_adjustInvalidPositionEvent = g_dispatcher.scheduleEvent([self] {
        if (const auto player = self.lock()) {
            player->m_preWalks.clear();
            player->m_adjustInvalidPositionEvent.reset();
        }
    }, delay);
}

void LocalPlayer::cancelAdjustInvalidPosEvent() { cancel(m_adjustInvalidPositionEvent); }

void LocalPlayer::walk(const Position& oldPos, const Position& newPos)
{
    m_autoWalkRetries = 0;
    if (!m_preWalks.empty() && newPos == m_preWalks.front()) {
        m_preWalks.pop_front();
        return;
    }
    cancelAdjustInvalidPosEvent();
    m_preWalks.clear();
    m_serverWalking = true;
    Creature::walk(oldPos, newPos);
}

void LocalPlayer::onPositionChange(const Position& newPos, const Position& oldPos)
{
    if (isPreWalking())
        return;
    // A handler may end the session and drop the player.
    const LocalPlayerPtr self = std::static_pointer_cast<LocalPlayer>(shared_from_this());
    Creature::onPositionChange(newPos, oldPos);
    if (newPos == m_autoWalkDestination)
        stopAutoWalk();
    else if (m_autoWalkDestination.isValid() && newPos == m_lastAutoWalkPosition)
        autoWalk(m_autoWalkDestination, false);
    m_serverWalking = false;
}

void LocalPlayer::terminateWalk()
{
    const LocalPlayerPtr self = std::static_pointer_cast<LocalPlayer>(shared_from_this());
    Creature::terminateWalk();
    m_serverWalking = false;
    callLuaField("onWalkFinish");
}

void LocalPlayer::onWalking()
{
    if (!isPreWalking() || !g_mapInterface)
        return;
    const Position& predicted = m_preWalks.back();
    const TilePtr tile = g_mapInterface->getTile(predicted);
    if (!tile)
        return;
    for (const CreaturePtr& creature : g_mapInterface->getWalkingCreatures(tile)) {
        if (creature.get() == this || creature->getPosition() != predicted || creature->isPassable())
            continue;
        cancelWalk();
        // The minimap takes the tile a description still holds back
        // (nothing else of the map changes with a cancelled step).
        g_mapInterface->tellMinimapOfDescribedTile();
        return;
    }
}

void LocalPlayer::cancelWalk(Bsq::Direction direction)
{
    // The event and the handlers may end the session and drop the player.
    const LocalPlayerPtr self = std::static_pointer_cast<LocalPlayer>(shared_from_this());
    if (isWalking() && isPreWalking())
        stopWalk();
    if (g_mapInterface)
        g_mapInterface->requestViewsRefresh();
    if (const ScheduledEventPtr adjust = std::exchange(m_adjustInvalidPositionEvent, nullptr))
        adjust->execute();
    // Also when the step was refused before its time-out was set.
    m_preWalks.clear();
    lockWalk(RefusedStepLockMillis);
    if (retryAutoWalk())
        return;
    if (direction != Bsq::InvalidDirection)
        setDirection(direction);
    callLuaField("onCancelWalk", direction);
}

bool LocalPlayer::autoWalk(const Position& target, bool retry)
{
    // A copy: the caller may pass the destination being cleared here.
    const Position destination = target;
    m_autoWalkDestination = {};
    m_lastAutoWalkPosition = {};
    cancel(m_autoWalkContinueEvent);
    if (!retry)
        m_autoWalkRetries = 0;
    const Position position = getPosition();
    if (destination == position || !g_mapInterface)
        return true;
    m_autoWalkDestination = destination;
    const LocalPlayerPtr self = std::static_pointer_cast<LocalPlayer>(shared_from_this());
    g_mapInterface->findPathAsync(position, destination, [self](const PathFindResultPtr& result) { self->onAutoWalkPath(result); });
    if (!retry)
        lockWalk(AutoWalkLockMillis);
    return true;
}

void LocalPlayer::onAutoWalkPath(const PathFindResultPtr& result)
{
    if (!result || result->destination != m_autoWalkDestination)
        return;
    if (result->status != 0) {
        if (m_autoWalkRetries >= 1 && m_autoWalkRetries <= MaxAutoWalkRetries) {
            cancel(m_autoWalkContinueEvent);
            m_autoWalkContinueEvent = scheduleAutoWalk(result->destination, m_autoWalkRetries * SearchRetryStepMillis + RetryDelayMillis);
            return;
        }
        failAutoWalk(result->status);
        return;
    }
    std::vector<Bsq::Direction> path = result->path;
    if (path.empty()) {
        failAutoWalk(result->status);
        return;
    }
    if (path.size() > LocalPlayer::MaxAutoWalkSteps) {
        path.resize(LocalPlayer::MaxAutoWalkSteps);
        // A cut path goes on from where it ends, once the player gets there.
        Position end = result->origin;
        for (const Bsq::Direction step : path)
            end = end.translatedToDirection(step);
        m_lastAutoWalkPosition = end;
    }
    if (g_sessionInterface)
        g_sessionInterface->autoWalk(path, result->origin);
}

ScheduledEventPtr LocalPlayer::scheduleAutoWalk(const Position& destination, int32_t delay)
{
    // The player keeps the event: a strong hold of the player would keep both alive for good.
    const std::weak_ptr<LocalPlayer> self = std::static_pointer_cast<LocalPlayer>(shared_from_this());
    return g_dispatcher.scheduleEvent([self, destination] {
        if (const auto player = self.lock())
            player->autoWalk(destination, true);
    }, delay);
}

void LocalPlayer::failAutoWalk(uint8_t status)
{
    m_autoWalkDestination = {};
    callLuaField("onAutoWalkFail", status);
}

bool LocalPlayer::retryAutoWalk()
{
    if (!m_autoWalkDestination.isValid())
        return false;
    if (g_sessionInterface)
        g_sessionInterface->stop();
    if (m_autoWalkRetries <= MaxAutoWalkRetries) {
        cancel(m_autoWalkContinueEvent);
        m_autoWalkContinueEvent = scheduleAutoWalk(m_autoWalkDestination, RetryDelayMillis);
        ++m_autoWalkRetries;
        return true;
    }
    m_autoWalkDestination = {};
    return false;
}

void LocalPlayer::stopAutoWalk()
{
    m_autoWalkDestination = {};
    m_lastAutoWalkPosition = {};
    if (m_autoWalkContinueEvent)
        m_autoWalkContinueEvent->cancel();
}
