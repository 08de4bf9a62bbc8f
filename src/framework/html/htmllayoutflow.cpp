#include "htmllayoutflow.h"
#include "htmllayoutsize.h"

#include <string>
#include <vector>

#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uifloatcontext.h>
#include <framework/ui/uihtmlflow.h>
#include <framework/ui/uiwidget.h>

// Helpers sit inside the layout's namespace: the unity build joins this file
// with others that have helpers of the same names.
namespace htmllayout
{
namespace
{
    constexpr auto Top = Fw::AnchorTop;
    constexpr auto Bottom = Fw::AnchorBottom;
    constexpr auto Left = Fw::AnchorLeft;
    constexpr auto Right = Fw::AnchorRight;
    constexpr auto VCentre = Fw::AnchorVerticalCenter;
    constexpr auto HCentre = Fw::AnchorHorizontalCenter;
    const std::string Parent = "parent";

    enum class Horizontal
    {
        Left,
        Right,
        Centre
    };

    bool isInline(const UIWidget& widget) { return HtmlFlow::isInlineLevel(widget.getDisplay()); }
    bool isInline(const UIWidgetPtr& widget) { return widget && isInline(*widget); }

    bool offsetGiven(const UIWidget& widget, Css::Edge edge) { return widget.getCssOffset(edge).unit != Css::UnitAuto; }

    void toParent(UIWidget& widget, Fw::AnchorEdge edge) { widget.addAnchor(edge, Parent, edge); }
    // Anchors name their target by id, and the children-by-id map keeps the
    // last child of an id: siblings that share an id (documents loaded into
    // one widget) would tie a box to a later namesake or to itself. The
    // previous box is then named "prev", any other is tied to itself.
    void toSibling(UIWidget& widget, Fw::AnchorEdge edge, const UIWidgetPtr& sibling, Fw::AnchorEdge hooked)
    {
        const UIWidgetPtr parent = widget.getParent();
        if (parent && parent->getChildById(sibling->getId()) != sibling) {
            if (parent->getChildBefore(widget.selfPtr()) == sibling)
                widget.addAnchor(edge, "prev", hooked);
            else if (const UIAnchorLayoutPtr layout = widget.getAnchoredLayout())
                layout->addAnchorTo(widget.selfPtr(), edge, sibling, hooked);
            return;
        }
        widget.addAnchor(edge, sibling->getId(), hooked);
    }

    void placeByPlacement(UIWidget& widget)
    {
        switch (static_cast<int>(widget.getPlacement())) {
            case Fw::AlignTop | Fw::AlignLeft: toParent(widget, Left), toParent(widget, Top); break;
            case Fw::AlignTop | Fw::AlignRight: toParent(widget, Right), toParent(widget, Top); break;
            case Fw::AlignBottom | Fw::AlignLeft: toParent(widget, Left), toParent(widget, Bottom); break;
            case Fw::AlignBottom | Fw::AlignRight: toParent(widget, Right), toParent(widget, Bottom); break;
            case Fw::AlignTop | Fw::AlignHorizontalCenter: toParent(widget, Top), toParent(widget, HCentre); break;
            case Fw::AlignBottom | Fw::AlignHorizontalCenter: toParent(widget, Bottom), toParent(widget, HCentre); break;
            case Fw::AlignLeft | Fw::AlignVerticalCenter: toParent(widget, Left), toParent(widget, VCentre); break;
            case Fw::AlignRight | Fw::AlignVerticalCenter: toParent(widget, Right), toParent(widget, VCentre); break;
            case Fw::AlignCenter: toParent(widget, VCentre), toParent(widget, HCentre); break;
            default: break;
        }
    }

    bool sizeGiven(const Css::Length& length) { return length.unit != Css::UnitAuto && length.unit != Css::UnitFitContent; }

    // With both offsets of an axis and a size of its own, the left (top)
    // offset wins: a second anchor would cut the size where the far offset
    // cannot be met, at the window's edge for a box that passes it.
    void anchorAbsolute(UIWidget& widget)
    {
        const bool left = offsetGiven(widget, Css::EdgeLeft);
        const bool right = offsetGiven(widget, Css::EdgeRight) && !(left && sizeGiven(widget.getCssWidth()));
        const bool top = offsetGiven(widget, Css::EdgeTop);
        const bool bottom = offsetGiven(widget, Css::EdgeBottom) && !(top && sizeGiven(widget.getCssHeight()));
        if (!right || left)
            toParent(widget, Left);
        if (right)
            toParent(widget, Right);
        if (!bottom || top)
            toParent(widget, Top);
        if (bottom)
            toParent(widget, Bottom);
    }

