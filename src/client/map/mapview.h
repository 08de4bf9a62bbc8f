#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <client/base/position.h>
#include <client/game/declarations.h>
#include <client/game/mappositioninfo.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/core/timer.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/graphics/texture.h>
#include <framework/luaengine/luaobject.h>

#include "mapdrawflags.h"
#include "mapviewinterface.h"

struct InputEvent;

namespace Bsq
{
    enum FloorViewMode : uint8_t
    {
        FloorViewNormal = 0,
        FloorViewFade = 1,
        FloorViewLocked = 2,
        FloorViewAlwaysShowUpper = 3,
        FloorViewTransparentUpper = 4,
    };

    enum AntialiasingMode : uint8_t
    {
        AntialiasingDisabled = 0,
        AntialiasingEnabled = 1,
        AntialiasingSmoothRetro = 2,
    };
}

// What a view keeps of one floor between visible-tile updates.
struct MapViewFloorCache
{
    void clear()
    {
        shades.clear();
        tiles.clear();
        northEast.clear();
    }

    std::vector<TilePtr> shades;
    std::vector<TilePtr> tiles;
    // Beside each visible tile, its north-east neighbour (or none) as the
    // collection found it: the map pass asks it for walkers every frame.
    std::vector<TilePtr> northEast;
    Timer fadeTimer;
};

// The part of the world around a camera as it is drawn: which floors show
// (roofs and upper floors hide or fade), which tiles of them, in which order,
// and where a screen point lands on the map. The visible tiles are collected
// into per-floor caches when the camera or the map changes; each frame only
// walks them. Its state belongs to the logic thread; the light and text
// passes read the caches while the map pass runs.
class MapView : public LuaObject, public MapViewInterface
{
public:
    static constexpr int MultithreadThreshold = 115;

    MapView();
    ~MapView() override;

    // MapViewInterface.
    void onTileUpdate(const Position& position, const ThingPtr& thing, TileUpdateKind kind) override;
    void onMapCenterChange(const Position& newCenter, const Position& oldCenter) override;
    void followCreature(const CreaturePtr& creature) override;
    void refreshLight() override { refreshAmbientLight(); }
    void requestRefresh() override { requestUpdateVisibleTiles(); }
    void addOverlayTile(const TilePtr& tile) override;
    void removeOverlayTile(const TilePtr& tile) override;
    void clearOverlayTiles() { m_overlayTiles.clear(); }

    // Geometry.
    void setVisibleDimension(const Size& size);
    const Size& getVisibleDimension() const { return m_visibleDimension; }
    // The view applies the next dimension in full, even an equal one.
    void resetVisibleDimension() { m_visibleDimension = Size(); }
    const Size& getDrawDimension() const { return m_drawDimension; }
    const Point& getVirtualCenter() const { return m_virtualCenter; }
    uint16_t getTileSize() const { return m_tileSize; }
    float getScale() const { return m_scale; }
    const Rect& getFrameBufferRect() const { return m_frameBufferRect; }
    const MapViewRange& getViewRange() const { return m_viewRange; }
    const MapViewRange& getAwareDrawRange() const { return m_awareDrawRange; }
    bool isViewportEdgeInEffect() const { return m_viewportEdge; }
    bool isMultithreaded() const { return m_multithreaded; }

    // Floors.
    void setFloorViewMode(Bsq::FloorViewMode mode);
    Bsq::FloorViewMode getFloorViewMode() const { return m_floorViewMode; }
    void lockVisibleFloor(uint8_t floor);
    void unlockVisibleFloor();
    uint8_t getLockedFloor() const { return m_lockedFloor; }
    uint8_t getFirstVisibleFloor() const { return m_firstVisibleFloor; }
    uint8_t getLastVisibleFloor() const { return m_lastVisibleFloor; }
    uint8_t getCachedFirstFloor() const { return m_cachedFirstFloor; }
    uint8_t getCachedLastFloor() const { return m_cachedLastFloor; }
    void setFloorFading(uint16_t millis) { m_floorFading = millis; }
    uint16_t getFloorFading() const { return m_floorFading; }
    uint8_t getFadeDirection() const { return m_fadeDirection; }
    float getFadeLevel(uint8_t z) const;
    const std::vector<TilePtr>& getVisibleTiles(uint8_t z) const { return m_floors[z].tiles; }
    const std::vector<TilePtr>& getShadeTiles(uint8_t z) const { return m_floors[z].shades; }

    // Camera.
    CreaturePtr getFollowingCreature() const { return m_followingCreature; }
    bool isFollowingCreature() const { return m_followingCreature && m_follow; }
    void setCameraPosition(const Position& position);
    Position getCameraPosition() const;
    const Position& getCurrentCamera() const { return m_camera; }
    void movePixels(int x, int y);

