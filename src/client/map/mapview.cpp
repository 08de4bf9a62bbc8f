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

namespace
{
    uint8_t maxZ() { return g_gameConfig.getMapMaxZ(); }

    DrawPool* mapPool() { return g_atlas.get(DrawPoolType::MAP); }

    bool isDrawable(const Tile& tile)
    {
        return !tile.isEmpty() || !tile.getWalkingCreatures().empty() || !tile.getEffects().empty() || tile.hasAttachedEffects();
    }

    bool withinTiles(const Position& a, const Position& b, int range)
    {
        return a.z == b.z && std::abs(a.x - b.x) <= range && std::abs(a.y - b.y) <= range;
    }

    // Whether the tile's ground, drawn first and in its place, paints its
    // whole cell with opaque pixels: one cell of a type whose pixels are all
    // opaque, not moved, in its own opaque colour, with no shader, and no
    // fill drawn instead.
    bool groundCoversCell(const Tile& tile)
    {
        if (tile.getFill().rgba() != Color::alpha.rgba())
            return false;
        const ItemPtr ground = tile.getGround();
        const ThingType* type = ground ? ground->getThingType() : nullptr;
        return type && type->isSingleGround() && type->isOpaque() && type->getDisplacementX() == 0 && type->getDisplacementY() == 0 &&
               ground->getColor().a() >= 1.0f && ground->canDraw(*type, ground->getColor()) && !ground->hasShader() && !ground->isOwnerHidden();
    }
}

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

void MapView::setShader(const std::string& name, float fadeIn, float fadeOut)
{
    PainterShaderProgramPtr shader = name.empty() ? nullptr : g_shaders.getShader(name);
    if (shader == getShader())
        return;
    const Position camera = m_camera;
    g_graphicsDispatcher.addEvent([weak = weak_from_this(), shader = std::move(shader), fadeIn, fadeOut, camera] {
        const auto self = std::static_pointer_cast<MapView>(weak.lock());
        if (!self)
            return;
        const std::lock_guard guard(self->m_shaderMutex);
        if (fadeOut > 0.0f && self->m_shader) {
            self->m_nextShader = shader;
            self->m_shaderSwitchDone = false;
        } else {
            self->m_shader = shader;
            self->m_nextShader.reset();
            self->m_shaderSwitchDone = true;
        }
        self->m_shaderTimer.restart();
        self->m_fadeInTime = fadeIn;
        self->m_fadeOutTime = fadeOut;
        if (shader)
            self->m_shaderPosition = camera;
    });
}

PainterShaderProgramPtr MapView::getShader() const
{
    const std::lock_guard guard(m_shaderMutex);
    return m_shader;
}

PainterShaderProgramPtr MapView::getNextShader() const
{
    const std::lock_guard guard(m_shaderMutex);
    return m_nextShader;
}

bool MapView::isSwitchingShader() const
{
    const std::lock_guard guard(m_shaderMutex);
    return !m_shaderSwitchDone;
}

