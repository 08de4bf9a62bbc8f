#include "uianchormarkup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "uianchor.h"
#include "uianchorgroup.h"
#include "uianchorlayout.h"
#include "uiflowcache.h"
#include "uilinesummary.h"
#include "uiwidget.h"

namespace UIAnchorMarkup
{
namespace
{
    bool isInline(const UIWidget& widget) { return widget.getDisplay() == Css::DisplayInline || widget.getDisplay() == Css::DisplayInlineBlock; }
    bool isAbsolute(const UIWidget& widget) { return widget.getPositionType() == Css::PositionAbsolute; }
    // Absolute and floated boxes leave the line and take the block rules, whatever their display.
    bool isInLine(const UIWidget& widget) { return isInline(widget) && !isAbsolute(widget) && widget.getFloat() == 0; }
    bool isRelative(const UIWidget& widget) { return widget.getPositionType() == Css::PositionRelative; }
    bool isPositioned(const UIWidget& widget) { return widget.getPositionType() != Css::PositionStatic; }
    bool offsetSet(const UIWidget& widget, Css::Edge edge) { return widget.getCssOffset(edge).unit != Css::UnitAuto; }
    int offsetValue(const UIWidget& widget, Css::Edge edge) { return widget.getCssOffset(edge).amount; }
    int lineHeight(const UIWidget& widget) { return widget.getCssLineHeight().resolved; }

    int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN / 2, INT32_MAX / 2)); }

    // Two adjoining vertical margins of blocks: the larger when both are positive, else their sum.
    int64_t collapse(int64_t own, int64_t other) { return own > 0 && other > 0 ? std::max(own, other) : own + other; }

    bool anchorsTop(const UIAnchorGroup& group)
    {
        return std::ranges::any_of(group.getAnchors(), [](const UIAnchorPtr& anchor) {
            return anchor->getAnchoredEdge() == Fw::AnchorTop && anchor->getHookedEdge() != Fw::AnchorNone;
        });
    }
}
}

namespace UIAnchorMarkup
{
    bool hasVerticalCentreTo(const UIWidget& widget, const UIWidget& chain, const UIAnchorLayout& layout)
    {
        const UIAnchorGroupPtr group = layout.getAnchorGroup(const_cast<UIWidget&>(widget).selfPtr());
        if (!group)
            return false;
        for (const UIAnchorPtr& anchor : group->getAnchors()) {
            if (anchor->getAnchoredEdge() != Fw::AnchorVerticalCenter || anchor->getHookedEdge() != Fw::AnchorVerticalCenter)
                continue;
            const std::string& id = anchor->getHookedWidgetId();
            if (id == chain.getId())
                return true;
            if (id == "prev" && widget.getParent() && widget.getParent()->getChildBefore(const_cast<UIWidget&>(widget).selfPtr()).get() == &chain)
                return true;
        }
        return false;
    }

    bool hasTopAnchor(const UIWidget& widget, const UIAnchorLayout& layout)
    {
        const UIAnchorGroupPtr group = layout.getAnchorGroup(const_cast<UIWidget&>(widget).selfPtr());
        return group && anchorsTop(*group);
    }

