#pragma once

#include <framework/ui/uicsstypes.h>
#include <framework/ui/uideclarations.h>

class UIWidget;

// The size task of the document layout: settles the width and height of one
// widget of a document from its CSS lengths, its containing block and its
// content. Sizes are whole pixels; a widget's rectangle includes its paddings.
namespace htmllayout
{
    void updateHtmlSize(UIWidget& widget);

    // Measures the content as line boxes; a negative limit takes the widget's
    // own content width (0 means no wrapping). Open fit-content, auto and
    // percent lengths of the widget are settled from the result.
    void measureHtmlContent(UIWidget& widget, int& maxWidth, int& totalHeight, int limit);

    // Resolves percent and filling auto widths against the available size
    // (-1: not available), down the subtree.
    void resolveHtmlPercentSizes(UIWidget& widget, int availableWidth, int availableHeight);

    // The nearest positioned ancestor of an absolute widget, the parent of any
    // other. An absolute widget with no positioned ancestor takes the document's
    // top widget.
    UIWidgetPtr getHtmlContainingBlock(const UIWidget& widget);

    // An absolute widget's size and offsets; the offsets become its margins,
    // which the flow's anchors to the containing block turn into its place.
    void placeAbsoluteBox(UIWidget& widget);

    // Px gives the amount, Percent amount / 100 of base rounded half away from
    // zero, anything else 0; worked out in 64 bits and clamped.
    int resolveHtmlLength(const Css::Length& length, int base);
}
