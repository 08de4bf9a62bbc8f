#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/game/declarations.h>

#include "maptileblock.h"

// One floor of the map: its tile blocks by block index and the missiles in
// flight. A cache line of its own: the floors' sizes are then powers of two,
// and getTile finds its floor with a shift.
struct alignas(64) MapFloor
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
    // is one atomic pointer that knows its own index. With none kept it
    // points at an empty block whose index no position has, so a lookup
    // tests the index alone.
    [[gnu::always_inline]] MapTileBlock* findBlock(uint32_t index) const
    {
        MapTileBlock* cached = cachedBlock.load(std::memory_order_relaxed);
        if (cached->getIndex() == index)
            return cached;
        const auto it = blocks.find(index);
        if (it == blocks.end())
            return nullptr;
        cachedBlock.store(it->second.get(), std::memory_order_relaxed);
        return it->second.get();
    }
    void forgetCachedBlock() const { cachedBlock.store(&NoBlock, std::memory_order_relaxed); }

    absl::flat_hash_map<uint32_t, std::unique_ptr<MapTileBlock>> blocks;
    std::vector<MissilePtr> missiles;
    // Never found and never filled: no position's block has its index.
    static inline constinit MapTileBlock NoBlock{ MapTileBlock::NoIndex };
    mutable std::atomic<MapTileBlock*> cachedBlock{ &NoBlock };
};
