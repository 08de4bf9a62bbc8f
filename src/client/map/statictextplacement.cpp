#include "statictextplacement.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Rows left free between a bubble and what it stands above.
    constexpr int Gap = 1;
}

Point StaticTextPlacement::place(const Position& position, const Point& point, int speakerTop) const
{
    int limit = speakerTop;
    for (const auto& [at, top] : m_tops)
        if (at == position)
            limit = std::min(limit, top);
    Point placed = point;
    if (m_scale != 1.0f)
        placed = Point(static_cast<int>(point.x / m_scale), static_cast<int>(point.y / m_scale));
    if (limit == NoLimit)
        return placed;
    // drawText puts the bubble's last row at y + trunc(5 / scale) - 1.
    const int shift = static_cast<int>(5 / m_scale);
    const int lowestBottom = static_cast<int>(std::floor((limit - 1 - Gap) / m_scale));
    if (placed.y + shift - 1 > lowestBottom)
        placed.y = lowestBottom - shift + 1;
    return placed;
}

void StaticTextPlacement::drawn(const Position& position, const Rect& rect)
{
    if (!rect.isValid())
        return;
    const int top = static_cast<int>(std::floor(rect.top() * m_scale));
    for (auto& [at, highest] : m_tops) {
        if (at == position) {
            highest = std::min(highest, top);
            return;
        }
    }
    m_tops.emplace_back(position, top);
}
