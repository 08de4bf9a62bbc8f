// The per-row column pass of tables: fixed, percent and content widths per
// column index, spans left aside, shared out over the table's content width.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include <framework/ui/uihtmlflow.h>
#include <framework/ui/uiwidget.h>

#include "htmltable.h"

namespace
{
    struct ColumnNeeds
    {
        int64_t fixed{ -1 };
        int64_t percent{ 0 };
        int64_t content{ 0 };
        int64_t width{ 0 };
    };

    bool isGroup(Css::DisplayType display)
    {
        return display == Css::DisplayTableRowGroup || display == Css::DisplayTableHeaderGroup || display == Css::DisplayTableFooterGroup;
    }

    // The rows in child order: a group gives its rows, a row itself.
    UIWidgetList rowsOf(const UIWidget& table)
    {
        UIWidgetList rows;
        for (const auto& child : table.getChildren()) {
            if (isGroup(child->getDisplay())) {
                for (const auto& row : child->getChildren())
                    if (row->getDisplay() == Css::DisplayTableRow)
                        rows.push_back(row);
            } else if (child->getDisplay() == Css::DisplayTableRow)
                rows.push_back(child);
        }
        return rows;
    }

    template<typename Visit> void forEachCell(const UIWidgetList& rows, int columns, Visit&& visit)
    {
        for (const auto& row : rows) {
            int column = 0;
            for (const auto& cell : row->getChildren()) {
                if (cell->getDisplay() != Css::DisplayTableCell)
                    continue;
                if (column >= columns)
                    break;
                visit(*cell, column++);
            }
        }
    }
}

namespace HtmlTable
{
    int countHtmlTableColumns(const UIWidget& table)
    {
        int most = 0;
        for (const auto& row : rowsOf(table)) {
            int cells = 0;
            for (const auto& cell : row->getChildren())
                cells += cell->getDisplay() == Css::DisplayTableCell ? 1 : 0;
            most = std::max(most, cells);
        }
        return std::min(most, MaxColumns);
    }

    void computeAndApplyTableColumns(const UIWidgetPtr& table)
    {
        if (!table)
            return;
        const int64_t contentWidth = HtmlFlow::contentWidth(*table);
        if (contentWidth <= 0)
            return;
        const int columns = countHtmlTableColumns(*table);
        if (columns <= 0)
            return;
        const UIWidgetList rows = rowsOf(*table);
        std::vector<ColumnNeeds> needs(static_cast<size_t>(columns));

        forEachCell(rows, columns, [&](const UIWidget& cell, int column) {
            ColumnNeeds& need = needs[column];
            const Css::Length& width = cell.getCssWidth();
            const int64_t paddings = int64_t{ cell.getPaddingLeft() } + cell.getPaddingRight();
            if (width.unit == Css::UnitPx && width.amount > 0)
                need.fixed = std::max(need.fixed, width.amount + paddings);
            else if (width.unit == Css::UnitPercent && width.amount > 0)
                need.percent = std::max<int64_t>(need.percent, width.amount);
            else {
                int preferred = 0;
                for (const auto& child : cell.getChildren())
                    preferred = std::max(preferred, measurePreferredWidth(child));
                if (preferred > 0)
                    need.content = std::max(need.content, preferred + paddings);
            }
        });

        int64_t remaining = contentWidth;
        for (auto& need : needs) {
            if (need.fixed >= 0) {
                need.width = need.fixed;
                remaining -= need.width;
            }
        }
        for (auto& need : needs) {
            if (need.percent > 0 && need.width == 0) {
                need.width = contentWidth * std::min<int64_t>(need.percent, INT32_MAX) / 100;
                if (need.width < 1)
                    need.width = 0;
                remaining -= need.width;
            }
        }
        const auto zeroCount = [&] { return std::count_if(needs.begin(), needs.end(), [](const ColumnNeeds& need) { return need.width == 0; }); };
        for (bool took = true; took;) {
            took = false;
            const int64_t zero = zeroCount();
            if (zero == 0)
                break;
            const int64_t share = remaining / zero;
            for (auto& need : needs) {
                if (need.width == 0 && need.content > std::max<int64_t>(share, 0)) {
                    need.width = need.content;
                    remaining -= need.width;
                    took = true;
                }
            }
        }
        if (const int64_t zero = zeroCount(); zero > 0) {
            const int64_t share = remaining / zero;
            int64_t extra = std::max<int64_t>(share < 1 ? remaining : remaining % zero, 0);
            for (auto& need : needs) {
                if (need.width != 0)
                    continue;
                need.width = std::max<int64_t>(share, 0) + (extra > 0 ? 1 : 0);
                extra -= extra > 0 ? 1 : 0;
            }
        }

        int64_t total = 0;
        for (auto& need : needs) {
            need.width = std::clamp<int64_t>(need.width, 0, INT32_MAX);
            total += need.width;
        }
        if (total > contentWidth) {
            const int64_t before = total;
            total = 0;
            for (auto& need : needs) {
                need.width = std::max<int64_t>(1, need.width * contentWidth / before);
                total += need.width;
            }
            for (size_t i = 0; total < contentWidth; i = (i + 1) % needs.size(), ++total)
                ++needs[i].width;
            // Every column keeps at least one pixel, even when that overflows.
            for (bool shrank = true; total > contentWidth && shrank;) {
                shrank = false;
                for (size_t i = 0; i < needs.size() && total > contentWidth; ++i) {
                    if (needs[i].width > 1) {
                        --needs[i].width;
                        --total;
                        shrank = true;
                    }
                }
            }
        }

        forEachCell(rows, columns, [&](UIWidget& cell, int column) {
            const int64_t width = std::max<int64_t>(0, needs[column].width - cell.getPaddingLeft() - cell.getPaddingRight());
            const Rect& rect = cell.getRect();
            cell.setRect(Rect(rect.left(), rect.top(), static_cast<int>(std::min<int64_t>(width, HtmlTable::MaxPixels)), rect.height()));
        });
    }
}
