#pragma once

#include <cstdint>
#include <vector>

#include "spritesheet.h"

// Finds the sheet of a sprite id among a list of sheets as the registration
// order decides it: the first sheet holding the id. The catalogue's sheets
// do not overlap, and then a search over the sheets sorted by first id
// answers the same; overlapping lists fall back to the walk in order.
class SpriteSheetIndex
{
public:
    explicit SpriteSheetIndex(const std::vector<SpriteSheetPtr>& sheets);

    const SpriteSheet* find(uint32_t spriteId) const;

private:
    const std::vector<SpriteSheetPtr>& m_sheets;
    std::vector<const SpriteSheet*> m_sorted;
    bool m_overlapping{ false };
};
