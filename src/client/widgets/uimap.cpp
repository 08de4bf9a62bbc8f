#include "uimap.h"
#include <algorithm>
#include <iterator>

#include <cmath>

#include <client/base/gameconfig.h>
#include <client/map/lightview.h>
#include <client/map/map.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>
#include <framework/qvml/qvmlnode.h>

UIMap::UIMap() : m_mapView(std::make_shared<MapView>())
{
    setDraggable(true);
    g_map.addMapView(m_mapView.get());
    const Size& dimension = m_mapView->getVisibleDimension();
    m_aspectRatio = static_cast<float>(dimension.width()) / dimension.height();
    m_zoom = static_cast<uint16_t>(dimension.height());
}

UIMap::~UIMap() { g_map.removeMapView(m_mapView.get()); }

void UIMap::prepareMapFrame()
{
    m_mapView->placeInRect(m_scaledMapRect);
    m_mapView->prepareFrame();
}

void UIMap::draw(DrawPoolType type)
{
    MapView& view = *m_mapView;
    switch (type) {
        case DrawPoolType::MAP: {
            const bool sea = view.getCameraPosition().z == g_gameConfig.getMapSeaFloor();
            const Color background = sea ? Color(39 / 255.0f, 76 / 255.0f, 165 / 255.0f, 1.0f) : Color::black;
            // The creatures' names and bars go to their own pool as the floors
            // draw: its frame starts before the map's and is handed over after it.
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&view, background] {
                g_atlas.preDraw(DrawPoolType::MAP, [&view] { view.drawMapFloors(); }, [&view] { view.registerEvents(); }, view.getDestRect(),
                                view.getSrcRect(), background);
            });
            break;
        }
        case DrawPoolType::LIGHT:
            g_atlas.preDraw(DrawPoolType::LIGHT, [&view] {
                view.getLightView()->resetShade();
                view.drawMapLights();
                view.getLightView()->draw(view.getDestRect(), view.getSrcRect());
            });
            break;
        case DrawPoolType::FOREGROUND_MAP:
            g_atlas.preDraw(DrawPoolType::FOREGROUND_MAP, [this, &view] { view.drawMapTexts(m_scaledMapRect); });
            break;
        default:
            break;
    }
}

void UIMap::drawSelf(DrawPoolType type)
{
    UIWidget::drawSelf(type);
    if (type != DrawPoolType::FOREGROUND)
        return;
    g_atlas.addBoundingRect(m_mapRect.expanded(1, 1, 1, 1), Color::black);
    // A hole through the interface where the map pools drawn before show.
    g_atlas.addTransparentRect(m_mapRect);
}

bool UIMap::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "draw-lights" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIMap::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const QVMLNodePtr& node : styleNode->children())
        if (node->tag() == "draw-lights")
            m_mapView->setDrawLights(node->value<bool>());
}

void UIMap::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    fitMapRect();
}

void UIMap::onHoverChange(bool hovered)
{
    UIWidget::onHoverChange(hovered);
    if (!hovered)
        resetCursor();
}

bool UIMap::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    const Position position = m_mapView->getPosition(mousePos);
    if (!position.isValid()) {
        if (isHovered())
            resetCursor();
        return false;
    }
    if (isHovered() && position != m_mapView->getMousePosition()) {
        m_mapView->refreshCursor(position);
        m_mapView->setMousePosition(position);
    }
    return UIWidget::onMouseMove(mousePos, mouseMoved);
}

void UIMap::resetCursor()
{
    if (m_mapView->isCursorAnimations() && !g_mouse.isCursorChanged())
        MapView::showDefaultCursor();
}

bool UIMap::setZoom(int zoom)
{
    // Limits set the wrong way round still give a range to clamp into.
    const int low = std::min(m_maxZoomIn, m_maxZoomOut);
    const int high = std::max(m_maxZoomIn, m_maxZoomOut);
    m_zoom = static_cast<uint16_t>(std::clamp(zoom, low, high));
    applyZoom();
    return false;
}

bool UIMap::zoomIn()
{
    const int step = m_zoom - 2 < m_maxZoomIn ? 1 : 2;
    if (m_zoom - step < m_maxZoomIn)
        return false;
    changeZoom(-step);
    return true;
}

bool UIMap::zoomOut()
{
    const int step = m_zoom + 2 > m_maxZoomOut ? 1 : 2;
    if (m_zoom + step > m_maxZoomOut)
        return false;
    changeZoom(step);
    return true;
}

