#pragma once

#include "uideclarations.h"
#include "uidefinitions.h"

class UIAnchorGroup;
class UIAnchorLayout;
class UIWidget;

// The line-flow rules that the anchor layout applies to widgets of markup
// documents: the document layer states block and inline flow as anchors to
// the previous sibling, and these rules turn the widget's margins into the
// gaps CSS boxes leave (collapsed block margins, the line's top margin and
// centring, auto margins, positioned offsets). Widgets outside documents are
// placed by their margins alone.
namespace UIAnchorMarkup
{
    struct Line
    {
        int topMargin{ 0 };
        int centringWidth{ 0 };
        int shift{ 0 };
        bool autoCentre{ false };
    };

    // The line values of a widget with these anchors. The vertical shift is
    // only worked out for a widget with a top anchor, the one edge that uses
    // it: the walk along the centred chain would otherwise be repeated for
    // every box of a long line.
    Line computeLine(const UIWidget& widget, const UIAnchorGroup& group, const UIAnchorLayout& layout);

    // Whether the widget's vertical centre is tied to the centre of `chain`
    // (by its id, or as the box before it).
    bool hasVerticalCentreTo(const UIWidget& widget, const UIWidget& chain, const UIAnchorLayout& layout);
    // Whether the widget has a top anchor, the one edge the line's shift moves.
    bool hasTopAnchor(const UIWidget& widget, const UIAnchorLayout& layout);

    // The block an absolute widget is positioned in: its nearest positioned
    // ancestor; without one the outermost ancestor of its document.
    UIWidgetPtr containingBlock(const UIWidget& widget);

    // Whether the anchored edge is measured from the widget's containing block
    // instead of its parent.
    bool usesContainingBlock(const UIWidget& widget, Fw::AnchorEdge anchoredEdge);

    // The margin the placement uses on the anchored edge towards the hooked
    // widget; for the horizontal centre the term that replaces left margin
    // less right margin.
    int edgeMargin(const UIWidget& widget, const UIWidget& hooked, bool hookedIsParent, Fw::AnchorEdge anchoredEdge, Fw::AnchorEdge hookedEdge,
                   const Line& line);

    // The left edge an auto-centred widget of the given width takes in the parent.
    int autoCentredLeft(const UIWidget& widget, const UIWidget& parent, int width);
}