void MapView::onTileUpdate(const Position& position, const ThingPtr& thing, uint8_t kind)
{
    if (thing) {
        // Only a removal asks the type: a description adds thousands of things.
        if (kind == 1) {
            const ThingType* type = thing->getThingType();
            if (type && type->isOpaque())
                m_resetCoveredCache = true;
        }
        return;
    }
    if (kind == 2) {
        if (m_highlightedTile && m_highlightedTile->getPosition() == position) {
            m_highlightedTile->unselect();
            m_highlightedTile.reset();
        }
        m_updateVisibleTiles = true;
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

// Floors.

uint8_t MapView::calcFirstVisibleFloor(bool checkCover) const
{
    if (m_lockedFloor != 255)
        return std::min(m_lockedFloor, maxZ());
    if (!m_camera.isValid())
        return g_gameConfig.getMapSeaFloor();

    uint8_t z = 0;
    if (m_camera.z > g_gameConfig.getMapSeaFloor())
        z = std::max(static_cast<uint8_t>(m_camera.z - g_gameConfig.getMapAwareUndergroundFloorRange()), g_gameConfig.getMapUndergroundFloorRange());

    if (checkCover) {
        for (int dx = -1; dx <= 1 && z < m_camera.z; ++dx) {
            for (int dy = -1; dy <= 1 && z < m_camera.z; ++dy) {
                const Position at = m_camera.translated(dx, dy);
                const bool lookPossible = g_map.isLookPossible(at);
                if ((dx != 0 || dy != 0) && (std::abs(dx) == std::abs(dy) || !lookPossible))
                    continue;
                Position straight = at;
                Position diagonal = at;
                while (diagonal.coveredUp()) {
                    if (!straight.up() || straight.z < z)
                        break;
                    if (const TilePtr& tile = g_map.getTile(straight); tile && tile->blocksViewBelow(!lookPossible)) {
                        z = straight.z + 1;
                        break;
                    }
                    if (const TilePtr& tile = g_map.getTile(diagonal); tile && tile->blocksViewBelow(lookPossible)) {
                        z = diagonal.z + 1;
                        break;
                    }
                }
            }
        }
    }
    return std::min(z, maxZ());
}

uint8_t MapView::calcLastVisibleFloor() const
{
    uint8_t z = g_gameConfig.getMapSeaFloor();
    if (m_camera.isValid() && m_camera.z > z)
        z = static_cast<uint8_t>(m_camera.z + g_gameConfig.getMapAwareUndergroundFloorRange());
    if (m_lockedFloor != 255)
        z = std::max(z, m_lockedFloor);
    return std::min(z, maxZ());
}

float MapView::getFadeLevel(uint8_t z) const
{
    if (m_floorViewMode != Bsq::FloorViewFade || m_floorFading == 0 || z >= m_floors.size())
        return 1.0f;
    const float x = std::clamp(static_cast<float>(m_floors[z].fadeTimer.ticksElapsed()) / m_floorFading, 0.0f, 1.0f);
    return z < m_firstVisibleFloor ? 1.0f - x : x;
}

void MapView::retimeFloor(uint8_t z)
{
    Timer& timer = m_floors[z].fadeTimer;
    timer.restart(std::max<int64_t>(0, m_floorFading - timer.ticksElapsed()));
}

void MapView::prepareFrame()
{
    if (m_updateVisibleTiles)
        updateVisibleTiles();
    if (m_floorViewMode == Bsq::FloorViewFade && m_floorFading != 0 && getFadeLevel(m_firstVisibleFloor) >= 1.0f && !m_fadeFinished) {
        m_updateVisibleTiles = true;
        m_fadeFinished = true;
    }
    MapViewFrame frame;
    frame.rect = m_destRect;
    frame.camera = m_camera;
    frame.virtualCenter = m_virtualCenter;
    frame.pixelOffset = m_drawOffset;
    frame.tileSize = m_tileSize;
    frame.horizontalScale = m_horizontalStretch;
    frame.verticalScale = m_verticalStretch;
    frame.poolScale = m_scale;
    g_map.placeAttachedWidgets(frame);
}

void MapView::updateVisibleTiles()
{
    if (!m_camera.isValid())
        return;

    if (m_cachedFirstFloor <= m_cachedLastFloor) {
        for (int z = m_cachedFirstFloor; z <= m_cachedLastFloor; ++z)
            m_floors[z].clear();
    }
    m_cachedFirstFloor = 255;
    m_cachedLastFloor = 0;
    m_lockedFloor = m_floorViewMode == Bsq::FloorViewLocked ? m_camera.z : 255;

    const uint8_t previousFirst = m_firstVisibleFloor;
    if (m_lastCamera != m_camera) {
        if (!m_lastCamera.isValid() || m_lastCamera.z != m_camera.z)
            refreshAmbientLight();
        m_firstVisibleFloor = calcFirstVisibleFloor(m_floorViewMode != Bsq::FloorViewAlwaysShowUpper);
        m_lastVisibleFloor = std::max(calcLastVisibleFloor(), m_firstVisibleFloor);
        m_cachedFirstFloor = m_cachedLastFloor = m_camera.z;
    }

    uint8_t fetchFirst = m_firstVisibleFloor;
    if (m_floorViewMode == Bsq::FloorViewTransparentUpper || (m_floorViewMode == Bsq::FloorViewFade && m_floorFading != 0))
        fetchFirst = calcFirstVisibleFloor(false);

    const bool nearStep = m_lastCamera.isValid() && m_lastCamera.z == m_camera.z
        && std::hypot(static_cast<double>(m_lastCamera.x - m_camera.x), static_cast<double>(m_lastCamera.y - m_camera.y)) < 3.0;
    if (nearStep) {
        if (m_firstVisibleFloor > previousFirst) {
            m_fadeDirection = 2;
            for (uint8_t z = previousFirst; z < m_firstVisibleFloor; ++z)
                retimeFloor(z);
        } else if (m_firstVisibleFloor < previousFirst) {
            m_fadeDirection = 1;
            m_fadeFinished = false;
            for (uint8_t z = m_firstVisibleFloor; z < previousFirst; ++z)
                retimeFloor(z);
        }
    } else {
        m_fadeDirection = 0;
        for (int z = m_lastVisibleFloor; z >= fetchFirst; --z)
            m_floors[z].fadeTimer.restart(m_floorFading);
    }

    m_lastCamera = m_camera;
    if (m_highlightedTile) {
        m_highlightedTile->unselect();
        m_highlightedTile.reset();
    }

    Collection collection{ fetchFirst, !m_keepCovered && getFadeLevel(m_firstVisibleFloor) >= 1.0f, isDrawingLights(), m_cachedFirstFloor,
                           m_cachedLastFloor };
    const int diagonals = m_drawDimension.width() + m_drawDimension.height() - 1;
    if (!m_multithreaded || m_workers <= 1) {
        collectTiles(0, diagonals, m_floors, collection);
    } else {
        const int chunk = (diagonals + static_cast<int>(m_workers) - 1) / static_cast<int>(m_workers);
        std::vector<std::future<void>> tasks;
        tasks.reserve(m_workers);
        std::vector<Collection> ranges(m_workers, collection);
        for (unsigned i = 0; i < m_workers; ++i) {
            tasks.push_back(g_threadPool->submit([this, i, chunk, diagonals, &ranges] {
                std::vector<MapViewFloorCache>& floors = m_workerFloors[i];
                for (MapViewFloorCache& floor : floors)
                    floor.clear();
                const int first = static_cast<int>(i) * chunk;
                collectTiles(first, std::min(first + chunk, diagonals), floors, ranges[i]);
            }));
        }
        for (std::future<void>& task : tasks)
            task.get();
        for (const Collection& range : ranges) {
            collection.firstFloor = std::min(collection.firstFloor, range.firstFloor);
            collection.lastFloor = std::max(collection.lastFloor, range.lastFloor);
        }
        for (size_t z = 0; z < m_floors.size(); ++z) {
            MapViewFloorCache& floor = m_floors[z];
            floor.clear();
            for (const std::vector<MapViewFloorCache>& worker : m_workerFloors) {
                floor.tiles.insert(floor.tiles.end(), worker[z].tiles.begin(), worker[z].tiles.end());
                floor.northEast.insert(floor.northEast.end(), worker[z].northEast.begin(), worker[z].northEast.end());
                floor.shades.insert(floor.shades.end(), worker[z].shades.begin(), worker[z].shades.end());
            }
            // A neighbour on another worker may have taken its own drawing back meanwhile.
            for (const TilePtr& tile : m_floors[z].tiles)
                tile->claimCorpseOverlaps();
        }
    }
    m_cachedFirstFloor = collection.firstFloor;
    m_cachedLastFloor = collection.lastFloor;

    m_updateVisibleTiles = false;
    m_resetCoveredCache = false;
    if (m_mousePosition.isValid())
        updateHighlight(m_mousePosition);
}

void MapView::collectTiles(int firstDiagonal, int endDiagonal, std::vector<MapViewFloorCache>& floors, Collection& collection) const
{
    const int width = m_drawDimension.width();
    const int height = m_drawDimension.height();
    for (int z = m_lastVisibleFloor; z >= collection.fetchFirst; --z) {
        MapViewFloorCache& floor = floors[z];
        for (int diagonal = firstDiagonal; diagonal < endDiagonal; ++diagonal) {
            // From the diagonal's lower end up to the right.
            int ix = std::max(0, diagonal - height);
            for (int iy = diagonal - ix; iy >= 0 && ix < width; ++ix, --iy) {
                Position position = m_camera.translated(ix - m_virtualCenter.x, iy - m_virtualCenter.y);
                if (!position.coveredUp(static_cast<int8_t>(m_camera.z - z)))
                    continue;
                const TilePtr& tile = g_map.getTile(position);
                if (!tile || !isDrawable(*tile))
                    continue;
                bool added = false;
                if (!collection.cullable || !tile->isCompletelyCovered(m_firstVisibleFloor, m_resetCoveredCache)
                    || (m_floorViewMode == Bsq::FloorViewTransparentUpper && (m_camera.z <= tile->getPosition().z || !tile->isCovered(static_cast<int8_t>(m_firstVisibleFloor))))) {
                    floor.tiles.push_back(tile);
                    floor.northEast.push_back(g_map.getTile(position.translated(1, -1)));
                    tile->collectCorpseOverlaps();
                    added = true;
                }
                if (collection.lights && (tile->isFullyOpaque() || tile->isQuadGroundOrBorder() || tile->isFullGround())) {
                    floor.shades.push_back(tile);
                    added = true;
                }
                if (added || !floor.shades.empty()) {
                    collection.firstFloor = std::min<uint8_t>(collection.firstFloor, static_cast<uint8_t>(z));
                    collection.lastFloor = std::max<uint8_t>(collection.lastFloor, static_cast<uint8_t>(z));
                }
            }
        }
    }
}

// Queries.

std::vector<CreaturePtr> MapView::getSpectators(bool multiFloor) const
{
    const MapViewRange& r = m_awareDrawRange;
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, r.left, r.right, r.top, r.bottom);
}

std::vector<CreaturePtr> MapView::getSightSpectators(bool multiFloor) const
{
    const MapViewRange& r = m_awareDrawRange;
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, r.left - 1, r.right - 2, r.top - 1, r.bottom - 2);
}

