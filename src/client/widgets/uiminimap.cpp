#include "uiminimap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <client/base/gameconfig.h>
#include <client/base/luagamevalues.h>
#include <client/map/minimap.h>
#include <client/map/satellitemap.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uirepaint.h>

#include "uimapanchorlayout.h"

namespace
{
    UIMapAnchorLayout* mapLayoutOf(const UILayoutPtr& layout) { return dynamic_cast<UIMapAnchorLayout*>(layout.get()); }
}

UIMinimap::~UIMinimap() = default;

void UIMinimap::drawSelf(DrawPoolType type)
{
    UIWidget::drawSelf(type);
    if (type != DrawPoolType::FOREGROUND)
        return;
    if (!getLayout())
        setLayout(std::make_shared<UIMapAnchorLayout>(selfPtr()));

    const Rect area = getPaddingRect();
    const Color& color = getColor();
    const int floor = m_cameraPosition.z;
    if (m_satelliteMode && g_satelliteMap.hasChunksForView(floor))
        g_satelliteMap.draw(area, m_cameraPosition, m_scale, color, m_floorSeparatorOpacity);
    else if (m_useStaticMinimap && g_satelliteMap.hasMinimapChunksForFloor(floor))
        g_satelliteMap.drawMinimap(area, m_cameraPosition, m_scale, color);
    else
        g_minimap.draw(area, m_cameraPosition, m_scale, color);
}

bool UIMinimap::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "max-zoom", "min-zoom", "zoom" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIMinimap::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "zoom")
            setZoom(static_cast<int8_t>(node->value<int>()));
        else if (tag == "max-zoom")
            setMaxZoom(static_cast<int8_t>(node->value<int>()));
        else if (tag == "min-zoom")
            setMixZoom(static_cast<int8_t>(node->value<int>()));
    }
}

bool UIMinimap::setZoom(int8_t zoom)
{
    if (zoom == m_zoom)
        return true;
    if (zoom < m_minZoom || zoom > m_maxZoom)
        return false;
    const int8_t oldZoom = m_zoom;
    m_zoom = zoom;
    m_scale = std::ldexp(1.0f, zoom);
    if (const UILayoutPtr& layout = getLayout())
        layout->update();
    onZoomChange(zoom, oldZoom);
    return true;
}

void UIMinimap::setCameraPosition(const Position& position)
{
    if (position == m_cameraPosition)
        return;
    const Position oldPosition = m_cameraPosition;
    m_cameraPosition = position;
    if (const UILayoutPtr& layout = getLayout())
        layout->update();
    onCameraPositionChange(position, oldPosition);
}

bool UIMinimap::floorUp()
{
    const int floor = m_cameraPosition.z - 1;
    if (floor < 0 || floor > g_gameConfig.getMapMaxZ())
        return false;
    setCameraPosition({ m_cameraPosition.x, m_cameraPosition.y, static_cast<uint8_t>(floor) });
    return true;
}

bool UIMinimap::floorDown()
{
    const int floor = m_cameraPosition.z + 1;
    if (floor > g_gameConfig.getMapMaxZ())
        return false;
    setCameraPosition({ m_cameraPosition.x, m_cameraPosition.y, static_cast<uint8_t>(floor) });
    return true;
}

Point UIMinimap::getTilePoint(const Position& position) const { return Minimap::getTilePoint(position, getPaddingRect(), m_cameraPosition, m_scale); }
Position UIMinimap::getTilePosition(const Point& point) const { return Minimap::getTilePosition(point, getPaddingRect(), m_cameraPosition, m_scale); }
Rect UIMinimap::getTileRect(const Position& position) const { return Minimap::getTileRect(position, getPaddingRect(), m_cameraPosition, m_scale); }

void UIMinimap::anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge)
{
    if (UIMapAnchorLayout* layout = mapLayoutOf(getLayout()))
        layout->addPositionAnchor(widget, anchoredEdge, hookedPosition, hookedEdge);
}

void UIMinimap::fillPosition(const UIWidgetPtr& widget, const Position& position)
{
    if (UIMapAnchorLayout* layout = mapLayoutOf(getLayout()))
        layout->fillPosition(widget, position);
}

void UIMinimap::centerInPosition(const UIWidgetPtr& widget, const Position& position)
{
    if (UIMapAnchorLayout* layout = mapLayoutOf(getLayout()))
        layout->centerInPosition(widget, position);
}

void UIMinimap::setSatelliteMode(bool enable)
{
    if (enable == m_satelliteMode)
        return;
    m_satelliteMode = enable;
    uirepaint::request();
}

void UIMinimap::setUseStaticMinimap(bool enable)
{
    if (enable == m_useStaticMinimap)
        return;
    m_useStaticMinimap = enable;
    uirepaint::request();
}

void UIMinimap::setFloorSeparatorOpacity(float opacity)
{
    const float clamped = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    if (clamped == m_floorSeparatorOpacity)
        return;
    m_floorSeparatorOpacity = clamped;
    uirepaint::request();
}

void UIMinimap::onZoomChange(int8_t zoom, int8_t oldZoom) { callLuaField("onZoomChange", static_cast<int>(zoom), static_cast<int>(oldZoom)); }

void UIMinimap::onCameraPositionChange(const Position& position, const Position& oldPosition)
{
    callLuaField("onCameraPositionChange", position, oldPosition);
}
