// The span-aware table layout: a grid of cells with column and row spans,
// column widths from the cells' needs shared out over the table's width, and
// the widths and heights of the table's parts settled from them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/ui/uihtmlflow.h>
#include <framework/ui/uiwidget.h>

#include "htmltable.h"

namespace
{
    struct TableCell
    {
        UIWidgetPtr cell;
        int startColumn{ 0 };
        int colSpan{ 1 };
        int rowSpan{ 1 };
        int requiredWidth{ 0 };
        bool fixedWidth{ false };
        int requiredHeight{ 0 };
    };

    bool isRowGroup(Css::DisplayType display)
    {
        return display == Css::DisplayTableRowGroup || display == Css::DisplayTableHeaderGroup || display == Css::DisplayTableFooterGroup;
    }

    bool isFlexibleUnit(Css::Unit unit) { return unit == Css::UnitAuto || unit == Css::UnitFitContent || unit == Css::UnitPercent; }
    bool isContentUnit(Css::Unit unit) { return unit == Css::UnitAuto || unit == Css::UnitFitContent; }

    int clampInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

    // A negative size falls back to the one last settled, when there is one.
    int settledSize(const UIWidget& widget, bool width)
    {
        const int size = width ? widget.getWidth() : widget.getHeight();
        const int settled = (width ? widget.getCssWidth() : widget.getCssHeight()).resolved;
        return size < 0 && settled >= 0 ? settled : size;
    }

    int percentOf(int64_t whole, int64_t amount) { return clampInt(std::llround(static_cast<double>(whole) * static_cast<double>(amount) / 100.0)); }

    struct TableParts
    {
        UIWidgetList groups;
        UIWidgetList rows;
        UIWidgetList captions;
        absl::flat_hash_map<const UIWidget*, UIWidgetPtr> groupOfRow;
    };

    TableParts collectParts(const UIWidgetPtr& table)
    {
        TableParts parts;
        UIWidgetList pending{ table };
        while (!pending.empty()) {
            const UIWidgetPtr container = pending.back();
            pending.pop_back();
            for (const auto& child : container->getChildren()) {
                const auto display = child->getDisplay();
                if (isRowGroup(display)) {
                    parts.groups.push_back(child);
                    pending.push_back(child);
                } else if (display == Css::DisplayTableRow) {
                    parts.rows.push_back(child);
                    if (isRowGroup(container->getDisplay()))
                        parts.groupOfRow[child.get()] = container;
                } else if (display == Css::DisplayTableCaption && container == table)
                    parts.captions.push_back(child);
            }
        }
        return parts;
    }

    TableCell measureCell(const UIWidgetPtr& cell, int contentWidth)
    {
        TableCell record;
        record.cell = cell;
        const Css::Length& width = cell->getCssWidth();
        const int64_t extra = int64_t{ cell->getMarginLeft() } + cell->getMarginRight() + cell->getPaddingLeft() + cell->getPaddingRight();
        if (width.unit == Css::UnitPx) {
            record.requiredWidth = clampInt(width.amount + extra);
            record.fixedWidth = true;
        } else if (width.unit == Css::UnitPercent && contentWidth >= 1) {
            record.requiredWidth = clampInt(percentOf(contentWidth, width.amount) + extra);
            record.fixedWidth = true;
        } else
            record.requiredWidth = clampInt(std::max(settledSize(*cell, true), 0) + extra);

        const Css::Length& height = cell->getCssHeight();
        int h = settledSize(*cell, false);
        if (height.unit == Css::UnitPx)
            h = height.amount;
        else if (isContentUnit(height.unit))
            if (const int content = HtmlTable::getHtmlContentHeight(*cell); content >= 0)
                h = content;
        record.requiredHeight = clampInt(int64_t{ std::max(h, 0) } + cell->getPaddingTop() + cell->getPaddingBottom());
        return record;
    }

