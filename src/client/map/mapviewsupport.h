#pragma once

#include <cstdlib>

#include <client/base/gameconfig.h>
#include <client/base/position.h>
#include <client/game/item.h>
#include <client/things/thingtype.h>
#include <framework/core/color.h>
#include <framework/graphics/drawpoolmanager.h>

#include "tile.h"

// Small helpers the map view's files share.
namespace mapviewsupport
{
    inline uint8_t maxZ() { return g_gameConfig.getMapMaxZ(); }

    inline DrawPool* mapPool() { return g_atlas.get(DrawPoolType::MAP); }

    inline bool isDrawable(const Tile& tile)
    {
        return !tile.isEmpty() || !tile.getWalkingCreatures().empty() || !tile.getEffects().empty() || tile.hasAttachedEffects();
    }

    inline bool withinTiles(const Position& a, const Position& b, int range)
    {
        return a.z == b.z && std::abs(a.x - b.x) <= range && std::abs(a.y - b.y) <= range;
    }

    // Whether the tile's ground, drawn first and in its place, paints its
    // whole cell with opaque pixels: one cell of a type whose pixels are all
    // opaque, not moved, in its own opaque colour, with no shader, and no
    // fill drawn instead.
    inline bool groundCoversCell(const Tile& tile)
    {
        if (tile.getFill().rgba() != Color::alpha.rgba())
            return false;
        const ItemPtr ground = tile.getGround();
        const ThingType* type = ground ? ground->getThingType() : nullptr;
        return type && type->isSingleGround() && type->isOpaque() && type->getDisplacementX() == 0 && type->getDisplacementY() == 0 &&
               ground->getColor().a() >= 1.0f && ground->canDraw(*type, ground->getColor()) && !ground->hasShader() && !ground->isOwnerHidden();
    }
}
