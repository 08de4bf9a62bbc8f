// The map view's floors: which are seen, their fade, and the tiles of each.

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
