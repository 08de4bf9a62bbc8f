#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <client/base/direction.h>
#include <client/base/light.h>
#include <client/base/pathfindresult.h>
#include <client/base/position.h>
#include <framework/luaengine/luaobject.h>
#include <framework/ui/uideclarations.h>

#include "declarations.h"

// The outcome of a path search: status 0 when a path was found.
struct PathFindResult
{
    uint8_t status = 0;
    std::vector<Bsq::Direction> path;
    Position origin;
    Position destination;
    // Positions taken from the search's queue.
    int32_t complexity = 0;
};
using PathFindResultPtr = std::shared_ptr<PathFindResult>;

// The world map as the model sees it. The map sits above the model and
// implements this; the things, creatures and the session reach it through
// g_mapInterface, which the program sets to the map at start-up.
class MapInterface
{
public:
    virtual ~MapInterface() = default;

    // Null when there is no tile there.
    virtual TilePtr getTile(const Position& position) = 0;
    virtual TilePtr getOrCreateTile(const Position& position) = 0;
    // False when the thing is not on the tile at its position.
    virtual bool removeThing(const ThingPtr& thing) = 0;
    virtual bool removeStaticText(const StaticTextPtr& text) = 0;
    virtual bool removeAnimatedText(const AnimatedTextPtr& text) = 0;
    // Merged into a text at that position when one takes it, otherwise stacked above the last one.
    virtual void addAnimatedText(const AnimatedTextPtr& text, const Position& position) = 0;
    virtual Position getCentralPosition() = 0;
    // The callback runs on the logic thread.
    virtual void findPathAsync(const Position& from, const Position& to, std::function<void(const PathFindResultPtr&)> callback) = 0;

    virtual bool isWidgetAttached(const UIWidgetPtr& widget) = 0;
    virtual void addAttachedWidgetToObject(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& owner) = 0;
    // Also destroys the widget; false when it was not attached.
    virtual bool removeAttachedWidgetFromObject(const UIWidgetPtr& widget) = 0;

    // The minimap takes the tile a map description still holds back for it,
    // as at every change of the map. Nothing else: the views and the minimap
    // keep nothing of walking creatures.
    virtual void tellMinimapOfDescribedTile() = 0;
    // A thing on the tile at the position took another type in place.
    virtual void onThingTypeChanged(const Position& position) = 0;
    // Every map view redraws at once.
    virtual void requestViewsRefresh() = 0;
    virtual void resetAwareRange() = 0;
    // Drops the session's creatures, texts and dynamic things.
    virtual void cleanSession() = 0;

    virtual Light getLight() = 0;
    // The left and top extents of the aware range.
    virtual uint8_t getAwareRangeLeft() = 0;
    virtual uint8_t getAwareRangeTop() = 0;

    // The flags of the tile at the position (its wall hooks among them); 0 without a tile.
    virtual uint32_t getTileFlags(const Position& position) = 0;

    // Creatures: the tiles they stand on and the tiles that draw them while
    // they walk.
    // The ground item's ground speed, 100 when the tile has no ground.
    virtual uint16_t getGroundSpeed(const TilePtr& tile) = 0;
    virtual uint8_t getDrawElevation(const TilePtr& tile) = 0;
    virtual void addWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) = 0;
    virtual void removeWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) = 0;
    virtual bool canShoot(const TilePtr& tile, int distance) = 0;
    // The tile chooses again which of its things a click selects.
    virtual void updateSelectedThing(const TilePtr& tile) = 0;

    // The local player's walking: whether a step onto the tile is possible
    // (without ignoreCreatures a non-passable creature blocks it) and the
    // creatures walking on the tile.
    virtual bool isWalkable(const TilePtr& tile, bool ignoreCreatures) = 0;
    virtual std::vector<CreaturePtr> getWalkingCreatures(const TilePtr& tile) = 0;
};

// Null until the program hands in the map.
extern constinit MapInterface* g_mapInterface;
