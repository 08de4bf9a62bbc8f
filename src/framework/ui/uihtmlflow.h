#pragma once

#include <cstdint>
#include <string_view>

#include "uicsstypes.h"
#include "uideclarations.h"

class UIWidget;

// The classifications and box measurements that the markup layout's normal
// flow is built on: pure functions of widget state.
namespace HtmlFlow
{
    bool isInlineLevel(Css::DisplayType display);
    bool isFlexContainer(Css::DisplayType display);
    bool isGridContainer(Css::DisplayType display);
    bool isTablePart(Css::DisplayType display);
    bool isTableRelated(Css::DisplayType display);
    bool isBlockLevel(Css::DisplayType display);
    bool isBlockContainer(Css::DisplayType display);

    // Float kinds: 0 none, 1 left, 2 right, 3 inline-start, 4 inline-end;
    // clear kinds: 0 none, 1 left, 2 right, 3 both, 4 inline-start, 5 inline-end.
    // The logical sides map to left (1) and right (2).
    uint8_t physicalFloatSide(uint8_t floatKind);
    uint8_t physicalClearSide(uint8_t clearKind);

    // The one whose bottom is lower, the first on a tie; a missing one loses.
    const UIWidgetPtr& lowerOf(const UIWidgetPtr& first, const UIWidgetPtr& second);

    bool isOutOfFlow(const UIWidget& widget);
    bool isInFlowNonFloat(const UIWidget& widget);
    int outerWidth(const UIWidget& widget);
    int outerHeight(const UIWidget& widget);
    int outerSize(const UIWidget& widget, bool width);
    int contentWidth(const UIWidget& widget);

    // The unit of a length text as written: "auto", "fit-content", a final
    // "px", "em" or "%"; anything else counts as pixels.
    Css::Unit cssUnitOf(std::string_view text);
    std::string_view stripCssUnit(std::string_view text);
}
