#include "ambienttileindex.h"

#include <algorithm>

#include <client/game/thing.h>
#include <client/map/map.h>
#include <client/map/tile.h>
#include <framework/sound/soundmanager.h>

bool AmbientTileIndex::holdsAmbientItems(const Tile& tile)
{
    const auto& byAppearance = g_sounds.getCatalogue().getItemAmbiencesByAppearance();
    return std::ranges::any_of(tile.getThings(), [&](const ThingPtr& thing) { return thing->isItem() && byAppearance.contains(thing->getId()); });
}

void AmbientTileIndex::rebuild()
{
    m_cells.clear();
    m_stale = false;
    ++m_version;
    if (g_sounds.getCatalogue().getItemAmbiencesByAppearance().empty())
        return;
    for (const TilePtr& tile : g_map.getTiles(-1))
        if (holdsAmbientItems(*tile))
            set(tile->getPosition(), true);
}

void AmbientTileIndex::update(const Position& position)
{
    if (m_stale || !position.isValid())
        return;
    const TilePtr& tile = g_map.getTile(position);
    set(position, tile && holdsAmbientItems(*tile));
}

void AmbientTileIndex::set(const Position& position, bool holds)
{
    const uint64_t key = keyOf(position.z, cellOf(position.x), cellOf(position.y));
    const auto cell = m_cells.find(key);
    if (cell == m_cells.end()) {
        if (holds) {
            m_cells[key].push_back(position);
            ++m_version;
        }
        return;
    }
    std::vector<Position>& positions = cell->second;
    const auto found = std::ranges::find(positions, position);
    if (holds == (found != positions.end()))
        return;
    ++m_version;
    if (holds) {
        positions.push_back(position);
        return;
    }
    *found = positions.back();
    positions.pop_back();
    if (positions.empty())
        m_cells.erase(cell);
}

size_t AmbientTileIndex::size() const
{
    size_t count = 0;
    for (const auto& [key, positions] : m_cells)
        count += positions.size();
    return count;
}