    // Drawing switches.
    void setDrawNames(bool enable) { m_drawNames = enable; }
    bool isDrawingNames() const { return m_drawNames; }
    void setDrawHealthBars(bool enable) { m_drawHealthBars = enable; }
    bool isDrawingHealthBars() const { return m_drawHealthBars; }
    void setDrawManaBar(bool enable) { m_drawManaBar = enable; }
    bool isDrawingManaBar() const { return m_drawManaBar; }
    void setDrawHarmony(bool enable) { m_drawHarmony = enable; }
    bool isDrawingHarmony() const { return m_drawHarmony; }
    void setLimitVisibleDimension(bool limit) { m_limitVisibleDimension = limit; }
    bool isLimitedVisibleDimension() const { return m_limitVisibleDimension; }
    void setDrawViewportEdge(bool enable) { m_drawViewportEdge = enable; }
    bool isDrawingViewportEdge() const { return m_drawViewportEdge; }
    void setDrawHighlightTarget(bool enable) { m_drawHighlightTarget = enable; }
    bool isDrawingHighlightTarget() const { return m_drawHighlightTarget; }
    void setCursorAnimations(bool enable) { m_cursorAnimations = enable; }
    bool isCursorAnimations() const { return m_cursorAnimations; }
    // The cursors to show over a position, the first one loaded wins; none
    // asks for "default".
    std::vector<std::string> cursorNames(const Position& position) const;
    // Mode 0 samples the frame buffer's nearest texel when it is stretched
    // into the widget, the others filter it; mode 2 renders at double scale.
    void setAntiAliasingMode(Bsq::AntialiasingMode mode);
    Bsq::AntialiasingMode getAntiAliasingMode() const { return m_antiAliasingMode; }
    void setCrosshairTexture(const std::string& path);

    // Light.
    void setDrawLights(bool enable);
    bool isDrawingLights() const;
    void setMinimumAmbientLight(float intensity);
    float getMinimumAmbientLight() const { return m_minimumAmbientLight; }
    void setShadowFloorIntensity(float intensity);
    float getShadowFloorIntensity() const { return m_shadowFloorIntensity; }
    void refreshAmbientLight();
    LightView* getLightView() const { return m_lightView.get(); }

    // Shader with fades.
    void setShader(const std::string& name, float fadeIn, float fadeOut);
    PainterShaderProgramPtr getShader() const;
    PainterShaderProgramPtr getNextShader() const;
    bool isSwitchingShader() const;

    // Queries.
    std::vector<CreaturePtr> getSpectators(bool multiFloor) const;
    std::vector<CreaturePtr> getSightSpectators(bool multiFloor) const;
    bool isInRange(const Position& position) const;
    // The map position under a widget point; invalid outside the view.
    Position getPosition(const Point& point) const;
    TilePtr pickTile(Position position) const;
    Point transformPositionTo2D(const Position& position) const;
    const Position& getMousePosition() const { return m_mousePosition; }
    void setMousePosition(const Position& position) { m_mousePosition = position; }
    const TilePtr& getHighlightedTile() const { return m_highlightedTile; }
    void refreshCursor(const Position& position);
    // The cursor named "default", or the window's own when none is loaded.
    static void showDefaultCursor();
    void keyboardModifiersChanged(const InputEvent& event);
    void markRectDirty();

    // Frame placement.
    const Rect& getDestRect() const { return m_destRect; }
    const Rect& getSrcRect() const { return m_srcRect; }
    const Point& getDrawOffset() const { return m_drawOffset; }
    float getHorizontalStretch() const { return m_horizontalStretch; }
    float getVerticalStretch() const { return m_verticalStretch; }
    Rect calcFrameSource(const Size& destSize) const;
    MapPositionInfo getPositionInfo() const;

    // Per frame, logic thread: placement and visible tiles, then the passes.
    void placeInRect(const Rect& destRect);
    void prepareFrame();
    void drawMapFloors();
    void registerEvents();
    // LIGHT and FOREGROUND_MAP tasks: they only read.
    void drawMapLights();
    void drawMapTexts(const Rect& rect);
    // The top of the name of the creature on the text's tile that speaks it,
    // for a text point; StaticTextPlacement::NoLimit when none stands there.
    int speakerNameTop(const StaticText& text, const Point& point) const;

    bool mustUpdateVisibleTiles() const { return m_updateVisibleTiles; }
    void requestUpdateVisibleTiles() { m_updateVisibleTiles = true; }

private:
    // What one run of the collector works with and how far it got.
    struct Collection
    {
        uint8_t fetchFirst;
        bool cullable;
        bool lights;
        // The floors it filled; empty while first > last.
        uint8_t firstFloor;
        uint8_t lastFloor;
    };

