#pragma once

#include <cstdint>

class Tile;

// What a path search asks of a tile, packed in one word. A tile block keeps
// the words of its tiles side by side, so a search reads a flat array instead
// of each tile, its stack and its ground (three separate allocations). The
// creatures' own passability is left out: a search that does not ignore the
// creatures on a tile asks the tile itself.
class TilePathFacts
{
public:
    // No tile at the position.
    static constexpr uint32_t NoTile = 0;
    // The tile's stack changed since its word was worked out.
    static constexpr uint32_t Unknown = 1u << 31;

    explicit constexpr TilePathFacts(uint32_t word) : m_word(word) {}
    // What the tile answers now.
    static uint32_t of(const Tile& tile);

    bool hasTile() const { return (m_word & Present) != 0; }
    // Tile::isWalkable(true).
    bool isWalkableIgnoringCreatures() const { return (m_word & NotWalkable) == 0; }
    bool isPathable() const { return (m_word & NotPathable) == 0; }
    bool hasCreatures() const { return (m_word & HasCreatures) != 0; }
    uint16_t getGroundSpeed() const { return static_cast<uint16_t>(m_word & SpeedMask); }

private:
    static constexpr uint32_t SpeedMask = 0xFFFFu;
    static constexpr uint32_t Present = 1u << 16;
    static constexpr uint32_t NotWalkable = 1u << 17;
    static constexpr uint32_t NotPathable = 1u << 18;
    static constexpr uint32_t HasCreatures = 1u << 19;

    uint32_t m_word;
};
