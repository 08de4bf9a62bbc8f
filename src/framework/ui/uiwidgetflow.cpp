// The normal-flow measurements a widget offers the markup layout: what its
// preceding siblings leave (floats, the inline line), whether it wraps, and
// the width its subtree asks for.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "uianchorlayout.h"
#include "uiflowcache.h"
#include "uihtmlflow.h"
#include "uiwidget.h"

UIFlowCache& UIWidget::flowCache() const
{
    if (!m_flowCache)
        m_flowCache = std::make_unique<UIFlowCache>();
    return *m_flowCache;
}

void UIWidget::flowInputChanged(bool kind)
{
    if (m_parent && m_parent->m_flowCache)
        m_parent->m_flowCache->childChanged(*m_parent, *this, kind);
}

void UIWidget::setHtmlFlow(bool flow)
{
    m_htmlFlow = flow;
    flowInputChanged(true);
}

// The walks over the preceding siblings are the parent's, summarised once for
// all its children: a pass placing every child in order stays linear.
FloatContext UIWidget::getFloatContext(uint8_t side) const
{
    if (m_positionType == Css::PositionAbsolute || !m_parent)
        return {};
    return m_parent->flowCache().floatContext(*m_parent, *this, side);
}

bool UIWidget::hasInlineSiblings() const
{
    if (!m_parent || !HtmlFlow::isInlineLevel(m_display))
        return false;
    int32_t others = m_parent->flowCache().inlineBoxCount(*m_parent);
    if (HtmlFlow::isInFlowNonFloat(*this))
        --others;
    return others > 0;
}

bool UIWidget::startsNewLine(UIWidgetPtr& previousLine) const
{
    previousLine = nullptr;
    if (!m_parent)
        return false;
    const int available = HtmlFlow::contentWidth(*m_parent);
    if (available <= 0)
        return false;
    return m_parent->flowCache().startsNewLine(*m_parent, *this, available, previousLine);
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
