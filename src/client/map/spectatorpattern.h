#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <client/base/direction.h>

// A grid of cells drawn in a string, row by row: "1" or "+" on, "0" or "-"
// off, "N", "E", "S", "W" (either case) on only for that direction. Any
// other character ends a row that holds two cells or more and is otherwise
// ignored.
class SpectatorPattern
{
public:
    // Empty, with the reason logged, when the rows differ in length or the
    // width or height is even.
    static std::optional<SpectatorPattern> parse(std::string_view text, Bsq::Direction direction);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isOn(int x, int y) const { return m_cells[static_cast<size_t>(y * m_width + x)]; }

private:
    std::vector<bool> m_cells;
    int m_width = 0;
    int m_height = 0;
};