    // A table part's style: its own, else that of the table parts around it.
    std::string tableStyle(const UIWidget& widget, std::string_view property)
    {
        if (std::string value = widget.getHtmlStyle(property); !value.empty())
            return value;
        for (UIWidgetPtr ancestor = widget.getParent(); ancestor; ancestor = ancestor->getParent()) {
            if (std::string value = ancestor->getHtmlStyle(property); !value.empty())
                return value;
            if (!HtmlFlow::isTableRelated(ancestor->getDisplay()))
                break;
        }
        return {};
    }

    void anchorHorizontally(UIWidget& widget, Horizontal side)
    {
        if (side == Horizontal::Centre)
            toParent(widget, HCentre);
        else if (side == Horizontal::Right)
            toParent(widget, Right);
        else
            toParent(widget, Left);
    }

    bool hasLaterInFlowSibling(const UIWidget& widget, const UIWidget& parent)
    {
        bool after = false;
        for (const UIWidgetPtr& child : parent.getChildren()) {
            if (child.get() == &widget)
                after = true;
            else if (after && HtmlFlow::isInFlowNonFloat(*child))
                return true;
        }
        return false;
    }

    void placeInCell(UIWidget& widget, const UIWidget& parent)
    {
        const std::string textAlign = tableStyle(widget, "text-align");
        const Horizontal horizontal = textAlign == "center" ? Horizontal::Centre : textAlign == "right" ? Horizontal::Right : Horizontal::Left;
        const std::string verticalAlign = tableStyle(widget, "vertical-align");
        const int vertical = verticalAlign == "middle" || verticalAlign == "center" ? 1 : verticalAlign == "bottom" ? 2 : 0;

        const FloatContext context = widget.getFloatContext(0);
        const UIWidgetPtr& prev = context.lastNonFloat;
        if (!prev) {
            anchorHorizontally(widget, horizontal);
            if (hasLaterInFlowSibling(widget, parent) || vertical == 0)
                toParent(widget, Top);
            else if (vertical == 1)
                toParent(widget, VCentre);
            else
                toParent(widget, Bottom);
            return;
        }
        if (isInline(widget) && isInline(prev)) {
            UIWidgetPtr lineTop;
            if (widget.startsNewLine(lineTop) && lineTop) {
                anchorHorizontally(widget, horizontal);
                toSibling(widget, Top, lineTop, Bottom);
            } else {
                toSibling(widget, Left, prev, Right);
                toSibling(widget, VCentre, prev, VCentre);
            }
            return;
        }
        anchorHorizontally(widget, horizontal);
        toSibling(widget, Top, prev, Bottom);
    }

    // The inline formatting of a block or inline-block parent; false when the
    // parent's alignment leaves the widget to the placement by display.
    bool placeInline(UIWidget& widget, const UIWidget& parent, const FloatContext& context)
    {
        const UIWidgetPtr& prev = context.lastNonFloat;
        bool inlineFlow = true;
        bool wrapped = false;
        UIWidgetPtr lineTop;
        if (isInline(widget)) {
            bool sameLine = false;
            if (isInline(prev)) {
                wrapped = widget.startsNewLine(lineTop) && lineTop;
                sameLine = !wrapped;
            }
            switch (static_cast<int>(parent.getTextAlign())) {
                case Fw::AlignCenter:
                    if (sameLine)
                        toSibling(widget, Left, prev, Right);
                    else
                        toParent(widget, HCentre);
                    break;
                case Fw::AlignLeft:
                    if (sameLine)
                        toSibling(widget, Left, prev, Right);
                    else
                        toParent(widget, Left);
                    break;
                case Fw::AlignRight:
                    if (sameLine)
                        widget.addAnchor(Right, "next", Left);
                    else
                        toParent(widget, Right);
                    break;
                default: inlineFlow = false; break;
            }
        } else {
            switch (parent.getJustifyItems()) {
                case 1: toParent(widget, HCentre); break;
                case 2: toParent(widget, Left); break;
                case 3: toParent(widget, Right); break;
                default: inlineFlow = false; break;
            }
        }

        const auto display = parent.getDisplay();
        if ((display == Css::DisplayInlineBlock && parent.getHtmlStyle("vertical-align") == "middle") ||
            (display == Css::DisplayBlock && parent.getHtmlStyle("align-items") == "center")) {
            toParent(widget, VCentre);
            return true;
        }
        if (!inlineFlow)
            return false;
        if (!prev)
            toParent(widget, Top);
        else if (wrapped)
            toSibling(widget, Top, lineTop, Bottom);
        else if (isInline(widget) && isInline(prev))
            toSibling(widget, VCentre, prev, VCentre);
        else
            toSibling(widget, Top, prev, Bottom);
        return true;
    }

