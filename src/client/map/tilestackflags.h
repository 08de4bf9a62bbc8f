#pragma once

#include <cstdint>

// The summary bits of a tile's stack: set as things are added, rebuilt when
// one leaves. The views and the tile's own questions test them instead of
// walking the stack.
enum TileStackFlags : uint32_t
{
    TileFullGround = 1u << 0,
    TileNotWalkable = 1u << 1,
    TileNotPathable = 1u << 2,
    TileNotSingleDimension = 1u << 3,
    TileBlockProjectile = 1u << 4,
    TileHasDisplacement = 1u << 5,
    TileHasLight = 1u << 9,
    TileHasTallThings = 1u << 10,
    TileHasWideThings = 1u << 11,
    TileHasTallThings2 = 1u << 12,
    TileHasWideThings2 = 1u << 13,
    TileHasWideAndTallItem = 1u << 14,
    TileHasHookEast = 1u << 15,
    TileHasHookSouth = 1u << 16,
    TileHasCreature = 1u << 17,
    TileHasCommonItem = 1u << 18,
    TileHasOnTop = 1u << 19,
    TileHasOnBottom = 1u << 20,
    TileHasSingleGroundBorder = 1u << 21,
    TileHasQuadGroundBorder = 1u << 22,
    TileElevationStacked = 1u << 23,
    TileHasIgnoreLook = 1u << 24,
    TileHasLyingCorpse = 1u << 25,
};

// The bits a thing's size sets: items through their type's table, other
// things as they are added.
constexpr uint32_t tileSizeFlags(int width, int height, bool elevated, bool displaced)
{
    uint32_t flags = 0;
    if (width * height != 1 || elevated || displaced)
        flags |= TileNotSingleDimension;
    if (height > 1)
        flags |= TileHasTallThings;
    if (width > 1)
        flags |= TileHasWideThings;
    if (height > 2)
        flags |= TileHasTallThings2;
    if (width > 2)
        flags |= TileHasWideThings2;
    return flags;
}

// What a click on a tile marks: nothing, the thing a look picks, or any thing.
enum TileSelectType : uint8_t
{
    TileSelectNone = 0,
    TileSelectFiltered = 1,
    TileSelectNoFilter = 2,
};