bool MapView::isInRange(const Position& position) const
{
    const Position camera = getCameraPosition();
    const MapViewRange& r = m_awareDrawRange;
    return position.z == camera.z && camera.x - (r.left - 1) <= position.x && position.x <= camera.x + (r.right - 2)
        && camera.y - (r.top - 1) <= position.y && position.y <= camera.y + (r.bottom - 2);
}

Point MapView::transformPositionTo2D(const Position& position) const
{
    const int floorShift = static_cast<int>(position.z) - m_camera.z;
    return { (m_virtualCenter.x - m_camera.x + floorShift + position.x) * m_tileSize,
             (m_virtualCenter.y - m_camera.y + floorShift + position.y) * m_tileSize };
}

Rect MapView::calcFrameSource(const Size& destSize) const
{
    int x = static_cast<int>((m_drawDimension.width() - m_visibleDimension.width() - 1) * 0.5) * m_tileSize;
    int y = static_cast<int>((m_drawDimension.height() - m_visibleDimension.height() - 1) * 0.5) * m_tileSize;
    if (isFollowingCreature()) {
        x += static_cast<int>(m_followingCreature->getWalkOffset().x * m_scale);
        y += static_cast<int>(m_followingCreature->getWalkOffset().y * m_scale);
    } else {
        x += static_cast<int>(m_moveOffset.x * m_scale);
        y += static_cast<int>(m_moveOffset.y * m_scale);
    }
    const int fullWidth = m_visibleDimension.width() * m_tileSize;
    const int fullHeight = m_visibleDimension.height() * m_tileSize;
    int width = fullWidth;
    int height = fullHeight;
    if (destSize.width() > 0 && destSize.height() > 0) {
        width = static_cast<int>(static_cast<int64_t>(fullHeight) * destSize.width() / destSize.height());
        if (width > fullWidth) {
            width = fullWidth;
            height = static_cast<int>(static_cast<int64_t>(fullWidth) * destSize.height() / destSize.width());
        }
        x += (fullWidth - width) / 2;
        y += (fullHeight - height) / 2;
    }
    return { x, y, width, height };
}

