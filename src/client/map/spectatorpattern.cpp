#include "spectatorpattern.h"

#include <framework/stdext/logger.h>

namespace
{
    // 1 on, 0 off, -1 not a cell.
    int cellValue(char c, Bsq::Direction direction)
    {
        switch (c) {
            case '1':
            case '+':
                return 1;
            case '0':
            case '-':
                return 0;
            case 'N':
            case 'n':
                return direction == Bsq::North;
            case 'E':
            case 'e':
                return direction == Bsq::East;
            case 'S':
            case 's':
                return direction == Bsq::South;
            case 'W':
            case 'w':
                return direction == Bsq::West;
            default:
                return -1;
        }
    }
}

std::optional<SpectatorPattern> SpectatorPattern::parse(std::string_view text, Bsq::Direction direction)
{
    SpectatorPattern pattern;
    int rowLength = 0;
    bool mismatch = false;
    const auto closeRow = [&] {
        if (pattern.m_height == 0)
            pattern.m_width = rowLength;
        else if (rowLength != pattern.m_width)
            mismatch = true;
        ++pattern.m_height;
        rowLength = 0;
    };
    for (const char c : text) {
        const int value = cellValue(c, direction);
        if (value >= 0) {
            pattern.m_cells.push_back(value == 1);
            ++rowLength;
        } else if (rowLength >= 2) {
            closeRow();
        }
        if (mismatch)
            break;
    }
    if (!mismatch && rowLength > 0)
        closeRow();
    if (mismatch) {
        g_logger.error("Invalid pattern for getSpectatorsByPattern: {}", text);
        return std::nullopt;
    }
    if (pattern.m_width % 2 == 0 || pattern.m_height % 2 == 0) {
        g_logger.error("Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: {} width: {})", pattern.m_height, pattern.m_width);
        return std::nullopt;
    }
    return pattern;
}
