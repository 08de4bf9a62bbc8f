#pragma once

#include <array>
#include <cstdint>

#include <client/base/position.h>
#include <client/game/declarations.h>

// 32 × 32 tiles of one floor; a slot is empty until a tile is made there.
class MapTileBlock
{
public:
    static constexpr int Size = 32;
    // The index of no position's block.
    static constexpr uint32_t NoIndex = UINT32_MAX;

    explicit constexpr MapTileBlock(uint32_t index) : m_index(index) {}
    uint32_t getIndex() const { return m_index; }
    // Takes an emptied block to another place.
    void moveTo(uint32_t index) { m_index = index; }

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

private:
    std::array<TilePtr, Size * Size> m_tiles;
    uint32_t m_index;
};
