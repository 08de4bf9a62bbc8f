#pragma once

#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/position.h>

class Tile;

// Where on the map the tiles holding items of some item ambience are,
// whatever their distance to the player, kept up by the map's tile changes:
// a step of the player then finds the tiles coming into range here instead
// of reading every tile of the new strip. Grouped in squares of the map, so
// a look around the player reads a few lists. Stale until built from the
// whole map (after a reset, the catalogue may have changed). Logic thread only.
class AmbientTileIndex
{
public:
    static constexpr int32_t CellSize = 16;

    bool isStale() const { return m_stale; }
    void markStale()
    {
        m_stale = true;
        m_cells.clear();
        ++m_version;
    }
    // Moves on with every change of the indexed positions.
    uint64_t getVersion() const { return m_version; }
    // Reads every tile of the map.
    void rebuild();
    // The tile at that position changed; nothing while stale.
    void update(const Position& position);

    // Every indexed position on that floor within the square [x0, x1] × [y0, y1].
    template<typename Visit>
    void forEachWithin(uint8_t z, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit&& visit) const
    {
        if (m_cells.empty())
            return;
        for (int32_t cy = cellOf(y0); cy <= cellOf(y1); ++cy)
            for (int32_t cx = cellOf(x0); cx <= cellOf(x1); ++cx) {
                const auto cell = m_cells.find(keyOf(z, cx, cy));
                if (cell == m_cells.end())
                    continue;
                for (const Position& position : cell->second)
                    if (position.x >= x0 && position.x <= x1 && position.y >= y0 && position.y <= y1)
                        visit(position);
            }
    }
    size_t size() const;

    static bool holdsAmbientItems(const Tile& tile);

private:
    static int32_t cellOf(int32_t coordinate) { return coordinate < 0 ? -1 : coordinate / CellSize; }
    static uint64_t keyOf(uint8_t z, int32_t cx, int32_t cy)
    {
        return (static_cast<uint64_t>(z) << 40) | (static_cast<uint64_t>(static_cast<uint32_t>(cy) & 0xfffff) << 20) | (static_cast<uint32_t>(cx) & 0xfffff);
    }
    void set(const Position& position, bool holds);

    absl::flat_hash_map<uint64_t, std::vector<Position>> m_cells;
    uint64_t m_version{ 0 };
    bool m_stale{ true };
};