void UIMap::changeZoom(int step)
{
    const uint16_t previous = m_zoom;
    m_zoom = static_cast<uint16_t>(m_zoom + step);
    applyZoom();
    callLuaField("onZoomChange", m_zoom, previous);
}

void UIMap::setVisibleDimension(const Size& size)
{
    m_mapView->setVisibleDimension(size);
    if (size.height() > 0)
        m_aspectRatio = static_cast<float>(size.width()) / size.height();
    if (m_keepAspectRatio)
        fitMapRect();
}

void UIMap::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    if (keep) {
        const Size& dimension = m_mapView->getVisibleDimension();
        m_aspectRatio = static_cast<float>(dimension.width()) / dimension.height();
    }
    fitMapRect();
}

void UIMap::setLimitVisibleRange(bool limit)
{
    m_limitVisibleRange = limit;
    applyZoom();
}

void UIMap::setLimitVisibleDimension(bool limit)
{
    m_mapView->setLimitVisibleDimension(limit);
    applyZoom();
}

void UIMap::setDrawViewportEdge(bool draw)
{
    m_mapView->setDrawViewportEdge(draw);
    m_mapView->resetVisibleDimension();
    applyZoom();
}

void UIMap::applyZoom()
{
    float ratio = m_aspectRatio;
    if (!m_limitVisibleRange && m_mapRect.isValid() && !m_keepAspectRatio && m_mapRect.height() > 0)
        ratio = static_cast<float>(m_mapRect.width()) / m_mapRect.height();
    int width = static_cast<int>(m_zoom * ratio);
    if (width % 2 == 0)
        ++width;
    int height = m_zoom;
    if (height % 2 == 0)
        ++height;
    m_mapView->setVisibleDimension(Size(width, height));
    if (m_keepAspectRatio)
        fitMapRect();
}

void UIMap::fitMapRect()
{
    const Rect padding = getPaddingRect();
    int64_t width = padding.right() - padding.left() - 1;
    int64_t height = padding.bottom() - padding.top() - 1;
    if (m_keepAspectRatio) {
        const auto scaled = static_cast<int64_t>(m_zoom * m_aspectRatio);
        if (scaled != 0 && m_zoom != 0) {
            const int64_t fitted = height * scaled / m_zoom;
            if (width < fitted)
                height = width * m_zoom / scaled;
            else
                width = fitted;
        }
    }
    const int left = (padding.left() + padding.right()) / 2 - static_cast<int>((width - 1) / 2);
    const int top = (padding.top() + padding.bottom()) / 2 - static_cast<int>((height - 1) / 2);
    m_mapRect = Rect(left, top, static_cast<int>(width), static_cast<int>(height));
    const float density = g_window.getDisplayDensity();
    m_scaledMapRect = Rect(static_cast<int>(left * density), static_cast<int>(top * density), static_cast<int>(width * density),
                           static_cast<int>(height * density));
    if (!m_keepAspectRatio)
        applyZoom();
}

Point UIMap::getTilePoint(const Position& position) const
{
    const MapView& view = *m_mapView;
    if (!position.isValid() || !view.isInRange(position))
        return {};
    const int tileSize = view.getTileSize();
    const Point& center = view.getVirtualCenter();
    const Position& camera = view.getCurrentCamera();
    const Point& offset = view.getDrawOffset();
    const float density = g_window.getDisplayDensity();
    const int x = static_cast<int>((static_cast<int>(((position.z + center.x + position.x - camera.z - camera.x) * tileSize - offset.x) * view.getHorizontalStretch())
                                    + m_scaledMapRect.left())
                                   / density);
    const int y = static_cast<int>((static_cast<int>(((position.z + center.y + position.y - camera.z - camera.y) * tileSize - offset.y) * view.getVerticalStretch())
                                    + m_scaledMapRect.top())
                                   / density);
    return { x, y };
}

Rect UIMap::getTileRect(const Position& position) const
{
    if (!position.isValid() || !m_mapView->isInRange(position))
        return Rect::fromEdges(0, 0, -1, -1);
    const Point point = getTilePoint(position);
    const float density = g_window.getDisplayDensity();
    const int width = static_cast<int>(std::lround(m_mapView->getTileSize() * m_mapView->getHorizontalStretch() / density));
    const int height = static_cast<int>(std::lround(m_mapView->getTileSize() * m_mapView->getVerticalStretch() / density));
    return { point, Size(std::max(width, 1), std::max(height, 1)) };
}
