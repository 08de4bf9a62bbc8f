// The flexible-length step of the flex placement: free space shared through
// auto margins, growth factors and shrink factors weighted by base size.

#include "uiflexlayout.h"

#include <cmath>

namespace
{
    // Less than this is not worth another round of sharing.
    constexpr double ShareEpsilon = 0.1;

    void growLine(std::vector<FlexItem>& items, const std::vector<size_t>& line, std::vector<bool>& frozen, double& free)
    {
        while (free > ShareEpsilon) {
            double factors = 0;
            for (size_t i = 0; i < line.size(); ++i)
                if (!frozen[i])
                    factors += items[line[i]].grow;
            if (!(factors > 0))
                break;
            const double start = free;
            bool froze = false;
            for (size_t i = 0; i < line.size() && free > ShareEpsilon; ++i) {
                if (frozen[i])
                    continue;
                FlexItem& item = items[line[i]];
                double share = item.grow * (start / factors);
                if (item.mainSize + share > item.maxMain) {
                    share = item.maxMain - item.mainSize;
                    item.mainSize = item.maxMain;
                    frozen[i] = froze = true;
                } else
                    item.mainSize += share;
                free -= share;
            }
            if (!froze)
                break;
        }
        if (free < 0)
            free = 0;
    }

    void shrinkLine(std::vector<FlexItem>& items, const std::vector<size_t>& line, std::vector<bool>& frozen, double& free)
    {
        double overflow = -free;
        while (overflow > ShareEpsilon) {
            double weights = 0;
            for (size_t i = 0; i < line.size(); ++i)
                if (!frozen[i])
                    weights += items[line[i]].shrink * items[line[i]].baseSize;
            if (!(weights > 0))
                break;
            const double start = overflow;
            bool froze = false;
            for (size_t i = 0; i < line.size() && overflow > ShareEpsilon; ++i) {
                if (frozen[i])
                    continue;
                FlexItem& item = items[line[i]];
                double share = item.shrink * item.baseSize * (start / weights);
                if (item.mainSize - share < item.minMain) {
                    share = item.mainSize - item.minMain;
                    item.mainSize = item.minMain;
                    frozen[i] = froze = true;
                } else
                    item.mainSize -= share;
                overflow -= share;
            }
            if (!froze)
                break;
        }
        free = std::fabs(overflow) < ShareEpsilon ? 0 : -overflow;
    }
}

namespace UIFlexLayout
{
    void resolveFlexibleLengths(std::vector<FlexItem>& items, const std::vector<size_t>& line, int autoMargins, double& free)
    {
        if (autoMargins > 0 && free > 0) {
            const double share = free / autoMargins;
            for (const size_t index : line) {
                FlexItem& item = items[index];
                if (item.mainStartAuto)
                    item.mainMarginStart = share;
                if (item.mainEndAuto)
                    item.mainMarginEnd = share;
            }
            free = 0;
        }
        std::vector<bool> frozen(line.size(), false);
        if (free > 0)
            growLine(items, line, frozen, free);
        else if (free < 0)
            shrinkLine(items, line, frozen, free);
    }
}
