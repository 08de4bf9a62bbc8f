#pragma once

#include <string>

#include <client/base/position.h>
#include <client/game/declarations.h>

// What the map tells a map view. The views register with the map and hear
// of every tile change, the centre moving and the world light.
class MapViewInterface
{
public:
    virtual ~MapViewInterface() = default;

    // kind 0: a thing was added, 1: removed, 2: the tile was cleaned or dropped.
    virtual void onTileUpdate(const Position& position, const ThingPtr& thing, uint8_t kind) = 0;
    virtual void onMapCenterChange(const Position& newCenter, const Position& oldCenter) = 0;
    virtual void followCreature(const CreaturePtr& creature) = 0;
    virtual void refreshLight() = 0;
    virtual void requestRefresh() = 0;
    // Tiles with a text or a timer, drawn over the map.
    virtual void addOverlayTile(const TilePtr& tile) = 0;
    virtual void removeOverlayTile(const TilePtr& tile) = 0;

    // The server's map shader; fade times in ms, 0 for none.
    virtual void setShader(const std::string& name, float fadeIn, float fadeOut) = 0;
};
