#include "htmllayouttasks.h"

#include <algorithm>

#include <framework/ui/uiwidget.h>

namespace
{
    bool takesPartInFlow(const UIWidget& widget)
    {
        return widget.isHtmlFlow() && widget.getDisplay() != Css::DisplayNone && widget.getPositionType() != Css::PositionAbsolute && !widget.isDestroyed();
    }

    UIWidgetPtr previousInFlow(const UIWidget& widget)
    {
        const UIWidgetPtr parent = widget.getParent();
        if (!parent)
            return nullptr;
        UIWidgetPtr previous;
        for (const UIWidgetPtr& sibling : parent->getChildren()) {
            if (sibling.get() == &widget)
                return previous;
            if (takesPartInFlow(*sibling))
                previous = sibling;
        }
        return nullptr;
    }

    // A length no style gave: still the new widget's 0 pixels, never resolved.
    bool isUnset(const Css::SizeSpec& spec) { return spec.unit == Css::UnitPx && spec.amount == 0 && spec.resolved < 0; }

    bool isBlockLevel(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || display == Css::DisplayListItem;
    }

    int contentHeight(const UIWidget& widget)
    {
        int bottom = widget.getPaddingRect().top() - 1;
        for (const UIWidgetPtr& child : widget.getChildren())
            if (takesPartInFlow(*child))
                bottom = std::max(bottom, child->getMarginRect().bottom());
        return std::max(0, bottom - widget.getPaddingRect().top() + 1) + widget.getPaddingTop() + widget.getPaddingBottom();
    }
}

void htmllayout::runSizeTask(UIWidget& widget)
{
    const UIWidgetPtr parent = widget.getParent();
    const Css::SizeSpec& width = widget.getCssWidth();
    if (width.pending && parent) {
        if (width.unit == Css::UnitAuto) {
            const int fill = parent->getPaddingRect().width() - widget.getMarginLeft() - widget.getMarginRight();
            widget.resize(std::max(0, fill), widget.getHeight());
        } else if (width.unit == Css::UnitPercent) {
            widget.resize(std::max(0, parent->getPaddingRect().width() * width.amount / 100), widget.getHeight());
        }
    }
    const Css::SizeSpec& height = widget.getCssHeight();
    if (height.pending) {
        if (height.unit == Css::UnitFitContent)
            widget.resize(widget.getWidth(), contentHeight(widget));
        else if (height.unit == Css::UnitPercent && parent)
            widget.resize(widget.getWidth(), std::max(0, parent->getPaddingRect().height() * height.amount / 100));
    }
}

void htmllayout::runFlowTask(UIWidget& widget)
{
    if (!takesPartInFlow(widget) || !widget.hasAnchoredLayout())
        return;
    const UIWidgetPtr parent = widget.getParent();
    if (parent && isBlockLevel(widget.getDisplay()) && isUnset(widget.getCssWidth()))
        widget.resize(std::max(0, parent->getPaddingRect().width() - widget.getMarginLeft() - widget.getMarginRight()), std::max(widget.getHeight(), 0));
    if (isUnset(widget.getCssHeight()) && !widget.getChildren().empty())
        widget.resize(std::max(widget.getWidth(), 0), contentHeight(widget));
    widget.clearAnchors();
    widget.addAnchor(Fw::AnchorLeft, "parent", Fw::AnchorLeft);
    if (previousInFlow(widget))
        widget.addAnchor(Fw::AnchorTop, "prev", Fw::AnchorBottom);
    else
        widget.addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
}
