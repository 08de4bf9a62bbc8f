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
    static constexpr uint32_t NoBlock = UINT32_MAX;

    // Lookups mostly stay in one block: the last one found is kept. Blocks
    // never move (they are held by pointer); erasing any forgets it.
    MapTileBlock* findBlock(uint32_t index) const
    {
        if (index != cachedIndex) {
            const auto it = blocks.find(index);
            if (it == blocks.end())
                return nullptr;
            cachedIndex = index;
            cachedBlock = it->second.get();
        }
        return cachedBlock;
    }
    void forgetCachedBlock() const
    {
        cachedIndex = NoBlock;
        cachedBlock = nullptr;
    }

    absl::flat_hash_map<uint32_t, std::unique_ptr<MapTileBlock>> blocks;
    std::vector<MissilePtr> missiles;
    mutable uint32_t cachedIndex = NoBlock;
    mutable MapTileBlock* cachedBlock = nullptr;
};
