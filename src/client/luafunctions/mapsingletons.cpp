#include <memory>

#include <client/base/luagamevalues.h>
#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/session/client.h>
#include <client/game/statictext.h>
#include <client/luafunctions/clientbindings.h>
#include <client/map/map.h>
#include <client/map/minimap.h>
#include <client/map/satellitemap.h>
#include <client/map/tile.h>
#include <client/widgets/uimap.h>
#include <framework/core/luavalueforms.h>
#include <framework/luafunctions/typedbindings.h>

namespace
{
    // The game's map widget, or none while the interface has not made it.
    std::shared_ptr<UIMap> gameMapWidget() { return std::dynamic_pointer_cast<UIMap>(g_client.getGameMapWidget()); }
}

// The viewport-edge globals, g_map, g_minimap and g_satelliteMap.
[[gnu::cold]] void luafunctions::registerMapSingletons()
{
    bindGlobalLambda("setDrawViewportEdge", [](bool enable) {
        if (const auto map = gameMapWidget())
            map->setDrawViewportEdge(enable);
    });
    bindGlobalLambda("isDrawingViewportEdge", []() -> bool {
        const auto map = gameMapWidget();
        return map && map->mapView()->isViewportEdgeInEffect();
    });

    declareSingleton("g_map");
    bindSingletonMethod("g_map", "isLookPossible", &Map::isLookPossible, &g_map);
    bindSingletonMethod("g_map", "addThing", &Map::addThing, &g_map);
    bindSingletonMethod("g_map", "addStaticText", &Map::addStaticText, &g_map);
    bindSingletonMethod("g_map", "addAnimatedText", &Map::addAnimatedText, &g_map);
    bindSingletonMethod("g_map", "getThing", &Map::getThing, &g_map);
    bindSingletonMethod("g_map", "removeThingByPos", &Map::removeThingByPos, &g_map);
    bindSingletonMethod("g_map", "removeThing", &Map::removeThing, &g_map);
    bindSingletonMethod("g_map", "removeThingColor", &Map::removeThingColor, &g_map);
    bindSingletonMethod("g_map", "colorizeThing", &Map::colorizeThing, &g_map);
    bindSingletonMethod("g_map", "clean", &Map::clean, &g_map);
    bindSingletonMethod("g_map", "cleanTexts", &Map::cleanTexts, &g_map);
    bindSingletonMethod("g_map", "endGhostMode", &Map::endGhostMode, &g_map);
    bindSingletonMethod("g_map", "cleanTile", &Map::cleanTile, &g_map);
    bindSingletonMethod("g_map", "setCentralPosition", &Map::setCentralPosition, &g_map);
    bindSingletonMethod("g_map", "getTile", &Map::getTile, &g_map);
    bindSingletonMethod("g_map", "createTile", &Map::createTile, &g_map);
    bindSingletonMethod("g_map", "getTiles", &Map::getTiles, &g_map);
    bindSingletonMethod("g_map", "getCentralPosition", &Map::getCentralPosition, &g_map);
    bindSingletonMethod("g_map", "getCreatureById", &Map::getCreatureById, &g_map);
    bindSingletonMethod("g_map", "removeCreatureById", &Map::removeCreatureById, &g_map);
    bindSingletonMethod("g_map", "getSpectators", &Map::getSpectators, &g_map);
    bindSingletonMethod("g_map", "getSpectatorsInRange", &Map::getSpectatorsInRange, &g_map);
    bindSingletonMethod("g_map", "getSpectatorsInRangeEx", &Map::getSpectatorsInRangeEx, &g_map);
    bindSingletonMethod("g_map", "findPath", &Map::findPath, &g_map);
    bindSingletonMethod("g_map", "setWidth", &Map::setWidth, &g_map);
    bindSingletonMethod("g_map", "setHeight", &Map::setHeight, &g_map);
    bindSingletonMethod("g_map", "getSize", &Map::getSize, &g_map);
    bindSingletonMethod("g_map", "beginGhostMode", &Map::beginGhostMode, &g_map);
    bindSingletonMethod("g_map", "findItemsById", &Map::findItemsById, &g_map);
    bindSingletonMethod("g_map", "setFloatingEffect", &Map::setFloatingEffect, &g_map);
    bindSingletonMethod("g_map", "isDrawingFloatingEffects", &Map::isDrawingFloatingEffects, &g_map);
    bindSingletonMethod("g_map", "getMinimapColor", &Map::getMinimapColor, &g_map);
    bindSingletonMethod("g_map", "isSightClear", &Map::isSightClear, &g_map);
    bindSingletonMethod("g_map", "findEveryPath", &Map::findEveryPath, &g_map);
    bindSingletonMethod("g_map", "getSpectatorsByPattern", &Map::getSpectatorsByPattern, &g_map);

    declareSingleton("g_minimap");
    bindSingletonMethod("g_minimap", "clean", &Minimap::clean, &g_minimap);
    bindSingletonMethod("g_minimap", "loadImage", &Minimap::loadImage, &g_minimap);
    bindSingletonMethod("g_minimap", "saveImage", &Minimap::saveImage, &g_minimap);
    bindSingletonMethod("g_minimap", "loadQvmm", &Minimap::loadQvmm, &g_minimap);
    bindSingletonMethod("g_minimap", "saveQvmm", &Minimap::saveQvmm, &g_minimap);

    declareSingleton("g_satelliteMap");
    bindSingletonMethod("g_satelliteMap", "loadDirectory", &SatelliteMap::loadDirectory, &g_satelliteMap);
    bindSingletonMethod("g_satelliteMap", "loadFloors", &SatelliteMap::loadFloors, &g_satelliteMap);
    bindSingletonMethod("g_satelliteMap", "clear", &SatelliteMap::clear, &g_satelliteMap);
    bindSingletonMethod("g_satelliteMap", "hasChunksForFloor", &SatelliteMap::hasChunksForFloor, &g_satelliteMap);
    bindSingletonMethod("g_satelliteMap", "hasChunksForView", &SatelliteMap::hasChunksForView, &g_satelliteMap);
    bindSingletonMethod("g_satelliteMap", "hasMinimapChunksForFloor", &SatelliteMap::hasMinimapChunksForFloor, &g_satelliteMap);
}