void MapView::placeInRect(const Rect& destRect)
{
    const Position camera = getCameraPosition();
    if (camera != m_camera) {
        m_camera = camera;
        m_updateVisibleTiles = true;
        m_rectDirty = true;
    }
    // The source carries the followed creature's walk offset, which changes
    // in every frame of a step: it is worked out each frame, and the drawing
    // and getPosition both read the one kept here.
    const Rect source = calcFrameSource(destRect.size());
    if (destRect == m_destRect && source == m_srcRect && !m_rectDirty)
        return;
    m_rectDirty = false;
    m_destRect = destRect;
    m_srcRect = source;
    m_drawOffset = m_srcRect.topLeft();
    m_horizontalStretch = m_srcRect.width() > 0 ? static_cast<float>(destRect.width()) / m_srcRect.width() : 1.0f;
    m_verticalStretch = m_srcRect.height() > 0 ? static_cast<float>(destRect.height()) / m_srcRect.height() : 1.0f;

    const Position mouse = getPosition(g_window.getMousePosition());
    if (mouse != m_mousePosition) {
        m_mousePosition = mouse;
        refreshCursor(mouse);
    }
}

MapPositionInfo MapView::getPositionInfo() const
{
    MapPositionInfo info;
    info.rect = m_destRect;
    info.srcRect = m_srcRect;
    info.drawOffset = m_drawOffset;
    info.horizontalStretchFactor = m_horizontalStretch;
    info.verticalStretchFactor = m_verticalStretch;
    info.scaleFactor = m_scale;
    info.camera = m_camera;
    info.rangeLeft = m_viewRange.left;
    info.rangeRight = m_viewRange.right;
    info.rangeTop = m_viewRange.top;
    info.rangeBottom = m_viewRange.bottom;
    return info;
}

