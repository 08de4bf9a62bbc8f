#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/game/declarations.h>

#include "maptileblock.h"
#include "missilelist.h"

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

    // Lookups stay in the blocks of the aware area, which spans at most two
    // by two blocks: the last block found in each of the four places of a
    // two by two square (by its column's and row's lowest bit) is kept, so
    // an area across block edges finds its blocks without the table. Blocks
    // never move (they are held by pointer); erasing any forgets them all.
    // The map view's collecting workers look up at the same time, so each
    // kept block is one atomic pointer that knows its own index. An empty
    // place points at an empty block whose index no position has, so a
    // lookup tests the index alone.
    [[gnu::always_inline]] MapTileBlock* findBlock(uint32_t index) const
    {
        // A block index is its row times 2048 plus its column: bit 11 is the row's lowest.
        std::atomic<MapTileBlock*>& place = cachedBlocks[(index & 1u) | ((index >> 10) & 2u)];
        MapTileBlock* cached = place.load(std::memory_order_relaxed);
        if (cached->getIndex() == index)
            return cached;
        const auto it = blocks.find(index);
        if (it == blocks.end())
            return nullptr;
        place.store(it->second.get(), std::memory_order_relaxed);
        return it->second.get();
    }
    void forgetCachedBlock() const
    {
        for (std::atomic<MapTileBlock*>& place : cachedBlocks)
            place.store(&NoBlock, std::memory_order_relaxed);
    }

    absl::flat_hash_map<uint32_t, std::unique_ptr<MapTileBlock>> blocks;
    MissileList missiles;
    // Never found and never filled: no position's block has its index.
    static inline constinit MapTileBlock NoBlock{ MapTileBlock::NoIndex };
    mutable std::array<std::atomic<MapTileBlock*>, 4> cachedBlocks{ &NoBlock, &NoBlock, &NoBlock, &NoBlock };
};