    Line computeLine(const UIWidget& widget, const UIAnchorGroup& group, const UIAnchorLayout& layout)
    {
        Line line;
        const UIWidgetPtr parent = widget.getParent();
        if (!parent)
            return line;
        const UIWidgetPtr self = const_cast<UIWidget&>(widget).selfPtr();
        const UIWidgetPtr prev = parent->getChildBefore(self);
        const bool inlineBox = isInline(widget);

        const bool startsLine = inlineBox && (!prev || prev->getDisplay() == Css::DisplayBlock);
        if (startsLine)
            line.topMargin = widget.getDisplay() == Css::DisplayInlineBlock ? widget.getMarginTop() : 0;
        const bool centresLine = inlineBox && (parent->getTextAlign() == Fw::AlignCenter || parent->getJustifyItems() == 1) && (!prev || !isInline(*prev));
        int64_t centring = centresLine ? (int64_t{ widget.getPaddingLeft() } + widget.getPaddingRight()) / 2 : 0;

        // The child index finds the widget at once; a search is the fallback
        // for an index out of step (it is 16-bit).
        const auto& children = parent->getChildren();
        const int32_t index = widget.getChildIndex();
        auto at = index >= 1 && static_cast<size_t>(index) <= children.size() && children[static_cast<size_t>(index) - 1] == self
                      ? children.begin() + (index - 1)
                      : std::find(children.begin(), children.end(), self);
        if (at == children.end())
            return line;
        UILineSummary& summary = parent->flowCache().lines();
        UILineSummary::RunAfter after;
        const int64_t content = int64_t{ parent->getWidth() } - parent->getPaddingLeft() - parent->getPaddingRight();
        after.lineWidth = int64_t{ widget.getMarginLeft() } + widget.getWidth() + widget.getMarginRight();
        if ((startsLine || centresLine) && summary.runAfter(*parent, widget, content, after)) {
            if (centresLine)
                centring += after.centring;
            if (startsLine && after.topMargin != INT_MIN)
                line.topMargin = std::max(line.topMargin, after.topMargin);
        } else if (startsLine || centresLine) {
            int64_t lineWidth = after.lineWidth;
            for (auto it = at + 1; it != children.end(); ++it) {
                const UIWidget& sibling = **it;
                if (!sibling.isHtmlFlow() || isAbsolute(sibling) || !isInline(sibling))
                    break;
                const int64_t contribution = int64_t{ sibling.getPaddingLeft() } + sibling.getPaddingRight() + sibling.getMarginLeft() + sibling.getWidth();
                if (content > 0 && lineWidth + contribution > content)
                    break;
                lineWidth += contribution;
                if (centresLine)
                    centring += contribution;
                if (startsLine && sibling.getDisplay() == Css::DisplayInlineBlock)
                    line.topMargin = std::max(line.topMargin, sibling.getMarginTop());
            }
        }
        line.centringWidth = clampToInt(centring);

        if (inlineBox && anchorsTop(group) && !hasVerticalCentreTo(widget, widget, layout)) {
            int chainHeight = widget.getHeight();
            const UIWidget* chain = summary.chainHeight(*parent, widget, layout, chainHeight) ? nullptr : &widget;
            for (auto it = at + 1; chain && it != children.end(); ++it) {
                const UIWidget& sibling = **it;
                if (hasVerticalCentreTo(sibling, *chain, layout)) {
                    chainHeight = std::max(chainHeight, sibling.getHeight());
                    chain = &sibling;
                } else if (!isAbsolute(sibling) && sibling.getFloat() == 0 && sibling.isVisible())
                    break;
            }
            line.shift = std::max(0, (chainHeight - widget.getHeight()) / 2);
        }

        const auto display = widget.getDisplay();
        const auto parentDisplay = parent->getDisplay();
        line.autoCentre = (widget.isMarginLeftAuto() || widget.isMarginRightAuto()) && !isAbsolute(widget) && widget.getFloat() == 0 &&
                          (display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || display == Css::DisplayTable ||
                           display == Css::DisplayListItem) &&
                          (parentDisplay == Css::DisplayBlock || parentDisplay == Css::DisplayInlineBlock || parentDisplay == Css::DisplayTableCell ||
                           parentDisplay == Css::DisplayListItem);
        return line;
    }

    UIWidgetPtr containingBlock(const UIWidget& widget)
    {
        UIWidgetPtr top = widget.getParent();
        for (UIWidgetPtr ancestor = widget.getParent(); ancestor; ancestor = ancestor->getParent()) {
            if (isPositioned(*ancestor))
                return ancestor;
            if (ancestor->isOnHtml())
                top = ancestor;
        }
        return top;
    }

    bool usesContainingBlock(const UIWidget& widget, Fw::AnchorEdge anchoredEdge)
    {
        if (!isAbsolute(widget))
            return false;
        switch (anchoredEdge) {
            case Fw::AnchorTop: return offsetSet(widget, Css::EdgeTop);
            case Fw::AnchorLeft: return offsetSet(widget, Css::EdgeLeft);
            case Fw::AnchorRight: return offsetSet(widget, Css::EdgeRight);
            case Fw::AnchorBottom: return offsetSet(widget, Css::EdgeBottom);
            default: return false;
        }
    }

