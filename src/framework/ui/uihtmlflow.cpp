#include "uihtmlflow.h"

#include <algorithm>
#include <cstdint>

#include "uiwidget.h"

namespace HtmlFlow
{
    bool isInlineLevel(Css::DisplayType display)
    {
        return display == Css::DisplayInline || display == Css::DisplayInlineBlock || display == Css::DisplayInlineFlex || display == Css::DisplayInlineGrid;
    }

    bool isFlexContainer(Css::DisplayType display) { return display == Css::DisplayFlex || display == Css::DisplayInlineFlex; }

    bool isGridContainer(Css::DisplayType display) { return display == Css::DisplayGrid || display == Css::DisplayInlineGrid; }

    bool isTablePart(Css::DisplayType display) { return display >= Css::DisplayTable && display <= Css::DisplayTableRow; }

    bool isTableRelated(Css::DisplayType display) { return display >= Css::DisplayTable && display <= Css::DisplayTableCaption; }

    bool isBlockLevel(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || isTablePart(display) ||
               display == Css::DisplayTableCaption || display == Css::DisplayListItem;
    }

    bool isBlockContainer(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || display == Css::DisplayListItem;
    }

    uint8_t physicalFloatSide(uint8_t floatKind)
    {
        if (floatKind == 3)
            return 1;
        if (floatKind == 4)
            return 2;
        return floatKind;
    }

    uint8_t physicalClearSide(uint8_t clearKind)
    {
        if (clearKind == 4)
            return 1;
        if (clearKind == 5)
            return 2;
        return clearKind;
    }

    const UIWidgetPtr& lowerOf(const UIWidgetPtr& first, const UIWidgetPtr& second)
    {
        if (!first)
            return second;
        if (!second)
            return first;
        return second->getRect().bottom() > first->getRect().bottom() ? second : first;
    }

    bool isOutOfFlow(const UIWidget& widget)
    {
        return widget.getDisplay() == Css::DisplayNone || !widget.isHtmlFlow() || widget.getPositionType() == Css::PositionAbsolute;
    }

    bool isInFlowNonFloat(const UIWidget& widget) { return !isOutOfFlow(widget) && widget.getFloat() == 0; }

    // Sums of edges stay in 64 bits and come back clamped to int.
    namespace
    {
        int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
    }

    int outerWidth(const UIWidget& widget)
    {
        return clampToInt(int64_t{ widget.getWidth() } + widget.getPaddingLeft() + widget.getPaddingRight() + widget.getMarginLeft() + widget.getMarginRight());
    }

    int outerHeight(const UIWidget& widget)
    {
        return clampToInt(int64_t{ widget.getHeight() } + widget.getPaddingTop() + widget.getPaddingBottom() + widget.getMarginTop() + widget.getMarginBottom());
    }

    int outerSize(const UIWidget& widget, bool width) { return width ? outerWidth(widget) : outerHeight(widget); }

    int contentWidth(const UIWidget& widget)
    {
        return std::max(0, clampToInt(int64_t{ widget.getWidth() } - widget.getPaddingLeft() - widget.getPaddingRight()));
    }

    Css::Unit cssUnitOf(std::string_view text)
    {
        if (text == "auto")
            return Css::UnitAuto;
        if (text == "fit-content")
            return Css::UnitFitContent;
        if (text.ends_with("px"))
            return Css::UnitPx;
        if (text.ends_with("em"))
            return Css::UnitEm;
        if (text.ends_with("%"))
            return Css::UnitPercent;
        return Css::UnitPx;
    }

    std::string_view stripCssUnit(std::string_view text)
    {
        if (text.ends_with("px") || text.ends_with("em"))
            return text.substr(0, text.size() - 2);
        if (text.ends_with("%"))
            return text.substr(0, text.size() - 1);
        return text;
    }
}