    void placeFloat(UIWidget& widget, const FloatContext& context, uint8_t side, bool cleared)
    {
        if (const UIWidgetPtr& same = context.lastFloatOnSide) {
            if (side == 1)
                toSibling(widget, Left, same, Right);
            else
                toSibling(widget, Right, same, Left);
            if (!cleared)
                toSibling(widget, Top, same, Top);
            return;
        }
        if (side == 1) {
            toParent(widget, Left);
            if (!cleared)
                toParent(widget, Top);
            return;
        }
        toParent(widget, Right);
        if (cleared)
            return;
        const UIWidgetPtr& prev = context.lastNonFloat;
        if (prev && !isInline(prev) && context.lastLeftFloatIndex >= 0 && context.lastNonFloatIndex > context.lastLeftFloatIndex)
            toSibling(widget, Top, prev, Top);
        else
            toParent(widget, Top);
    }

    void placeInRow(UIWidget& widget, const FloatContext& context, bool cleared)
    {
        const UIWidgetPtr& prev = context.lastNonFloat;
        if (!prev) {
            toParent(widget, Left);
            toParent(widget, Top);
            return;
        }
        toSibling(widget, Left, prev, Right);
        if (!cleared)
            toSibling(widget, Top, prev, Top);
    }

    // The first in-flow box of its parent: beside the last float, else at the
    // top left. A block beside a left float still reaches the right edge.
    void placeFirstInFlow(UIWidget& widget, const FloatContext& context, bool cleared, bool reachRight)
    {
        if (context.lastLeftFloat) {
            toSibling(widget, Left, context.lastLeftFloat, Right);
            if (reachRight)
                toParent(widget, Right);
            if (!cleared)
                toParent(widget, Top);
        } else if (context.lastRightFloat) {
            toParent(widget, Right);
            if (!cleared)
                toParent(widget, Top);
        } else {
            toParent(widget, Left);
            toParent(widget, Top);
        }
    }

    void placeInlineBox(UIWidget& widget, const UIWidget& parent, const FloatContext& context, bool cleared)
    {
        const UIWidgetPtr& prev = context.lastNonFloat;
        const int content = HtmlFlow::contentWidth(parent);
        if (content >= 1 && int64_t{ HtmlFlow::outerWidth(widget) } + context.lineWidth > content) {
            toParent(widget, Left);
            if (!cleared) {
                if (prev)
                    toSibling(widget, Top, prev, Bottom);
                else
                    toParent(widget, Top);
            }
            return;
        }
        if (prev) {
            if (isInline(prev)) {
                toSibling(widget, Left, prev, Right);
                if (!cleared)
                    toSibling(widget, Top, prev, Top);
            } else {
                toParent(widget, Left);
                if (!cleared)
                    toSibling(widget, Top, prev, Bottom);
            }
            return;
        }
        placeFirstInFlow(widget, context, cleared, false);
    }

    void placeBlock(UIWidget& widget, const FloatContext& context, bool cleared)
    {
        if (const UIWidgetPtr& prev = context.lastNonFloat) {
            // No right anchor: the width is the size task's.
            toParent(widget, Left);
            if (!cleared) {
                if (isInline(prev) && context.tallestOnLine)
                    toSibling(widget, Top, context.tallestOnLine, Bottom);
                else
                    toSibling(widget, Top, prev, Bottom);
            }
            return;
        }
        placeFirstInFlow(widget, context, cleared, true);
    }

    void placeInTable(UIWidget& widget, const FloatContext& context, bool cleared)
    {
        toParent(widget, Left);
        toParent(widget, Right);
        if (!context.lastNonFloat)
            toParent(widget, Top);
        else if (!cleared)
            toSibling(widget, Top, context.lastNonFloat, Bottom);
    }