    // Every row's cells placed in the grid; columns is the grid's width.
    std::vector<std::vector<TableCell>> buildGrid(const UIWidgetList& rows, int contentWidth, int& columns)
    {
        std::vector<std::vector<TableCell>> grid(rows.size());
        std::vector<int> occupancy;
        columns = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            int cursor = 0;
            for (const auto& cell : rows[r]->getChildren()) {
                if (cell->getDisplay() != Css::DisplayTableCell)
                    continue;
                const auto occupied = [&](int column) { return column < static_cast<int>(occupancy.size()) && occupancy[column] > 0; };
                int start = cursor;
                while (occupied(start))
                    ++start;
                const HtmlNodePtr node = HtmlTable::nodeOf(*cell);
                int colSpan = HtmlTable::readHtmlSpan(node, "colspan");
                int rowSpan = HtmlTable::readHtmlSpan(node, "rowspan", "colrows");
                for (bool moved = true; moved && start < HtmlTable::MaxColumns;) {
                    moved = false;
                    for (int column = start; column < start + colSpan; ++column) {
                        if (occupied(column)) {
                            start = column + 1;
                            while (occupied(start))
                                ++start;
                            moved = true;
                            break;
                        }
                    }
                }
                // Cells past the grid's bound stay as they are.
                if (start >= HtmlTable::MaxColumns)
                    continue;
                colSpan = std::min(colSpan, HtmlTable::MaxColumns - start);
                if (static_cast<int>(occupancy.size()) < start + colSpan)
                    occupancy.resize(static_cast<size_t>(start + colSpan), 0);
                columns = std::max(columns, start + colSpan);
                rowSpan = std::clamp(rowSpan, 1, static_cast<int>(std::min<size_t>(rows.size() - r, HtmlTable::MaxSpan)));

                TableCell record = measureCell(cell, contentWidth);
                record.startColumn = start;
                record.colSpan = colSpan;
                record.rowSpan = rowSpan;
                grid[r].push_back(std::move(record));
                for (int column = start; column < start + colSpan; ++column)
                    occupancy[column] = std::max(occupancy[column], rowSpan);
                cursor = start + colSpan;
            }
            for (int& left : occupancy)
                if (left > 0)
                    --left;
        }
        return grid;
    }

    void shareColumns(const std::vector<std::vector<TableCell>>& grid, std::vector<int>& widths, std::vector<bool>& fixed)
    {
        const int columns = static_cast<int>(widths.size());
        for (const auto& row : grid) {
            for (const auto& cell : row) {
                const int span = std::min(cell.colSpan, columns - cell.startColumn);
                if (span <= 0)
                    continue;
                const int share = span == 1 ? cell.requiredWidth : clampInt((int64_t{ cell.requiredWidth } + span - 1) / span);
                for (int column = cell.startColumn; column < cell.startColumn + span; ++column) {
                    widths[column] = std::max(widths[column], share);
                    if (cell.fixedWidth)
                        fixed[column] = true;
                }
            }
        }
    }

    int64_t sumOf(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), int64_t{ 0 }); }

    void fillColumns(std::vector<int>& widths, const std::vector<bool>& fixed, int contentWidth)
    {
        const int64_t sum = sumOf(widths);
        if (contentWidth <= 0 || sum >= contentWidth)
            return;
        std::vector<size_t> targets;
        for (size_t i = 0; i < widths.size(); ++i)
            if (!fixed[i])
                targets.push_back(i);
        if (targets.empty())
            for (size_t i = 0; i < widths.size(); ++i)
                targets.push_back(i);
        const int64_t difference = contentWidth - sum;
        const auto count = static_cast<int64_t>(targets.size());
        for (size_t k = 0; k < targets.size(); ++k)
            widths[targets[k]] = clampInt(widths[targets[k]] + difference / count + (static_cast<int64_t>(k) < difference % count ? 1 : 0));
    }

    // Narrows the columns to the room the table has; true when every column
    // shrank although some are fixed, so pixel cells may be narrowed too.
    bool fitColumns(const UIWidget& table, std::vector<int>& widths, const std::vector<bool>& fixed, int contentWidth)
    {
        const Css::Unit unit = table.getCssWidth().unit;
        const UIWidgetPtr parent = table.getParent();
        const bool percent = unit == Css::UnitPercent && contentWidth > 0;
        if (!parent || !(isContentUnit(unit) || percent))
            return false;
        const int64_t available = percent ? contentWidth
                                          : int64_t{ HtmlFlow::contentWidth(*parent) } - std::max(table.getMarginLeft(), 0) - table.getPaddingLeft() -
                                                table.getPaddingRight() - std::max(table.getMarginRight(), 0);
        const int64_t total = sumOf(widths);
        int64_t fixedTotal = 0;
        for (size_t i = 0; i < widths.size(); ++i)
            if (fixed[i])
                fixedTotal += widths[i];
        if (!(available > 0 && available < total))
            return false;

        const bool shrinkAll = !(fixedTotal < available && fixedTotal != total);
        const int64_t target = shrinkAll ? available : available - fixedTotal;
        const int64_t base = shrinkAll ? total : total - fixedTotal;
        std::vector<size_t> shrinking;
        for (size_t i = 0; i < widths.size(); ++i)
            if (shrinkAll || !fixed[i])
                shrinking.push_back(i);
        int64_t sum = 0;
        for (const size_t i : shrinking) {
            widths[i] = clampInt(std::max<int64_t>(1, base > 0 ? int64_t{ widths[i] } * target / base : 1));
            sum += widths[i];
        }
        while (sum < target && !shrinking.empty())
            for (size_t k = 0; k < shrinking.size() && sum < target; ++k, ++sum)
                ++widths[shrinking[k]];
        return shrinkAll && fixedTotal >= 1;
    }
}