Position MapView::getPosition(const Point& point) const
{
    const float density = g_window.getDisplayDensity();
    const Point scaled(static_cast<int>(point.x * density), static_cast<int>(point.y * density));
    if (!m_camera.isValid() || !m_destRect.isValid() || !m_destRect.contains(scaled) || m_tileSize == 0)
        return {};
    const Point relative = scaled - m_destRect.topLeft();
    const Size size = m_destRect.size();
    // The source the frame is drawn with: a point lands where the tile is seen.
    const Rect& src = m_srcRect;
    const int x = (src.left() + static_cast<int>(static_cast<float>(src.width()) / size.width() * relative.x)) / m_tileSize + m_camera.x
        + m_virtualCenter.x - m_drawDimension.width() + 2;
    const int y = (src.top() + static_cast<int>(static_cast<float>(src.height()) / size.height() * relative.y)) / m_tileSize + m_camera.y
        + m_virtualCenter.y - m_drawDimension.height() + 2;
    if (x < 0 && y < 0)
        return {};
    return { x, y, m_camera.z };
}

TilePtr MapView::pickTile(Position position) const
{
    if (!position.isValid())
        return nullptr;
    if (m_floorViewMode == Bsq::FloorViewTransparentUpper && withinTiles(position, m_lastCamera, g_gameConfig.getTileTransparentFloorViewRange()))
        return g_map.getTile(position);
    position.coveredUp(static_cast<int8_t>(position.z - m_firstVisibleFloor));
    for (int z = m_firstVisibleFloor; z <= m_lastVisibleFloor; ++z) {
        const TilePtr& tile = g_map.getTile(position);
        if (tile && (position.z == m_lastCamera.z || tile->isClickable()))
            return tile;
        if (!position.coveredDown())
            break;
    }
    return nullptr;
}

// Cursor and highlight.

void MapView::updateHighlight(const Position& position)
{
    if (m_highlightedTile) {
        m_highlightedTile->unselect();
        m_highlightedTile.reset();
    }
    if (!m_drawHighlightTarget)
        return;
    m_highlightedTile = m_shiftHeld ? pickTile(position) : g_map.getTile(position);
    if (m_highlightedTile)
        m_highlightedTile->select(m_shiftHeld ? TileSelectNoFilter : TileSelectFiltered);
}

std::vector<std::string> MapView::cursorNames(const Position& position) const
{
    std::vector<std::string> names;
    if (!m_cursorAnimations)
        return names;
    const TilePtr tile = pickTile(position);
    if (!tile)
        return names;
    if (const CreaturePtr creature = tile->getTopCreature(false)) {
        if (creature->isMonster())
            names.emplace_back("attack");
        else if (creature->isNpc())
            names.emplace_back("talk");
    }
    const ThingPtr useThing = tile->getTopUseThing();
    if (useThing && (useThing->isContainer() || useThing->isLyingCorpse()))
        names.emplace_back(useThing->isLyingCorpse() && g_gameFeatures.getFeature(Bsq::GameContainerTypes) ? "quicklootcursor" : "containercursor");
    else if (useThing && useThing->isUsable())
        names.emplace_back("pointinghand");
    else if (tile->isWalkable(false))
        names.emplace_back("walk");
    return names;
}

void MapView::refreshCursor(const Position& position)
{
    updateHighlight(position);
    if (g_mouse.isCursorChanged())
        return;
    // A name whose cursor is not loaded gives way to the next.
    for (const std::string& name : cursorNames(position)) {
        const int id = g_mouse.getCursorId(name);
        if (id != -1) {
            g_window.setMouseCursor(id);
            return;
        }
    }
    showDefaultCursor();
}

void MapView::showDefaultCursor()
{
    const int id = g_mouse.getCursorId("default");
    if (id != -1)
        g_window.setMouseCursor(id);
    else
        g_window.restoreMouseCursor();
}

