#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <client/game/gamemapdrawer.h>
#include <client/map/mapview.h>
#include <framework/ui/uiwidget.h>

// The widget the world is shown in: it owns a map view, keeps the map inside
// its padding with the view's aspect, turns zoom steps into visible
// dimensions, feeds the view the mouse and prepares the map pools.
class UIMap : public UIWidget, public GameMapDrawer
{
public:
    UIMap();
    ~UIMap() override;

    void drawSelf(DrawPoolType type) override;
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onHoverChange(bool hovered) override;
    bool onMouseMove(const Point& mousePos, const Point& mouseMoved) override;

    // GameMapDrawer.
    void prepareMapFrame() override;
    void drawMapPool(DrawPoolType type) override { draw(type); }
    void draw(DrawPoolType type);

    const MapViewPtr& mapView() const { return m_mapView; }

    // Zoom: the visible height before it is made odd.
    bool setZoom(int zoom);
    bool zoomIn();
    bool zoomOut();
    // Limits outside 1 to 65535 are brought inside it.
    void setMaxZoomIn(int zoom) { m_maxZoomIn = clampZoom(zoom); }
    void setMaxZoomOut(int zoom) { m_maxZoomOut = clampZoom(zoom); }
    uint16_t getMaxZoomIn() const { return m_maxZoomIn; }
    uint16_t getMaxZoomOut() const { return m_maxZoomOut; }
    uint16_t getZoom() const { return m_zoom; }

    void setVisibleDimension(const Size& size);
    void setKeepAspectRatio(bool keep);
    bool isKeepAspectRatioEnabled() const { return m_keepAspectRatio; }
    void setLimitVisibleRange(bool limit);
    bool isLimitVisibleRangeEnabled() const { return m_limitVisibleRange; }
    void setLimitVisibleDimension(bool limit);
    void setDrawViewportEdge(bool draw);

    Point getTilePoint(const Position& position) const;
    Rect getTileRect(const Position& position) const;
    TilePtr getTile(const Point& point) const { return m_mapView->pickTile(m_mapView->getPosition(point)); }
    const Rect& getMapRect() const { return m_mapRect; }
    const Rect& getScaledMapRect() const { return m_scaledMapRect; }

    void fitMapRect();
    void applyZoom();

private:
    static uint16_t clampZoom(int zoom) { return static_cast<uint16_t>(std::clamp(zoom, 1, 65535)); }
    void changeZoom(int step);
    void resetCursor();

    MapViewPtr m_mapView;
    Rect m_mapRect{ 0, 0, 0, 0 };
    Rect m_scaledMapRect{ 0, 0, 0, 0 };
    float m_aspectRatio{ 1.0f };
    bool m_keepAspectRatio{ true };
    bool m_limitVisibleRange{ false };
    uint16_t m_maxZoomIn{ 3 };
    uint16_t m_maxZoomOut{ 513 };
    uint16_t m_zoom{ 11 };
};
