// The normal-flow measurements a widget offers the markup layout: what its
// preceding siblings leave (floats, the inline line), whether it wraps, and
// the width its subtree asks for.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "uianchorlayout.h"
#include "uihtmlflow.h"
#include "uiwidget.h"

FloatContext UIWidget::getFloatContext(uint8_t side) const
{
    FloatContext context;
    if (m_positionType == Css::PositionAbsolute || !m_parent)
        return context;

    std::optional<int> lineTop;
    int64_t lineWidth = 0;
    int tallestHeight = 0;
    const auto& siblings = m_parent->getChildren();
    for (size_t index = 0; index < siblings.size(); ++index) {
        const UIWidgetPtr& child = siblings[index];
        if (child.get() == this)
            break;
        if (HtmlFlow::isOutOfFlow(*child))
            continue;
        const auto i = static_cast<int32_t>(index);
        const uint8_t childSide = HtmlFlow::physicalFloatSide(child->getFloat());
        if (childSide == 0) {
            context.lastNonFloat = child;
            context.lastNonFloatIndex = i;
        } else if (childSide == 1) {
            context.lastLeftFloat = child;
            context.lastLeftFloatIndex = i;
        } else if (childSide == 2) {
            context.lastRightFloat = child;
            context.lastRightFloatIndex = i;
        }
        if (childSide == side)
            context.lastFloatOnSide = child;
        if (childSide != 0)
            continue;

        if (HtmlFlow::isInlineLevel(child->getDisplay())) {
            const int top = child->getRect().top();
            if (lineTop && top > *lineTop) {
                lineWidth = 0;
                context.tallestOnLine = nullptr;
                tallestHeight = 0;
                lineTop = top;
            } else if (!lineTop)
                lineTop = top;
            lineWidth += HtmlFlow::outerWidth(*child);
            const int height = HtmlFlow::outerHeight(*child);
            if (!context.tallestOnLine || height > tallestHeight) {
                context.tallestOnLine = child;
                tallestHeight = height;
            }
        } else {
            lineWidth = 0;
            context.tallestOnLine = nullptr;
            tallestHeight = 0;
            lineTop.reset();
        }
    }
    context.lineWidth = static_cast<int32_t>(std::clamp<int64_t>(lineWidth, 0, INT32_MAX));
    context.hasLeftFloat = context.lastLeftFloat != nullptr;
    context.hasRightFloat = context.lastRightFloat != nullptr;
    return context;
}

bool UIWidget::hasInlineSiblings() const
{
    if (!m_parent || !HtmlFlow::isInlineLevel(m_display))
        return false;
    return std::ranges::any_of(m_parent->getChildren(), [this](const UIWidgetPtr& child) {
        return child.get() != this && HtmlFlow::isInFlowNonFloat(*child) && HtmlFlow::isInlineLevel(child->getDisplay());
    });
}

bool UIWidget::startsNewLine(UIWidgetPtr& previousLine) const
{
    previousLine = nullptr;
    if (!m_parent)
        return false;
    const int available = HtmlFlow::contentWidth(*m_parent);
    if (available <= 0)
        return false;

    int64_t lineWidth = 0;
    UIWidgetPtr tallest;
    int64_t tallestHeight = 0;
    UIWidgetPtr lineBefore;
    for (const auto& child : m_parent->getChildren()) {
        if (!HtmlFlow::isInFlowNonFloat(*child))
            continue;
        if (!HtmlFlow::isInlineLevel(child->getDisplay())) {
            lineWidth = 0;
            tallest = lineBefore = nullptr;
            tallestHeight = 0;
            if (child.get() == this)
                return false;
            continue;
        }
        const int64_t outer = int64_t{ child->getMarginLeft() } + std::max(child->getWidth(), 0) + child->getMarginRight();
        const int64_t height = int64_t{ child->getHeight() } + child->getMarginTop() + child->getMarginBottom();
        bool started = false;
        if (lineWidth > 0 && lineWidth + outer > available) {
            // The first box of a line never wraps, however wide it is.
            lineBefore = tallest;
            lineWidth = outer;
            tallest = child;
            tallestHeight = height;
            started = true;
        } else {
            lineWidth += outer;
            if (!tallest || height > tallestHeight) {
                tallest = child;
                tallestHeight = height;
            }
        }
        if (child.get() == this) {
            if (started && lineBefore) {
                previousLine = lineBefore;
                return true;
            }
            return false;
        }
    }
    return false;
}

bool UIWidget::anchorBelowFloat(const FloatContext& context, uint8_t clearSide)
{
    if (clearSide == 0)
        return false;
    UIWidgetPtr target;
    if (clearSide == 1)
        target = context.lastLeftFloat;
    else if (clearSide == 3)
        target = HtmlFlow::lowerOf(context.lastLeftFloat, context.lastRightFloat);
    else
        target = context.lastRightFloat;
    if (!target)
        return false;
    // Tied to the float itself: a document may give another sibling its id.
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout(); layout && !isDestroyed())
        layout->addAnchorTo(selfPtr(), Fw::AnchorTop, target, Fw::AnchorBottom);
    return true;
}

int UIWidget::intrinsicWidth(const UIWidgetPtr& widget, int depth)
{
    constexpr int MaxDepth = 32;
    if (!widget || depth > MaxDepth || !widget->isVisible())
        return 0;
    const int64_t margins = int64_t{ std::max(widget->getMarginLeft(), 0) } + std::max(widget->getMarginRight(), 0);
    const auto clamped = [](int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT32_MAX)); };
    if (widget->getCssWidth().unit == Css::UnitPx)
        return clamped(margins + std::max(widget->getCssWidth().amount, 0));
    int widest = 0;
    for (const auto& child : widget->getChildren())
        widest = std::max(widest, intrinsicWidth(child, depth + 1));
    if (widest <= 0)
        return 0;
    return clamped(int64_t{ widest } + widget->getPaddingLeft() + widget->getPaddingRight() + margins);
}
