#pragma once

#include <cstdint>

#include <client/base/position.h>
#include <client/game/declarations.h>

// What the map tells the minimap of its tiles and asks of it.
class MinimapInterface
{
public:
    virtual ~MinimapInterface() = default;

    // The tile at the position changed; none when there is no tile now.
    virtual void updateTile(const Position& position, const TilePtr& tile) = 0;
    // The colour the minimap holds for the position, 255 for none.
    virtual uint8_t getColor(const Position& position) = 0;
};
