// What the map view answers: spectators, ranges, where a position is drawn and what a point of the screen shows.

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
