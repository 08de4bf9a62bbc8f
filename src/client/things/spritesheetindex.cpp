#include "spritesheetindex.h"

#include <algorithm>

SpriteSheetIndex::SpriteSheetIndex(const std::vector<SpriteSheetPtr>& sheets) : m_sheets(sheets)
{
    m_sorted.reserve(sheets.size());
    for (const SpriteSheetPtr& sheet : sheets)
        m_sorted.push_back(sheet.get());
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const SpriteSheet* a, const SpriteSheet* b) { return a->firstId < b->firstId; });
    for (size_t i = 1; i < m_sorted.size() && !m_overlapping; ++i)
        m_overlapping = m_sorted[i]->firstId <= m_sorted[i - 1]->lastId;
}

const SpriteSheet* SpriteSheetIndex::find(uint32_t spriteId) const
{
    if (spriteId == 0 || spriteId > uint32_t{ INT32_MAX })
        return nullptr;
    const auto id = static_cast<int32_t>(spriteId);
    if (m_overlapping) {
        for (const SpriteSheetPtr& sheet : m_sheets) {
            if (sheet->firstId <= id && id <= sheet->lastId)
                return sheet.get();
        }
        return nullptr;
    }
    // The last sheet that starts at or before the id is the only one that can hold it.
    auto it = std::upper_bound(m_sorted.begin(), m_sorted.end(), id,
                               [](int32_t value, const SpriteSheet* sheet) { return value < sheet->firstId; });
    if (it == m_sorted.begin())
        return nullptr;
    const SpriteSheet* sheet = *(it - 1);
    return id <= sheet->lastId ? sheet : nullptr;
}
