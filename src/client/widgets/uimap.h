#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <client/game/session/gamemapdrawer.h>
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
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;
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
    // The map position under a point of the widget; the widget's own position stays reachable.
    using UIWidget::getPosition;
    Position getPosition(const Point& point) const { return m_mapView->getPosition(point); }

    // What scripts steer through the widget, passed to its map view.
    void movePixels(int x, int y) { m_mapView->movePixels(x, y); }
    void followCreature(const CreaturePtr& creature) { m_mapView->followCreature(creature); }
    CreaturePtr getFollowingCreature() const { return m_mapView->getFollowingCreature(); }
    void setCameraPosition(const Position& position) { m_mapView->setCameraPosition(position); }
    Position getCameraPosition() const { return m_mapView->getCameraPosition(); }
    // Floors are 8-bit: a number past them wraps, 255 being no lock.
    void lockVisibleFloor(int floor) { m_mapView->lockVisibleFloor(static_cast<uint8_t>(floor)); }
    void unlockVisibleFloor() { m_mapView->unlockVisibleFloor(); }
    Size getVisibleDimension() const { return m_mapView->getVisibleDimension(); }
    void setFloorViewMode(Bsq::FloorViewMode mode) { m_mapView->setFloorViewMode(mode); }
    Bsq::FloorViewMode getFloorViewMode() const { return m_mapView->getFloorViewMode(); }
    void setFloorFading(uint16_t millis) { m_mapView->setFloorFading(millis); }
    bool isInRange(const Position& position) const { return m_mapView->isInRange(position); }
    std::vector<CreaturePtr> getSpectators(bool multiFloor) const { return m_mapView->getSpectators(multiFloor); }
    std::vector<CreaturePtr> getSightSpectators(bool multiFloor) const { return m_mapView->getSightSpectators(multiFloor); }
    void clearTiles() { m_mapView->clearOverlayTiles(); }

    void setDrawNames(bool enable) { m_mapView->setDrawNames(enable); }
    bool isDrawingNames() const { return m_mapView->isDrawingNames(); }
    void setDrawHealthBars(bool enable) { m_mapView->setDrawHealthBars(enable); }
    bool isDrawingHealthBars() const { return m_mapView->isDrawingHealthBars(); }
    void setDrawManaBar(bool enable) { m_mapView->setDrawManaBar(enable); }
    bool isDrawingManaBar() const { return m_mapView->isDrawingManaBar(); }
    void setDrawHarmony(bool enable) { m_mapView->setDrawHarmony(enable); }
    void setDrawLights(bool enable) { m_mapView->setDrawLights(enable); }
    bool isDrawingLights() const { return m_mapView->isDrawingLights(); }
    bool isLimitedVisibleDimension() const { return m_mapView->isLimitedVisibleDimension(); }
    void setDrawHighlightTarget(bool enable) { m_mapView->setDrawHighlightTarget(enable); }
    void setCursorAnimations(bool enable) { m_mapView->setCursorAnimations(enable); }
    void setCrosshairTexture(const std::string& path) { m_mapView->setCrosshairTexture(path); }
    void setAntiAliasingMode(Bsq::AntialiasingMode mode) { m_mapView->setAntiAliasingMode(mode); }
    // No number is no light of its own.
    void setMinimumAmbientLight(float intensity) { m_mapView->setMinimumAmbientLight(std::isnan(intensity) ? 0.0f : intensity); }
    float getMinimumAmbientLight() const { return m_mapView->getMinimumAmbientLight(); }
    void setShadowFloorIntensity(float intensity) { m_mapView->setShadowFloorIntensity(intensity); }

    // Scripts give the fade-out time before the fade-in time. The widget's own
    // shader stays reachable beside the map's.
    using UIWidget::setShader;
    void setShader(std::string_view name, float fadeOut, float fadeIn) { m_mapView->setShader(std::string(name), fadeIn, fadeOut); }
    PainterShaderProgramPtr getShader() const { return m_mapView->getShader(); }
    PainterShaderProgramPtr getNextShader() const { return m_mapView->getNextShader(); }
    bool isSwitchingShader() const { return m_mapView->isSwitchingShader(); }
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
