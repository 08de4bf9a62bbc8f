#pragma once

#include <cstdint>

// What changed on a tile, as the map tells its views (MapViewInterface::onTileUpdate).
enum class TileUpdateKind : uint8_t
{
    // A thing was added: the call carries it.
    Added = 0,
    // A thing was removed: the call carries it.
    Removed = 1,
    // The tile was cleaned, and dropped when nothing was left on it or it
    // left the aware area: the call carries no thing.
    Cleaned = 2,
};