void MapView::keyboardModifiersChanged(const InputEvent& event)
{
    const bool shift = (event.keyboardModifiers & Fw::KeyboardShiftModifier) != 0;
    if (shift == m_shiftHeld)
        return;
    m_shiftHeld = shift;
    refreshCursor(m_mousePosition);
}

// Drawing passes.

bool MapView::isTransparentFloor(uint8_t z, Position& moved) const
{
    moved = m_camera;
    return m_floorViewMode == Bsq::FloorViewTransparentUpper && z < m_firstVisibleFloor && moved.coveredUp(static_cast<int8_t>(m_camera.z - z));
}

void MapView::drawFloorTile(Tile& tile, uint32_t flags, bool transparent, const Position& moved, const MapPositionInfo& info)
{
    if (m_coveringFloor && (flags & MapDrawThings) != 0)
        noteCovered(tile);
    const float ghost = g_map.getGhostOpacity();
    if (transparent)
        g_atlas.setOpacity(ghost * (withinTiles(tile.getPosition(), moved, g_gameConfig.getTileTransparentFloorViewRange()) ? 0.16f : 0.7f));
    tile.drawStack(transformPositionTo2D(tile.getPosition()), info, flags, nullptr);
    if (transparent)
        g_atlas.setOpacity(ghost);
}

void MapView::noteCovered(const Tile& tile)
{
    if (m_tileSize == 0 || !groundCoversCell(tile))
        return;
    const Point point = transformPositionTo2D(tile.getPosition());
    if (point.x < 0 || point.y < 0 || point.x % m_tileSize != 0 || point.y % m_tileSize != 0)
        return;
    const int x = point.x / m_tileSize;
    const int y = point.y / m_tileSize;
    if (x >= m_drawDimension.width() || y >= m_drawDimension.height())
        return;
    const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(m_drawDimension.width()) + static_cast<size_t>(x);
    if (!m_coveredCells[cell]) {
        m_coveredCells[cell] = true;
        ++m_cellsCovered;
    }
}

void MapView::drawMapFloors()
{
    uint32_t drawFlags = MapDrawThings;
    if (m_drawNames)
        drawFlags |= MapDrawNames;
    if (m_drawHealthBars)
        drawFlags |= MapDrawBars;
    if (m_drawManaBar)
        drawFlags |= MapDrawManaBar;
    if (m_drawHarmony)
        drawFlags |= MapDrawHarmony;

    const MapPositionInfo info = getPositionInfo();
    DrawPool* pool = g_atlas.getCurrentPool();
    const bool fading = m_floorViewMode == Bsq::FloorViewFade && m_floorFading != 0;
    // Ghost mode (a script's g_map.beginGhostMode) dims everything the map draws.
    const float ghost = g_map.getGhostOpacity();
    g_atlas.setOpacity(ghost);
    m_coveredCells.assign(static_cast<size_t>(std::max(0, m_drawDimension.width() * m_drawDimension.height())), false);
    m_cellsCovered = 0;
    for (int z = m_cachedLastFloor; z >= m_cachedFirstFloor && m_cachedFirstFloor != 255; --z) {
        const auto floor = static_cast<uint8_t>(z);
        const float fade = getFadeLevel(floor);
        if (fade <= 0.0f)
            break;
        if (fade < 0.99f)
            g_atlas.setOpacity(fade * ghost);

        Position moved;
        const bool transparent = isTransparentFloor(floor, moved);
        // Only a floor drawn at full opacity covers what is under it.
        m_coveringFloor = fade >= 0.99f && ghost >= 1.0f && !transparent;
        // A tile whose north-east neighbour holds walkers waits for the tiles after it.
        m_drawQueue.clear();
        const MapViewFloorCache& cache = m_floors[floor];
        for (size_t i = 0; i < cache.tiles.size(); ++i) {
            Tile& tile = *cache.tiles[i];
            uint32_t flags = drawFlags;
            const bool drawn = m_viewportEdge || tile.filterDrawFlags(flags, m_camera, m_viewRange);
            const Tile* northEast = cache.northEast[i].get();
            if (northEast && !northEast->getWalkingCreatures().empty()) {
                if (drawn)
                    m_drawQueue.emplace_back(&tile, flags);
                continue;
            }
            // The tile first, then those that waited, the latest first.
            if (drawn)
                drawFloorTile(tile, flags, transparent, moved, info);
            for (auto it = m_drawQueue.rbegin(); it != m_drawQueue.rend(); ++it)
                drawFloorTile(*it->first, it->second, transparent, moved, info);
            m_drawQueue.clear();
        }
        for (auto it = m_drawQueue.rbegin(); it != m_drawQueue.rend(); ++it)
            drawFloorTile(*it->first, it->second, transparent, moved, info);
        m_drawQueue.clear();

        for (const MissilePtr& missile : g_map.getFloorMissiles(floor))
            if (missile)
                missile->draw(transformPositionTo2D(missile->getPosition()), true, nullptr);

        if (m_shadowFloorIntensity > 0.0f && z == m_camera.z + 1) {
            g_atlas.setDrawOrder(DrawOrder::FIFTH);
            g_atlas.setOpacity(m_shadowFloorIntensity, true);
            g_atlas.addFilledRect(m_frameBufferRect, Color::black);
            g_atlas.setDrawOrder(DrawOrder::FIRST);
        }
        if (fading)
            g_atlas.setOpacity(ghost);
        pool->flush();
    }
    m_coveringFloor = false;
    g_atlas.resetOpacity();
    // Every cell of the frame buffer painted opaque: its clear would not show.
    pool->setCoversFrameBuffer(!m_coveredCells.empty() && m_cellsCovered == m_coveredCells.size());

    const float density = g_window.getDisplayDensity();
    const Point mouse = g_window.getMousePosition();
    const Point scaled(static_cast<int>(mouse.x * density), static_cast<int>(mouse.y * density));
    if (m_destRect.contains(scaled)) {
        if (m_crosshairTexture && m_mousePosition.isValid())
            g_atlas.addTexturedRect(Rect(transformPositionTo2D(m_mousePosition), Size(m_tileSize, m_tileSize)), m_crosshairTexture,
                                    Rect(Point(), m_crosshairTexture->getSize()), Color::white);
    } else if (m_highlightedTile) {
        m_mousePosition = Position();
        m_highlightedTile->unselect();
        m_highlightedTile.reset();
    }
}

