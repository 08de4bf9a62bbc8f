#pragma once

#include <client/base/position.h>

// What the map tells the sound manager: its map sounds follow the tiles.
class MapSoundInterface
{
public:
    virtual ~MapSoundInterface() = default;

    // Forget everything derived from the map.
    virtual void resetMapSounds() = 0;
    // The sound sources at the position are to be looked at again.
    virtual void onPositionChange(const Position& position) = 0;
    // All map sound sources are to be looked at again.
    virtual void requestFullRefresh() = 0;
};
