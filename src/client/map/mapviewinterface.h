#pragma once

#include <string>

#include <client/base/position.h>
#include <client/game/declarations.h>

#include "tileupdatekind.h"

// What the map tells a map view. The views register with the map and hear
// of every tile change, the centre moving and the world light.
class MapViewInterface
{
public:
    virtual ~MapViewInterface() = default;

    // Each change of a tile as it happens; the kind says whether it carries a thing.
    virtual void onTileUpdate(const Position& position, const ThingPtr& thing, TileUpdateKind kind) = 0;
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
