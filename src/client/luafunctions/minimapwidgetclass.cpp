#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>
#include <client/widgets/uiminimap.h>

// UIMinimap. "setMixZoom" is the name scripts know the minimum zoom's setter by.
[[gnu::cold]] void luafunctions::registerMinimapWidgetClass()
{
    declareClassOf<UIMinimap, UIWidget>();
    bindStaticLambda<UIMinimap>("create", [] { return std::make_shared<UIMinimap>(); });
    bindMemberMethod<UIMinimap>("zoomIn", &UIMinimap::zoomIn);
    bindMemberMethod<UIMinimap>("zoomOut", &UIMinimap::zoomOut);
    bindMemberMethod<UIMinimap>("setZoom", &UIMinimap::setZoom);
    bindMemberMethod<UIMinimap>("setMixZoom", &UIMinimap::setMixZoom);
    bindMemberMethod<UIMinimap>("setMaxZoom", &UIMinimap::setMaxZoom);
    bindMemberMethod<UIMinimap>("setCameraPosition", &UIMinimap::setCameraPosition);
    bindMemberMethod<UIMinimap>("floorUp", &UIMinimap::floorUp);
    bindMemberMethod<UIMinimap>("floorDown", &UIMinimap::floorDown);
    bindMemberMethod<UIMinimap>("getTilePoint", &UIMinimap::getTilePoint);
    bindMemberMethod<UIMinimap>("getTilePosition", &UIMinimap::getTilePosition);
    bindMemberMethod<UIMinimap>("getTileRect", &UIMinimap::getTileRect);
    bindMemberMethod<UIMinimap>("getCameraPosition", &UIMinimap::getCameraPosition);
    bindMemberMethod<UIMinimap>("getMinZoom", &UIMinimap::getMinZoom);
    bindMemberMethod<UIMinimap>("getMaxZoom", &UIMinimap::getMaxZoom);
    bindMemberMethod<UIMinimap>("getZoom", &UIMinimap::getZoom);
    bindMemberMethod<UIMinimap>("getScale", &UIMinimap::getScale);
    bindMemberMethod<UIMinimap>("anchorPosition", &UIMinimap::anchorPosition);
    bindMemberMethod<UIMinimap>("fillPosition", &UIMinimap::fillPosition);
    bindMemberMethod<UIMinimap>("centerInPosition", &UIMinimap::centerInPosition);
    bindMemberMethod<UIMinimap>("setSatelliteMode", &UIMinimap::setSatelliteMode);
    bindMemberMethod<UIMinimap>("setUseStaticMinimap", &UIMinimap::setUseStaticMinimap);
    bindMemberMethod<UIMinimap>("isUseStaticMinimap", &UIMinimap::isUseStaticMinimap);
    bindMemberMethod<UIMinimap>("isSatelliteMode", &UIMinimap::isSatelliteMode);
    bindMemberMethod<UIMinimap>("setFloorSeparatorOpacity", &UIMinimap::setFloorSeparatorOpacity);
    bindMemberMethod<UIMinimap>("getFloorSeparatorOpacity", &UIMinimap::getFloorSeparatorOpacity);
}
