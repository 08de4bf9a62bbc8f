#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/game/declarations.h>

#include "maptileblock.h"

// One floor of the map: its tile blocks by block index and the missiles in flight.
struct MapFloor
{
    absl::flat_hash_map<uint32_t, std::unique_ptr<MapTileBlock>> blocks;
    std::vector<MissilePtr> missiles;
};
