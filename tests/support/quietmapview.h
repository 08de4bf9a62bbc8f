#pragma once

#include <string>

#include <client/map/mapviewinterface.h>

// A map view that hears everything and does nothing: a test's view
// overrides only what it watches.
struct QuietMapView : MapViewInterface
{
    void onTileUpdate(const Position&, const ThingPtr&, TileUpdateKind) override {}
    void onMapCenterChange(const Position&, const Position&) override {}
    void followCreature(const CreaturePtr&) override {}
    void refreshLight() override {}
    void requestRefresh() override {}
    void addOverlayTile(const TilePtr&) override {}
    void removeOverlayTile(const TilePtr&) override {}
    void setShader(const std::string&, float, float) override {}
};
