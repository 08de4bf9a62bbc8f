#pragma once

#include <functional>
#include <string_view>

#include <framework/ui/uideclarations.h>

#include "htmlnode.h"

class UIWidget;

// The sizes of table widgets made from markup: the cell grid with its column
// and row spans, the column widths shared out over the table's width, and the
// widths and heights of rows, groups, cells and captions. Positions are the
// flow's (rows stacked, cells side by side).
namespace HtmlTable
{
    // Spans above this count as this; the grid never grows past it either.
    constexpr int MaxSpan = 1000;
    constexpr int MaxColumns = 1000;
    // Settled sizes stay far enough below the int range that a rectangle's
    // edges can be worked out from them.
    constexpr int MaxPixels = 1 << 30;

    // The markup element a widget was made from; the markup layer installs it.
    using NodeLookup = std::function<HtmlNodePtr(const UIWidget&)>;
    void setNodeLookup(NodeLookup lookup);
    HtmlNodePtr nodeOf(const UIWidget& widget);

    // The span-aware layout; only for a widget whose display is table.
    void layoutHtmlTable(const UIWidgetPtr& table);
    // The per-row column pass, without spans.
    void computeAndApplyTableColumns(const UIWidgetPtr& table);
    // The largest number of cells in one row.
    int countHtmlTableColumns(const UIWidget& table);
    // A span attribute: 1 when missing, empty, not a number or not positive.
    int readHtmlSpan(const HtmlNodePtr& node, std::string_view name, std::string_view alternate = {});
    // The stacked height of the in-flow children, -1 when none takes part.
    int getHtmlContentHeight(const UIWidget& widget);
    // The width the explicit pixel widths of a subtree ask for.
    int measurePreferredWidth(const UIWidgetPtr& widget, int depth = 0);

    // Sets a settled size: the rectangle (its left and top kept) and the length record.
    void recordSize(UIWidget& widget, bool width, int size);
}
