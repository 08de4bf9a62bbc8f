#pragma once

#include <array>
#include <cstdint>

#include <client/base/position.h>
#include <client/game/declarations.h>

#include "tilepathfacts.h"

// 32 × 32 tiles of one floor; a slot is empty until a tile is made there.
// Beside the tiles it keeps what path searches ask of each (TilePathFacts).
class MapTileBlock
{
public:
    static constexpr int Size = 32;
    // The index of no position's block.
    static constexpr uint32_t NoIndex = UINT32_MAX;

    explicit constexpr MapTileBlock(uint32_t index) : m_index(index) {}
    uint32_t getIndex() const { return m_index; }
    // Takes an emptied block to another place; what it knew of its old tiles goes.
    void moveTo(uint32_t index)
    {
        m_index = index;
        m_pathFacts.fill(TilePathFacts::NoTile);
    }

    // The block of a valid position: 2048 blocks per row.
    static uint32_t indexOf(const Position& position)
    {
        return (static_cast<uint32_t>(position.y) / Size) * 2048u + static_cast<uint32_t>(position.x) / Size;
    }
    static size_t slotOf(const Position& position)
    {
        return (static_cast<uint32_t>(position.y) % Size) * Size + static_cast<uint32_t>(position.x) % Size;
    }

    TilePtr& at(const Position& position) { return m_tiles[slotOf(position)]; }
    const TilePtr& at(const Position& position) const { return m_tiles[slotOf(position)]; }
    std::array<TilePtr, Size * Size>& tiles() { return m_tiles; }
    const std::array<TilePtr, Size * Size>& tiles() const { return m_tiles; }
    bool isEmpty() const;

    // Row by row like the tiles: a slot's neighbours are a row (Size) or one apart.
    const uint32_t* pathFacts() const { return m_pathFacts.data(); }
    // A cache: the searches fill in the words they find Unknown, on the logic thread.
    void setPathFacts(size_t slot, uint32_t facts) const { m_pathFacts[slot] = facts; }

private:
    std::array<TilePtr, Size * Size> m_tiles;
    mutable std::array<uint32_t, Size * Size> m_pathFacts{};
    uint32_t m_index;
};