    void placeByDisplay(UIWidget& widget, const UIWidget& parent, const FloatContext& context, uint8_t floatSide)
    {
        const bool cleared = widget.anchorBelowFloat(context, HtmlFlow::physicalClearSide(widget.getClear()));
        if (floatSide == 1 || floatSide == 2) {
            placeFloat(widget, context, floatSide, cleared);
            return;
        }
        const auto pd = parent.getDisplay();
        if (HtmlFlow::isFlexContainer(pd))
            return;
        if (HtmlFlow::isGridContainer(pd)) {
            placeInRow(widget, context, cleared);
            return;
        }
        if (!HtmlFlow::isTableRelated(pd)) {
            if (isInline(widget))
                placeInlineBox(widget, parent, context, cleared);
            else
                placeBlock(widget, context, cleared);
            return;
        }
        switch (pd) {
            case Css::DisplayTable: {
                const auto display = widget.getDisplay();
                if (display == Css::DisplayTableCaption) {
                    toParent(widget, Left);
                    toParent(widget, Right);
                    toParent(widget, Top);
                } else if (display == Css::DisplayTableColumnGroup || display == Css::DisplayTableColumn) {
                    toParent(widget, Left);
                    toParent(widget, Top);
                    toParent(widget, Bottom);
                } else
                    placeInTable(widget, context, cleared);
                break;
            }
            case Css::DisplayTableRowGroup:
            case Css::DisplayTableHeaderGroup:
            case Css::DisplayTableFooterGroup: placeInTable(widget, context, cleared); break;
            case Css::DisplayTableRow:
                toParent(widget, Top);
                if (context.lastNonFloat)
                    toSibling(widget, Left, context.lastNonFloat, Right);
                else
                    toParent(widget, Left);
                break;
            case Css::DisplayTableColumnGroup:
            case Css::DisplayTableColumn:
            case Css::DisplayTableCaption: placeInRow(widget, context, cleared); break;
            default: break;
        }
    }
}

}

namespace htmllayout
{
namespace
{
    // The anchors of a widget whose old ones were cleared, by its kind of box.
    void placeInFlow(UIWidget& widget, UIWidget& parent)
    {
        if (widget.getPlacement() != 0) {
            placeByPlacement(widget);
            return;
        }
        if (parent.getDisplay() == Css::DisplayTableCell) {
            placeInCell(widget, parent);
            return;
        }
        if (widget.getPositionType() == Css::PositionAbsolute) {
            // A box sized in pixels has no size task of its own to turn its offsets into margins.
            placeAbsoluteBox(widget);
            anchorAbsolute(widget);
            return;
        }
        const auto pd = parent.getDisplay();
        uint8_t floatSide = HtmlFlow::physicalFloatSide(widget.getFloat());
        if (pd >= Css::DisplayFlex && pd <= Css::DisplayTableRow)
            floatSide = 0;
        const FloatContext context = widget.getFloatContext(floatSide);
        if ((pd == Css::DisplayBlock || pd == Css::DisplayInlineBlock) && placeInline(widget, parent, context))
            return;
        placeByDisplay(widget, parent, context, floatSide);
    }
}
}

void htmllayout::updateHtmlFlow(UIWidget& widget)
{
    const UIWidgetPtr parent = widget.getParent();
    if (!widget.isOnHtml() || !widget.isHtmlFlow() || !parent || widget.isDestroyed())
        return;
    const UIAnchorLayoutPtr layout = widget.getAnchoredLayout();
    if (!layout)
        return;
    const UIWidgetPtr self = widget.selfPtr();
    const std::vector<UIAnchorPtr> previous = layout->takeAnchors(self);
    if (widget.getDisplay() == Css::DisplayNone) {
        layout->anchorsReplaced(self, previous, false);
        return;
    }
    // The new anchors go in as one change, and the parent's layout then
    // places only what it changed: a pass over every child for each box made
    // the flow of a parent of many children cost the square of their number.
    struct Suspended
    {
        const UIAnchorLayoutPtr& layout;
        explicit Suspended(const UIAnchorLayoutPtr& l) : layout(l) { layout->disableUpdates(); }
        ~Suspended() { layout->enableUpdates(); }
        Suspended(const Suspended&) = delete;
        Suspended& operator=(const Suspended&) = delete;
    };
    {
        const Suspended suspended(layout);
        placeInFlow(widget, *parent);
    }
    layout->anchorsReplaced(self, previous, true);
}
