#include <client/game/creature.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>
#include <client/map/tile.h>
#include <client/widgets/uimap.h>

// UIMap. getPosition and setShader take the map's meaning on a map widget;
// UIWidget's table keeps the widget's own.
[[gnu::cold]] void luafunctions::registerMapWidgetClass()
{
    declareClassOf<UIMap, UIWidget>();
    bindStaticLambda<UIMap>("create", [] { return std::make_shared<UIMap>(); });
    bindMemberMethod<UIMap>("drawSelf", &UIMap::drawSelf);
    bindMemberMethod<UIMap>("movePixels", &UIMap::movePixels);
    bindMemberMethod<UIMap>("setZoom", &UIMap::setZoom);
    bindMemberMethod<UIMap>("zoomIn", &UIMap::zoomIn);
    bindMemberMethod<UIMap>("zoomOut", &UIMap::zoomOut);
    bindMemberMethod<UIMap>("followCreature", &UIMap::followCreature);
    bindMemberMethod<UIMap>("setCameraPosition", &UIMap::setCameraPosition);
    bindMemberMethod<UIMap>("setMaxZoomIn", &UIMap::setMaxZoomIn);
    bindMemberMethod<UIMap>("setMaxZoomOut", &UIMap::setMaxZoomOut);
    bindMemberMethod<UIMap>("lockVisibleFloor", &UIMap::lockVisibleFloor);
    bindMemberMethod<UIMap>("unlockVisibleFloor", &UIMap::unlockVisibleFloor);
    bindMemberMethod<UIMap>("setVisibleDimension", &UIMap::setVisibleDimension);
    bindMemberMethod<UIMap>("setFloorViewMode", &UIMap::setFloorViewMode);
    bindMemberMethod<UIMap>("setDrawNames", &UIMap::setDrawNames);
    bindMemberMethod<UIMap>("setDrawHealthBars", &UIMap::setDrawHealthBars);
    bindMemberMethod<UIMap>("setDrawLights", &UIMap::setDrawLights);
    bindMemberMethod<UIMap>("setLimitVisibleDimension", &UIMap::setLimitVisibleDimension);
    bindMemberMethod<UIMap>("setDrawManaBar", &UIMap::setDrawManaBar);
    bindMemberMethod<UIMap>("setKeepAspectRatio", &UIMap::setKeepAspectRatio);
    bindMemberMethod<UIMap>("setShader", static_cast<void (UIMap::*)(std::string_view, float, float)>(&UIMap::setShader));
    bindMemberMethod<UIMap>("getShader", &UIMap::getShader);
    bindMemberMethod<UIMap>("getNextShader", &UIMap::getNextShader);
    bindMemberMethod<UIMap>("isSwitchingShader", &UIMap::isSwitchingShader);
    bindMemberMethod<UIMap>("setMinimumAmbientLight", &UIMap::setMinimumAmbientLight);
    bindMemberMethod<UIMap>("setShadowFloorIntensity", &UIMap::setShadowFloorIntensity);
    bindMemberMethod<UIMap>("setLimitVisibleRange", &UIMap::setLimitVisibleRange);
    bindMemberMethod<UIMap>("setDrawViewportEdge", &UIMap::setDrawViewportEdge);
    bindMemberMethod<UIMap>("isDrawingNames", &UIMap::isDrawingNames);
    bindMemberMethod<UIMap>("isDrawingHealthBars", &UIMap::isDrawingHealthBars);
    bindMemberMethod<UIMap>("isDrawingLights", &UIMap::isDrawingLights);
    bindMemberMethod<UIMap>("isLimitedVisibleDimension", &UIMap::isLimitedVisibleDimension);
    bindMemberMethod<UIMap>("isDrawingManaBar", &UIMap::isDrawingManaBar);
    bindMemberMethod<UIMap>("isLimitVisibleRangeEnabled", &UIMap::isLimitVisibleRangeEnabled);
    bindMemberMethod<UIMap>("isKeepAspectRatioEnabled", &UIMap::isKeepAspectRatioEnabled);
    bindMemberMethod<UIMap>("isInRange", &UIMap::isInRange);
    bindMemberMethod<UIMap>("getVisibleDimension", &UIMap::getVisibleDimension);
    bindMemberMethod<UIMap>("getFloorViewMode", &UIMap::getFloorViewMode);
    bindMemberMethod<UIMap>("getFollowingCreature", &UIMap::getFollowingCreature);
    bindMemberMethod<UIMap>("getCameraPosition", &UIMap::getCameraPosition);
    bindMemberMethod<UIMap>("getTilePoint", &UIMap::getTilePoint);
    bindMemberMethod<UIMap>("getTileRect", &UIMap::getTileRect);
    bindMemberMethod<UIMap>("getPosition", static_cast<Position (UIMap::*)(const Point&) const>(&UIMap::getPosition));
    bindMemberMethod<UIMap>("getTile", &UIMap::getTile);
    bindMemberMethod<UIMap>("getMaxZoomIn", &UIMap::getMaxZoomIn);
    bindMemberMethod<UIMap>("getMaxZoomOut", &UIMap::getMaxZoomOut);
    bindMemberMethod<UIMap>("getZoom", &UIMap::getZoom);
    bindMemberMethod<UIMap>("getMinimumAmbientLight", &UIMap::getMinimumAmbientLight);
    bindMemberMethod<UIMap>("getSpectators", &UIMap::getSpectators);
    bindMemberMethod<UIMap>("getSightSpectators", &UIMap::getSightSpectators);
    bindMemberMethod<UIMap>("setCrosshairTexture", &UIMap::setCrosshairTexture);
    bindMemberMethod<UIMap>("setDrawHighlightTarget", &UIMap::setDrawHighlightTarget);
    bindMemberMethod<UIMap>("setCursorAnimations", &UIMap::setCursorAnimations);
    bindMemberMethod<UIMap>("setAntiAliasingMode", &UIMap::setAntiAliasingMode);
    bindMemberMethod<UIMap>("setFloorFading", &UIMap::setFloorFading);
    bindMemberMethod<UIMap>("clearTiles", &UIMap::clearTiles);
    bindMemberMethod<UIMap>("setDrawHarmony", &UIMap::setDrawHarmony);
}