    // An absolute widget's offsets are already its margins (the document's
    // size task puts them there); only a relative one adds them here. The
    // containing block's padding is taken off for absolute widgets alone, as
    // their offsets count from the block's edge.
    int edgeMargin(const UIWidget& c, const UIWidget& h, bool hookedIsParent, Fw::AnchorEdge anchoredEdge, Fw::AnchorEdge hookedEdge, const Line& line)
    {
        const bool sibling = !hookedIsParent;
        const bool differ = anchoredEdge != hookedEdge;
        int64_t margin = 0;
        switch (anchoredEdge) {
            case Fw::AnchorLeft:
                margin = c.getMarginLeft();
                if (sibling && isInline(h))
                    margin += h.getMarginRight();
                if (isAbsolute(c) && offsetSet(c, Css::EdgeLeft))
                    margin -= h.getPaddingLeft();
                if (isRelative(c))
                    margin += offsetValue(c, Css::EdgeLeft);
                if (differ)
                    margin += 1;
                break;
            case Fw::AnchorRight:
                margin = c.getMarginRight();
                if (isAbsolute(c) && offsetSet(c, Css::EdgeRight))
                    margin -= h.getPaddingRight();
                if (isRelative(c) && !offsetSet(c, Css::EdgeLeft))
                    margin += offsetValue(c, Css::EdgeRight);
                break;
            case Fw::AnchorTop:
                margin = c.getMarginTop();
                if (sibling) {
                    if (isInLine(c))
                        margin = line.topMargin;
                    else if (c.getFloat() != 0)
                        margin -= h.getMarginTop();
                    else if (h.getDisplay() == Css::DisplayBlock)
                        margin = collapse(margin, h.getMarginBottom());
                    if (isRelative(h))
                        margin -= offsetValue(h, Css::EdgeTop);
                } else if (isInLine(c))
                    margin = line.topMargin;
                if (isInLine(c))
                    margin += int64_t{ lineHeight(c) } - lineHeight(h) + line.shift;
                if (isAbsolute(c) && offsetSet(c, Css::EdgeTop))
                    margin -= h.getPaddingTop();
                if (isRelative(c))
                    margin += offsetValue(c, Css::EdgeTop);
                if (differ)
                    margin += 1;
                break;
            case Fw::AnchorBottom:
                margin = c.getMarginBottom();
                if (sibling) {
                    if (c.getFloat() != 0)
                        margin -= h.getMarginBottom();
                    else if (c.getDisplay() == Css::DisplayInline && !isAbsolute(c))
                        margin = 0;
                    else if (h.getDisplay() == Css::DisplayBlock)
                        margin = collapse(margin, h.getMarginTop());
                    if (isRelative(h))
                        margin += offsetValue(h, Css::EdgeBottom);
                }
                if (isAbsolute(c) && offsetSet(c, Css::EdgeBottom))
                    margin -= h.getPaddingBottom();
                if (isRelative(c) && !offsetSet(c, Css::EdgeTop))
                    margin += offsetValue(c, Css::EdgeBottom);
                break;
            case Fw::AnchorHorizontalCenter:
                margin = line.centringWidth > 0 ? -(line.centringWidth / 2) : int64_t{ c.getMarginLeft() } - c.getMarginRight();
                break;
            case Fw::AnchorVerticalCenter: margin = int64_t{ c.getMarginTop() } - c.getMarginBottom(); break;
            case Fw::AnchorNone: break;
        }
        return clampToInt(margin);
    }

    int autoCentredLeft(const UIWidget& c, const UIWidget& parent, int width)
    {
        const Rect padding = parent.getPaddingRect();
        const int64_t ml = c.getMarginLeft();
        const int64_t mr = c.getMarginRight();
        const int64_t free = std::max<int64_t>(0, int64_t{ padding.right() } - padding.left() - width - ml - mr);
        int64_t offset = 0;
        if (c.isMarginLeftAuto() && c.isMarginRightAuto())
            offset = free / 2;
        else if (c.isMarginLeftAuto())
            offset = free;
        int64_t positioned = 0;
        if (isRelative(c))
            positioned = offsetSet(c, Css::EdgeLeft) ? offsetValue(c, Css::EdgeLeft) : -int64_t{ offsetValue(c, Css::EdgeRight) };
        return clampToInt(int64_t{ padding.left() } - parent.getVirtualOffset().x + offset + positioned + ml);
    }
}