    void updateGeometry(const Size& size);
    // Main thread, later: the MAP pool's frame buffer filters as the mode says.
    void postFrameBufferSmoothing();
    void updateViewRanges();
    void updateVisibleTiles();
    void collectTiles(int firstDiagonal, int endDiagonal, std::vector<MapViewFloorCache>& floors, Collection& collection) const;
    uint8_t calcFirstVisibleFloor(bool checkCover) const;
    uint8_t calcLastVisibleFloor() const;
    void retimeFloor(uint8_t z);
    bool isTransparentFloor(uint8_t z, Position& moved) const;
    void resizeLightView();
    void updateHighlight(const Position& position);
    void drawFloorTile(Tile& tile, uint32_t flags, bool transparent, const Position& moved, const MapPositionInfo& info);
    // Marks the tile's cell covered when its ground paints it opaque.
    void noteCovered(const Tile& tile);
    // What the map shader's uniforms are made of, taken when the frame is recorded.
    struct MapShaderFrame
    {
        Position camera;
        Rect source;
        Size bufferSize;
        Size drawDimension;
        Point virtualCenter;
        int tileSize;
        float scale;
    };
    // Main thread, before the map pool is drawn: the opacity of the shader's fade.
    float applyShaderFade(const MapShaderFrame& frame);
    void setMapUniforms(PainterShaderProgram& shader, const MapShaderFrame& frame) const;

    std::vector<MapViewFloorCache> m_floors;
    std::vector<std::vector<MapViewFloorCache>> m_workerFloors;
    std::vector<TilePtr> m_overlayTiles;
    // The floor's visible lists keep the queued tiles alive.
    std::vector<std::pair<Tile*, uint32_t>> m_drawQueue;
    // The frame buffer's cells whose pixels this frame's tiles paint opaque
    // (their ground), while the floors draw; the floor being drawn counts.
    std::vector<bool> m_coveredCells;
    size_t m_cellsCovered{ 0 };
    bool m_coveringFloor{ false };
    std::shared_ptr<LightView> m_lightView;

    Size m_visibleDimension;
    Size m_drawDimension;
    Point m_virtualCenter;
    Rect m_frameBufferRect;
    uint16_t m_tileSize{ 32 };
    float m_scale{ 1.0f };
    std::array<MapViewRange, 9> m_viewRanges{};
    MapViewRange m_viewRange;
    MapViewRange m_awareDrawRange;

    Position m_customCamera;
    CreaturePtr m_followingCreature;
    bool m_follow{ false };
    Point m_moveOffset;
    Position m_camera;
    Position m_lastCamera;
    Position m_mousePosition;
    Position m_shaderPosition;
    bool m_shiftHeld{ false };

    Bsq::FloorViewMode m_floorViewMode{ Bsq::FloorViewNormal };
    uint8_t m_lockedFloor{ 255 };
    uint8_t m_firstVisibleFloor{ 7 };
    uint8_t m_lastVisibleFloor{ 7 };
    uint8_t m_cachedFirstFloor{ 255 };
    uint8_t m_cachedLastFloor{ 0 };
    uint16_t m_floorFading{ 500 };
    uint8_t m_fadeDirection{ 0 };
    unsigned m_workers{ 0 };

    bool m_drawNames{ true };
    bool m_drawHealthBars{ true };
    bool m_drawManaBar{ true };
    bool m_drawHarmony{ true };
    bool m_drawLights{ true };
    bool m_limitVisibleDimension{ true };
    bool m_drawViewportEdge{ false };
    bool m_drawHighlightTarget{ false };
    bool m_cursorAnimations{ true };
    bool m_viewportEdge{ false };
    bool m_multithreaded{ false };
    bool m_keepCovered{ true };
    Bsq::AntialiasingMode m_antiAliasingMode{ Bsq::AntialiasingDisabled };

    float m_minimumAmbientLight{ 0.0f };
    float m_shadowFloorIntensity{ 0.0f };

    // The shader switches run on the main thread, which draws with them.
    mutable std::mutex m_shaderMutex;
    PainterShaderProgramPtr m_shader;
    PainterShaderProgramPtr m_nextShader;
    float m_fadeInTime{ 0.0f };
    float m_fadeOutTime{ 0.0f };
    bool m_shaderSwitchDone{ true };
    Timer m_shaderTimer;

    TilePtr m_highlightedTile;
    TexturePtr m_crosshairTexture;

    Rect m_destRect;
    Rect m_srcRect;
    Point m_drawOffset;
    float m_horizontalStretch{ 1.0f };
    float m_verticalStretch{ 1.0f };

    bool m_updateVisibleTiles{ true };
    bool m_rectDirty{ true };
    bool m_resetCoveredCache{ false };
    bool m_fadeFinished{ false };
};

using MapViewPtr = std::shared_ptr<MapView>;
