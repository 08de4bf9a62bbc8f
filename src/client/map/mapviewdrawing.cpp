// The map view's drawing passes: the floors, the lights and the texts.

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
