#include "uiwidget.h"

namespace
{
    // Edges count as inside on both rectangles; neither needs to be valid.
    bool overlaps(const Rect& own, const Rect& other)
    {
        return other.right() >= own.left() && other.left() <= own.right() && other.bottom() >= own.top() && other.top() <= own.bottom();
    }
}

void UIWidget::setConditionIf(bool condition)
{
    if (condition) {
        if (m_display == Css::DisplayNone)
            setDisplay(m_rememberedDisplay);
        return;
    }
    // Hiding an already hidden widget keeps the display the first hide remembered.
    if (m_display != Css::DisplayNone)
        m_rememberedDisplay = m_display;
    setDisplay(Css::DisplayNone);
}

bool UIWidget::intersects(const Rect& other) const { return overlaps(m_rect, other); }

bool UIWidget::intersectsMargin(const Rect& other) const { return overlaps(getMarginRect(), other); }

bool UIWidget::intersectsPadding(const Rect& other) const { return overlaps(getPaddingRect(), other); }

void UIWidget::setMargin(int margin)
{
    m_margin = { margin, margin, margin, margin };
    flowInputChanged(false);
    m_autoMargin = {};
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginHorizontal(int margin)
{
    m_margin.left = m_margin.right = margin;
    flowInputChanged(false);
    m_autoMargin.left = m_autoMargin.right = 0;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginVertical(int margin)
{
    m_margin.top = m_margin.bottom = margin;
    flowInputChanged(false);
    m_autoMargin.top = m_autoMargin.bottom = 0;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setPadding(int padding)
{
    lookChanged();
    m_padding = { padding, padding, padding, padding };
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setPaddingHorizontal(int padding)
{
    lookChanged();
    m_padding.left = m_padding.right = padding;
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setPaddingVertical(int padding)
{
    lookChanged();
    m_padding.top = m_padding.bottom = padding;
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setPixelOffset(Css::Edge edge, int offset)
{
    m_cssOffsets[edge].unit = Css::UnitPx;
    m_cssOffsets[edge].amount = offset;
    m_cssOffsets[edge].resolved = -1;
    scheduleHtmlTask(PropHtmlPlacementPending);
    updateLayout();
}

Point UIWidget::getCenter() const { return { (m_rect.left() + m_rect.right()) / 2, (m_rect.top() + m_rect.bottom()) / 2 }; }
