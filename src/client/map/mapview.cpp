// The map view's making, geometry, camera, settings, light and the map's events.

#include "mapview.h"

#include <algorithm>
#include <cmath>
#include <future>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/game/statictext.h>
#include <client/things/thingtype.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/shadermanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/platform/inputevent.h>
#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/logger.h>

#include "lightview.h"
#include "map.h"
#include "statictextplacement.h"
#include "tile.h"
#include "mapviewsupport.h"

using namespace mapviewsupport;

MapView::MapView() : m_lightView(std::make_shared<LightView>())
{
    m_floors.resize(maxZ() + 1u);
    m_workers = g_threadPool ? std::max(1u, g_threadPool->getThreadCount()) : 1u;
    m_workerFloors.assign(m_workers, std::vector<MapViewFloorCache>(maxZ() + 1u));
    // The frame buffer filters as the view's mode says from the start.
    postFrameBufferSmoothing();
    setVisibleDimension(Size(15, 11));
}

MapView::~MapView()
{
    if (m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
    if (m_highlightedTile)
        m_highlightedTile->unselect();
}

void MapView::setVisibleDimension(const Size& size)
{
    if (size == m_visibleDimension)
        return;
    if (size.width() % 2 == 0 || size.height() % 2 == 0) {
        g_logger.traceError("visible dimension must be odd");
        return;
    }
    if (size.width() <= 2 || size.height() <= 2) {
        g_logger.traceError("reach max zoom in");
        return;
    }
    bool viewportEdge = m_drawViewportEdge;
    const MapAwareRange& aware = g_map.getAwareRange();
    if (size.width() > aware.left * 2 || size.height() > aware.top * 2) {
        if (m_limitVisibleDimension)
            return;
        viewportEdge = true;
    }
    m_viewportEdge = viewportEdge;
    updateGeometry(size);
}

void MapView::updateGeometry(const Size& size)
{
    float scale = m_antiAliasingMode == Bsq::AntialiasingSmoothRetro ? 2.0f : 1.0f;
    int larger = std::max(size.width(), size.height());
    const bool multithreaded = larger > MultithreadThreshold;
    while (larger > 100) {
        scale *= 0.5f;
        larger /= 2;
    }
    const auto tileSize = static_cast<uint16_t>(g_gameConfig.getSpriteSize() * scale);
    const Size bufferSize(tileSize * (size.width() + 3), tileSize * (size.height() + 3));
    const int maxTexture = g_graphics.getMaxTextureSize();
    // Before the graphics start the limit is not known yet. A view so large
    // that its tiles shrink below a pixel cannot be drawn either.
    if (tileSize == 0 || (maxTexture > 0 && (bufferSize.width() > maxTexture || bufferSize.height() > maxTexture))) {
        g_logger.traceError("reached max zoom out");
        return;
    }

    m_multithreaded = multithreaded;
    m_keepCovered = !multithreaded;
    m_scale = scale;
    if (DrawPool* pool = mapPool()) {
        pool->setScaleFactorValue(scale);
        pool->setAlwaysGroupDrawings(multithreaded);
    }
    m_visibleDimension = size;
    m_drawDimension = Size(size.width() + 3, size.height() + 3);
    m_tileSize = tileSize;
    m_virtualCenter = Point(static_cast<int>(m_drawDimension.width() * 0.5) - 1, static_cast<int>(m_drawDimension.height() * 0.5) - 1);
    m_frameBufferRect = Rect(0, 0, bufferSize.width(), bufferSize.height());
    if (m_lightView->isEnabled())
        resizeLightView();
    g_graphicsDispatcher.addEvent([bufferSize] {
        if (DrawPool* pool = mapPool())
            pool->resize(bufferSize);
    });
    updateViewRanges();
    m_updateVisibleTiles = true;
    m_rectDirty = true;
}

void MapView::updateViewRanges()
{
    const MapAwareRange& aware = g_map.getAwareRange();
    const int halfWidth = m_drawDimension.width() / 2;
    const int halfHeight = m_drawDimension.height() / 2;
    m_awareDrawRange.left = static_cast<uint8_t>(std::min<int>(halfWidth - 1, aware.left));
    m_awareDrawRange.top = static_cast<uint8_t>(std::min<int>(halfHeight - 1, aware.top));
    m_awareDrawRange.right = static_cast<uint8_t>(m_awareDrawRange.left + 1);
    m_awareDrawRange.bottom = static_cast<uint8_t>(m_awareDrawRange.top + 1);

    MapViewRange range;
    range.left = static_cast<uint8_t>(std::min(halfWidth, 254));
    range.top = static_cast<uint8_t>(std::min(halfHeight, 254));
    range.right = static_cast<uint8_t>(range.left + 1);
    range.bottom = static_cast<uint8_t>(range.top + 1);
    m_viewRanges.fill(range);
    m_viewRange = m_viewRanges[8];
}

void MapView::resizeLightView()
{
    const MapAwareRange& aware = g_map.getAwareRange();
    Size size(2 * aware.left + 1, 2 * aware.top + 1);
    if (m_drawDimension.width() > size.width() || m_drawDimension.height() > size.height())
        size = m_drawDimension;
    m_lightView->resize(size, m_tileSize);
}

void MapView::setFloorViewMode(Bsq::FloorViewMode mode)
{
    m_floorViewMode = mode;
    m_lastCamera = Position();
    m_updateVisibleTiles = true;
}

void MapView::lockVisibleFloor(uint8_t floor)
{
    m_lockedFloor = floor;
    m_updateVisibleTiles = true;
}

void MapView::unlockVisibleFloor()
{
    m_lockedFloor = 255;
    m_updateVisibleTiles = true;
}

void MapView::followCreature(const CreaturePtr& creature)
{
    if (creature && creature == m_followingCreature && m_follow)
        return;
    if (!creature) {
        setCameraPosition(m_followingCreature ? m_followingCreature->getPosition() : g_map.getCentralPosition());
        return;
    }
    if (m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
    m_followingCreature = creature;
    m_followingCreature->setCameraFollowing(true);
    m_follow = true;
    m_lastCamera = Position();
    m_updateVisibleTiles = true;
}

void MapView::setCameraPosition(const Position& position)
{
    if (m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
    m_follow = false;
    m_customCamera = position;
    m_followingCreature.reset();
    m_updateVisibleTiles = true;
}

Position MapView::getCameraPosition() const
{
    if (isFollowingCreature())
        return m_followingCreature->getPosition();
    return m_customCamera;
}

void MapView::movePixels(int x, int y)
{
    // Offsets and the camera add up in 64 bits and stay on the map's coordinates,
    // so no script value can overflow them.
    const int64_t spriteSize = std::max<int64_t>(1, g_gameConfig.getSpriteSize());
    const auto step = [&](int& offset, int32_t& camera, int delta) {
        const int64_t total = int64_t{ offset } + delta;
        if (total > -spriteSize && total < spriteSize) {
            offset = static_cast<int>(total);
            return false;
        }
        camera = static_cast<int32_t>(std::clamp<int64_t>(camera + total / spriteSize, 0, 65535));
        offset = static_cast<int>(total % spriteSize);
        return true;
    };
    const bool crossedX = step(m_moveOffset.x, m_customCamera.x, x);
    const bool crossedY = step(m_moveOffset.y, m_customCamera.y, y);
    m_rectDirty = true;
    if (crossedX || crossedY)
        m_updateVisibleTiles = true;
    markRectDirty();
}

void MapView::markRectDirty()
{
    m_rectDirty = true;
    size_t entry = 8;
    if (isFollowingCreature() && m_followingCreature->isWalking())
        entry = std::min<size_t>(m_followingCreature->getDirection(), 8);
    m_viewRange = m_viewRanges[entry];
}

void MapView::setAntiAliasingMode(Bsq::AntialiasingMode mode)
{
    m_antiAliasingMode = mode;
    postFrameBufferSmoothing();
    updateGeometry(m_visibleDimension);
}

void MapView::postFrameBufferSmoothing()
{
    g_graphicsDispatcher.addEvent([smooth = m_antiAliasingMode != Bsq::AntialiasingDisabled] {
        if (DrawPool* pool = mapPool())
            pool->setFrameBufferSmooth(smooth);
    });
}

void MapView::setCrosshairTexture(const std::string& path)
{
    m_crosshairTexture = path.empty() ? nullptr : g_textures.getTexture(path);
}

void MapView::setDrawLights(bool enable)
{
    m_drawLights = enable;
    if (enable) {
        resizeLightView();
        m_updateVisibleTiles = true;
    }
    refreshAmbientLight();
}

bool MapView::isDrawingLights() const { return m_drawLights && m_lightView->isDimmed(); }

void MapView::setMinimumAmbientLight(float intensity)
{
    m_minimumAmbientLight = intensity;
    refreshAmbientLight();
}

void MapView::setShadowFloorIntensity(float intensity)
{
    m_shadowFloorIntensity = intensity;
    refreshAmbientLight();
}

void MapView::refreshAmbientLight()
{
    const Position camera = getCameraPosition();
    Light ambient{ 0, 215 };
    if (camera.isValid() && camera.z <= g_gameConfig.getMapSeaFloor())
        ambient = g_map.getLight();
    const float minimum = std::clamp(m_minimumAmbientLight, 0.0f, 1.0f);
    const auto brightness = std::max(static_cast<uint8_t>(minimum * 255), ambient.intensity);
    m_lightView->setDimmed(brightness < 250);
    m_lightView->setGlobalLight(Color::fromEightBit(ambient.color, brightness / 255.0f));
    m_lightView->setEnabled(isDrawingLights());
}

void MapView::onTileUpdate(const Position& position, const ThingPtr& thing, TileUpdateKind kind)
{
    switch (kind) {
    case TileUpdateKind::Added:
        // Nothing to do: a description adds thousands of things, each to a
        // tile it cleaned first, which rebuilds the lists.
        break;
    case TileUpdateKind::Removed:
        // What an opaque thing covered may show now: coverage is worked out again.
        if (const ThingType* type = thing->getThingType(); type && type->isOpaque())
            m_resetCoveredCache = true;
        break;
    case TileUpdateKind::Cleaned:
        // The tile may have left the map: the lists are built again.
        if (m_highlightedTile && m_highlightedTile->getPosition() == position) {
            m_highlightedTile->unselect();
            m_highlightedTile.reset();
        }
        m_updateVisibleTiles = true;
        break;
    }
}

void MapView::onMapCenterChange(const Position&, const Position&) { m_updateVisibleTiles = true; }

void MapView::addOverlayTile(const TilePtr& tile)
{
    if (tile && std::find(m_overlayTiles.begin(), m_overlayTiles.end(), tile) == m_overlayTiles.end())
        m_overlayTiles.push_back(tile);
}

void MapView::removeOverlayTile(const TilePtr& tile)
{
    const auto it = std::find(m_overlayTiles.begin(), m_overlayTiles.end(), tile);
    if (it != m_overlayTiles.end())
        m_overlayTiles.erase(it);
}
