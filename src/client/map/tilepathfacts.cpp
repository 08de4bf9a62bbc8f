#include "tilepathfacts.h"

#include "tile.h"

uint32_t TilePathFacts::of(const Tile& tile)
{
    uint32_t word = Present | tile.getGroundSpeed();
    if (!tile.isWalkable(true))
        word |= NotWalkable;
    if (!tile.isPathable())
        word |= NotPathable;
    if (tile.hasCreatures())
        word |= HasCreatures;
    return word;
}
