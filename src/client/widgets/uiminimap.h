#pragma once

#include <string_view>

#include <cstdint>
#include <string>

#include <client/base/position.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/ui/uiwidget.h>

// Shows the minimap around a camera position at a scale of 2^zoom screen
// pixels per tile: the satellite pictures, the static minimap or the
// explored minimap, whichever is asked for and there. Children can be
// pinned to map positions through its layout, made at the first drawing.
class UIMinimap : public UIWidget
{
public:
    ~UIMinimap() override;

    void drawSelf(DrawPoolType type) override;
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    // Past the 8-bit range the zoom wraps, and the limits refuse it.
    bool zoomIn() { return setZoom(static_cast<int8_t>(m_zoom + 1)); }
    bool zoomOut() { return setZoom(static_cast<int8_t>(m_zoom - 1)); }
    // False, with nothing changed, outside the limits.
    bool setZoom(int8_t zoom);
    // Neither limit setter checks the current zoom.
    void setMixZoom(int8_t zoom) { m_minZoom = zoom; }
    void setMaxZoom(int8_t zoom) { m_maxZoom = zoom; }
    int8_t getZoom() const { return m_zoom; }
    int8_t getMinZoom() const { return m_minZoom; }
    int8_t getMaxZoom() const { return m_maxZoom; }
    float getScale() const { return m_scale; }

    void setCameraPosition(const Position& position);
    const Position& getCameraPosition() const { return m_cameraPosition; }
    // False, with the camera unchanged, past the setup's floors.
    bool floorUp();
    bool floorDown();

    Point getTilePoint(const Position& position) const;
    Position getTilePosition(const Point& point) const;
    Rect getTileRect(const Position& position) const;

    // Through the map anchor layout; nothing before it exists (or with another layout).
    void anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge);
    void fillPosition(const UIWidgetPtr& widget, const Position& position);
    void centerInPosition(const UIWidgetPtr& widget, const Position& position);

    void setSatelliteMode(bool enable);
    bool isSatelliteMode() const { return m_satelliteMode; }
    void setUseStaticMinimap(bool enable);
    bool isUseStaticMinimap() const { return m_useStaticMinimap; }
    // Kept within 0 to 1.
    void setFloorSeparatorOpacity(float opacity);
    float getFloorSeparatorOpacity() const { return m_floorSeparatorOpacity; }

protected:
    virtual void onZoomChange(int8_t zoom, int8_t oldZoom);
    virtual void onCameraPositionChange(const Position& position, const Position& oldPosition);

private:
    Position m_cameraPosition;
    float m_scale{ 1.0f };
    int8_t m_zoom{ 0 };
    int8_t m_minZoom{ -5 };
    int8_t m_maxZoom{ 5 };
    bool m_satelliteMode{ false };
    bool m_useStaticMinimap{ false };
    float m_floorSeparatorOpacity{ 1.0f };
};
