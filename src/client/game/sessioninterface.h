#pragma once

#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/direction.h>
#include <client/base/position.h>
#include <framework/ui/uideclarations.h>

#include "declarations.h"

// The session as the model sees it: the few actions the things and the
// local player start, the containers it holds open, and the drawing factors
// the scripts tune. The session sits above the model and implements this;
// the model reaches it through g_sessionInterface, which a game's start
// (Game::init, run by the client's start) points at that game and its stop
// clears, as the map's start and stop do with g_mapInterface.
class SessionInterface
{
public:
    virtual ~SessionInterface() = default;

    virtual void sendTyping(bool typing) = 0;
    // The local player's walk along a found path, and its stop.
    virtual void autoWalk(const std::vector<Bsq::Direction>& directions, const Position& startPosition) = 0;
    virtual void stop() = 0;
    // A creature that is gone is no longer the attack target, or else the
    // follow target.
    virtual void forgetTarget(const CreaturePtr& creature) = 0;

    virtual const absl::flat_hash_map<int32_t, ContainerPtr>& getContainers() = 0;
    // The open container of that id, or none.
    virtual ContainerPtr getContainer(int32_t id) = 0;

    // 1.0 for a source outside 0 to 4.
    virtual float getEffectAlpha(int source) = 0;
    virtual float getMissileAlpha() = 0;
    // The game's map widget, null while the game screen holds none.
    virtual UIWidgetPtr getMapWidget() = 0;
};

// Null while no game is started.
extern constinit SessionInterface* g_sessionInterface;
