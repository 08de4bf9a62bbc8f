// The measurements the table layout is built on: spans, stacked content
// heights, preferred widths, and settling a size.

#include <algorithm>
#include <cstdint>

#include <framework/stdext/numbers.h>
#include <framework/ui/uihtmlflow.h>
#include <framework/ui/uiwidget.h>

#include "htmltable.h"

namespace
{
    // Installed at start-up on the logic thread.
    HtmlTable::NodeLookup s_nodeLookup;

    bool isStackedDisplay(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || HtmlFlow::isTablePart(display) ||
               display == Css::DisplayTableCaption || display == Css::DisplayListItem;
    }
}

namespace HtmlTable
{
    void setNodeLookup(NodeLookup lookup) { s_nodeLookup = std::move(lookup); }

    HtmlNodePtr nodeOf(const UIWidget& widget) { return s_nodeLookup ? s_nodeLookup(widget) : nullptr; }

    int readHtmlSpan(const HtmlNodePtr& node, std::string_view name, std::string_view alternate)
    {
        if (!node)
            return 1;
        std::string value = node->getAttribute(name);
        if (value.empty() && !alternate.empty())
            value = node->getAttribute(alternate);
        if (value.empty())
            return 1;
        const int64_t span = stdext::toRoundedInteger(value);
        return span > 0 ? static_cast<int>(std::min<int64_t>(span, MaxSpan)) : 1;
    }

    int getHtmlContentHeight(const UIWidget& widget)
    {
        if (widget.getChildren().empty())
            return -1;
        const int64_t available = HtmlFlow::contentWidth(widget);
        int64_t total = 0;
        int64_t lineHeight = 0;
        int64_t lineWidth = 0;
        bool counted = false;
        for (const auto& child : widget.getChildren()) {
            if (!HtmlFlow::isInFlowNonFloat(*child))
                continue;
            counted = true;
            const int64_t height = int64_t{ child->getHeight() } + child->getMarginTop() + child->getMarginBottom();
            if (isStackedDisplay(child->getDisplay())) {
                total += lineHeight + height;
                lineHeight = lineWidth = 0;
                continue;
            }
            const int64_t width = int64_t{ child->getWidth() } + child->getMarginLeft() + child->getMarginRight();
            if (lineWidth > 0 && available < lineWidth + width) {
                total += lineHeight;
                lineHeight = lineWidth = 0;
            }
            lineWidth += width;
            lineHeight = std::max(lineHeight, height);
        }
        if (!counted)
            return -1;
        return static_cast<int>(std::clamp<int64_t>(total + lineHeight, INT32_MIN, INT32_MAX));
    }

    int measurePreferredWidth(const UIWidgetPtr& widget, int depth)
    {
        constexpr int MaxDepth = 32;
        if (!widget || !widget->isVisible() || depth > MaxDepth)
            return 0;
        const int64_t margins = int64_t{ std::max(widget->getMarginLeft(), 0) } + std::max(widget->getMarginRight(), 0);
        const auto clamped = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT32_MAX)); };
        const Css::Length& width = widget->getCssWidth();
        if (width.unit == Css::UnitPx)
            return clamped(width.amount > 0 ? width.amount + margins : margins);
        int widest = 0;
        for (const auto& child : widget->getChildren())
            widest = std::max(widest, measurePreferredWidth(child, depth + 1));
        if (widest <= 0)
            return 0;
        return clamped(int64_t{ widest } + widget->getPaddingLeft() + widget->getPaddingRight() + margins);
    }

    void recordSize(UIWidget& widget, bool width, int size)
    {
        size = std::clamp(size, 0, MaxPixels);
        const Rect& rect = widget.getRect();
        widget.setRect(width ? Rect(rect.left(), rect.top(), size, rect.height()) : Rect(rect.left(), rect.top(), rect.width(), size));
        Css::Length length = width ? widget.getCssWidth() : widget.getCssHeight();
        length.resolved = size;
        length.pending = false;
        widget.setCssLength(width, length);
    }
}
