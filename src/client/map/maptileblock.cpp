#include "maptileblock.h"

#include <algorithm>

#include "tile.h"

bool MapTileBlock::isEmpty() const
{
    return std::ranges::none_of(m_tiles, [](const TilePtr& tile) { return tile != nullptr; });
}
