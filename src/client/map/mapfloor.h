#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/game/declarations.h>

#include "maptileblock.h"

// One floor of the map: its tile blocks by block index and the missiles in flight.
struct MapFloor
{
    MapFloor() = default;
    MapFloor(MapFloor&& other) noexcept : blocks(std::move(other.blocks)), missiles(std::move(other.missiles)) {}
    MapFloor& operator=(MapFloor&& other) noexcept
    {
        blocks = std::move(other.blocks);
        missiles = std::move(other.missiles);
        forgetCachedBlock();
        return *this;
    }

    // Lookups mostly stay in one block: the last one found is kept. Blocks
    // never move (they are held by pointer); erasing any forgets it. The map
    // view's collecting workers look up at the same time, so the kept block
    // is one atomic pointer that knows its own index.
    MapTileBlock* findBlock(uint32_t index) const
    {
        MapTileBlock* cached = cachedBlock.load(std::memory_order_relaxed);
        if (cached && cached->getIndex() == index)
            return cached;
        const auto it = blocks.find(index);
        if (it == blocks.end())
            return nullptr;
        cachedBlock.store(it->second.get(), std::memory_order_relaxed);
        return it->second.get();
    }
    void forgetCachedBlock() const { cachedBlock.store(nullptr, std::memory_order_relaxed); }

    absl::flat_hash_map<uint32_t, std::unique_ptr<MapTileBlock>> blocks;
    std::vector<MissilePtr> missiles;
    mutable std::atomic<MapTileBlock*> cachedBlock{ nullptr };
};