void MapView::registerEvents()
{
    DrawPool* pool = mapPool();
    if (!pool)
        return;
    const MapShaderFrame frame{ m_camera, m_srcRect, m_frameBufferRect.size(), m_drawDimension, m_virtualCenter, m_tileSize, m_scale };
    pool->setBeforeDraw([weak = weak_from_this(), frame] {
        const auto self = std::static_pointer_cast<MapView>(weak.lock());
        g_painter->setOpacity(self ? self->applyShaderFade(frame) : 1.0f);
    });
    pool->setAfterDraw([] {
        g_painter->setShaderProgram(nullptr);
        g_painter->setOpacity(1.0f);
    });
}

float MapView::applyShaderFade(const MapShaderFrame& frame)
{
    const std::lock_guard guard(m_shaderMutex);
    float alpha = 1.0f;
    const float elapsed = static_cast<float>(m_shaderTimer.ticksElapsed()) / 1000.0f;
    if (!m_shaderSwitchDone && m_fadeOutTime > 0.0f) {
        alpha = 1.0f - elapsed / m_fadeOutTime;
        if (alpha < 0.0f) {
            m_shader = std::move(m_nextShader);
            m_nextShader.reset();
            m_shaderSwitchDone = true;
            m_shaderTimer.restart();
        }
    }
    if (m_shaderSwitchDone && m_shader && m_fadeInTime > 0.0f)
        alpha = std::min(1.0f, static_cast<float>(m_shaderTimer.ticksElapsed()) / 1000.0f / m_fadeInTime);
    if (m_shader) {
        m_shader->bind();
        setMapUniforms(*m_shader, frame);
        g_painter->setShaderProgram(m_shader.get());
    }
    return alpha;
}

