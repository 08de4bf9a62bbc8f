#pragma once

#include <cstdint>

enum MinimapTileFlags : uint8_t
{
    MinimapTileWasSeen = 1,
    MinimapTileNotPathable = 2,
    MinimapTileNotWalkable = 4
};

// What the minimap remembers of one map tile; the three bytes are also the
// order of a record inside a minimap file.
struct MinimapTile
{
    static constexpr uint8_t NoColor = 255;

    uint8_t flags = 0;
    uint8_t color = NoColor;
    uint8_t speed = 10;

    bool hasFlag(uint8_t flag) const { return (flags & flag) != 0; }
    bool operator==(const MinimapTile&) const = default;
};

static_assert(sizeof(MinimapTile) == 3, "minimap records are stored as three bytes");