namespace HtmlTable
{
    void layoutHtmlTable(const UIWidgetPtr& table)
    {
        if (!table || table->getDisplay() != Css::DisplayTable)
            return;
        TableParts parts = collectParts(table);
        if (parts.rows.empty())
            return;
        const int contentWidth = table->getWidth() < 1 ? 0 : HtmlFlow::contentWidth(*table);

        int columns = 0;
        const auto grid = buildGrid(parts.rows, contentWidth, columns);
        if (columns == 0)
            return;

        std::vector<int> widths(static_cast<size_t>(columns), 0);
        std::vector<bool> fixed(static_cast<size_t>(columns), false);
        shareColumns(grid, widths, fixed);
        fillColumns(widths, fixed, contentWidth);
        const bool narrowPixelCells = fitColumns(*table, widths, fixed, contentWidth);

        const int tableWidth = clampInt(sumOf(widths));
        if (isContentUnit(table->getCssWidth().unit) && int64_t{ table->getPaddingLeft() } + table->getPaddingRight() + tableWidth > 0)
            recordSize(*table, true, tableWidth);

        std::vector<int> rowHeights(parts.rows.size(), 0);
        for (size_t r = 0; r < parts.rows.size(); ++r) {
            const UIWidgetPtr& row = parts.rows[r];
            if (isFlexibleUnit(row->getCssWidth().unit) && tableWidth > 0)
                recordSize(*row, true, tableWidth);
            for (const auto& record : grid[r]) {
                const int span = std::min(record.colSpan, columns - record.startColumn);
                int64_t cellWidth = 0;
                for (int column = record.startColumn; column < record.startColumn + span; ++column)
                    cellWidth += widths[column];
                UIWidget& cell = *record.cell;
                const int64_t inner = std::max<int64_t>(
                    0, std::max<int64_t>(0, cellWidth - cell.getMarginLeft() - cell.getMarginRight()) - cell.getPaddingLeft() - cell.getPaddingRight());
                const Css::Unit unit = cell.getCssWidth().unit;
                if (isFlexibleUnit(unit) && cellWidth > 0)
                    recordSize(cell, true, clampInt(inner));
                else if (narrowPixelCells && unit == Css::UnitPx && cell.getWidth() > inner) {
                    const Rect& rect = cell.getRect();
                    cell.setRect(Rect(rect.left(), rect.top(), std::min(clampInt(inner), HtmlTable::MaxPixels), rect.height()));
                }
                const int share = record.rowSpan >= 2 ? clampInt((int64_t{ record.requiredHeight } + record.rowSpan - 1) / record.rowSpan) : record.requiredHeight;
                for (size_t covered = r; covered < r + static_cast<size_t>(record.rowSpan) && covered < rowHeights.size(); ++covered)
                    rowHeights[covered] = std::max(rowHeights[covered], share);
            }
        }

        for (size_t r = 0; r < parts.rows.size(); ++r) {
            if (rowHeights[r] <= 0)
                continue;
            for (const auto& record : grid[r]) {
                UIWidget& cell = *record.cell;
                if (isContentUnit(cell.getCssHeight().unit))
                    recordSize(cell, false, std::max(0, clampInt(int64_t{ rowHeights[r] } - cell.getPaddingTop() - cell.getPaddingBottom())));
            }
        }

        absl::flat_hash_map<const UIWidget*, int64_t> groupHeights;
        for (size_t r = 0; r < parts.rows.size(); ++r) {
            UIWidget& row = *parts.rows[r];
            int height = rowHeights[r];
            if (height >= 1) {
                if (isContentUnit(row.getCssHeight().unit))
                    recordSize(row, false, height);
            } else
                height = std::max(settledSize(row, false), 0);
            if (const auto group = parts.groupOfRow.find(&row); group != parts.groupOfRow.end())
                groupHeights[group->second.get()] +=
                    int64_t{ row.getMarginTop() } + row.getMarginBottom() + row.getPaddingTop() + row.getPaddingBottom() + height;
        }

        for (const auto& group : parts.groups) {
            if (isFlexibleUnit(group->getCssWidth().unit) && tableWidth > 0)
                recordSize(*group, true, tableWidth);
            const auto height = groupHeights.find(group.get());
            if (isContentUnit(group->getCssHeight().unit) && height != groupHeights.end() && height->second > 0)
                recordSize(*group, false, clampInt(height->second));
        }

        if (tableWidth > 0)
            for (const auto& caption : parts.captions)
                if (isFlexibleUnit(caption->getCssWidth().unit))
                    recordSize(*caption, true, tableWidth);

        int64_t tableHeight = 0;
        for (const auto& child : table->getChildren())
            if (HtmlFlow::isTableRelated(child->getDisplay()))
                tableHeight += int64_t{ std::max(settledSize(*child, false), 0) } + child->getPaddingTop() + child->getPaddingBottom() +
                               child->getMarginTop() + child->getMarginBottom();
        if (isContentUnit(table->getCssHeight().unit) && tableHeight > 0)
            recordSize(*table, false, clampInt(tableHeight));
    }
}