void MapView::setMapUniforms(PainterShaderProgram& shader, const MapShaderFrame& frame) const
{
    const auto width = static_cast<float>(frame.bufferSize.width());
    const auto height = static_cast<float>(frame.bufferSize.height());
    const Rect& src = frame.source;
    const Position& camera = frame.camera;
    const int tileSize = frame.tileSize;
    shader.setUniformValue(ShaderManager::MAP_CENTER_COORD_UNIFORM, static_cast<float>((src.left() + src.right()) / 2) / width,
                           1.0f - static_cast<float>((src.top() + src.bottom()) / 2) / height);
    shader.setUniformValue(ShaderManager::MAP_GLOBAL_COORD_UNIFORM,
                           static_cast<float>(static_cast<int>((camera.x - frame.drawDimension.width() / 2) * tileSize)) / height,
                           static_cast<float>(static_cast<int>((frame.drawDimension.height() / 2 - camera.y) * tileSize)) / height);
    shader.setUniformValue(ShaderManager::MAP_ZOOM_UNIFORM, frame.scale);
    const int walkX = (camera.z + frame.virtualCenter.x + camera.x - m_shaderPosition.z - m_shaderPosition.x) * tileSize;
    const int walkY = (camera.z + frame.virtualCenter.y + camera.y - m_shaderPosition.z - m_shaderPosition.y) * tileSize;
    shader.setUniformValue(ShaderManager::MAP_WALKOFFSET_UNIFORM, static_cast<float>(walkX) / width, -static_cast<float>(walkY) / height);
}

void MapView::drawMapLights()
{
    LightView& lightView = *m_lightView;
    const MapPositionInfo info = getPositionInfo();
    for (int z = m_cachedLastFloor; z >= m_cachedFirstFloor && m_cachedFirstFloor != 255; --z) {
        const auto floor = static_cast<uint8_t>(z);
        const float fade = getFadeLevel(floor);
        if (fade <= 0.0f)
            break;
        Position moved;
        const bool transparent = isTransparentFloor(floor, moved);
        if (m_fadeDirection != 2 || fade >= 1.0f) {
            const int range = g_gameConfig.getTileTransparentFloorViewRange();
            for (const TilePtr& tile : m_floors[floor].shades)
                if (!transparent || !withinTiles(tile->getPosition(), moved, range))
                    lightView.setShade(transformPositionTo2D(tile->getPosition()));
        }
        for (const TilePtr& tile : m_floors[floor].tiles)
            tile->drawLightPass(transformPositionTo2D(tile->getPosition()), info, lightView);
        for (const MissilePtr& missile : g_map.getFloorMissiles(floor))
            if (missile)
                missile->draw(transformPositionTo2D(missile->getPosition()), false, &lightView);
    }
}

int MapView::speakerNameTop(const StaticText& text, const Point& point) const
{
    if (text.getName().empty())
        return StaticTextPlacement::NoLimit;
    const TilePtr tile = g_map.getTile(text.getPosition());
    if (!tile)
        return StaticTextPlacement::NoLimit;
    for (const CreaturePtr& creature : tile->getCreatures()) {
        if (creature->getName() != text.getName())
            continue;
        // Where the creature hangs its bar and name: 2 pixels above the
        // tile, raised by its outfit's displacement, the name 12 above that.
        const int displacement = g_gameFeatures.getFeature(Bsq::GameNegativeOffset) ? 0 : creature->getDisplacementY();
        const int anchor = point.y + static_cast<int>(static_cast<int>((-2 - displacement) * m_scale) * m_verticalStretch);
        return anchor - 12;
    }
    return StaticTextPlacement::NoLimit;
}

void MapView::drawMapTexts(const Rect& rect)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    const auto textPoint = [&](const Position& position) {
        const Point point = transformPositionTo2D(position);
        return Point(rect.left() + static_cast<int>((point.x - m_drawOffset.x) * m_horizontalStretch),
                     rect.top() + static_cast<int>((point.y - m_drawOffset.y) * m_verticalStretch));
    };

    const float staticScale = g_app.getStaticTextScale();
    pool->setScaleFactor(staticScale);
    const std::vector<StaticTextPtr> staticTexts = g_map.getStaticTexts();
    StaticTextPlacement placement(staticScale);
    for (const StaticTextPtr& text : staticTexts) {
        if (!text->hasText())
            continue;
        const Position& position = text->getPosition();
        const Point point = textPoint(position);
        const Rect drawn = text->drawText(placement.place(position, point, speakerNameTop(*text, point)), rect);
        placement.drawn(position, drawn);
    }

    pool->setScaleFactor(g_app.getAnimatedTextScale());
    const std::vector<AnimatedTextPtr> animatedTexts = g_map.getAnimatedTexts();
    for (const AnimatedTextPtr& text : animatedTexts)
        if (text->getPosition().z == m_camera.z)
            text->drawText(textPoint(text->getPosition()), rect);

    pool->setScaleFactor(1.0f);
    for (const TilePtr& tile : m_overlayTiles)
        tile->drawOverlayTexts(textPoint(tile->getPosition()) + Point(0, 5));
}
