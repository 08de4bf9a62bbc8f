// The widget's rectangle, its size limits, margins and paddings, and its layout hooks.

#include "uiwidget.h"

#include <limits>

#include <framework/core/eventdispatcher.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "uianchorgroup.h"
#include "uianchorlayout.h"
#include "uievents.h"
#include "uiflowcache.h"
#include "uimanager.h"

Rect UIWidget::clampToLimits(const Rect& rect) const
{
    if (m_minSize == Size(-1, -1) && m_maxSize == Size(-1, -1))
        return rect;
    const auto clamp = [](int requested, int minimum, int maximum) {
        minimum = std::max(minimum, 0);
        if (maximum < 0)
            maximum = std::numeric_limits<int>::max();
        // A maximum below the minimum wins.
        return std::min(std::max(minimum, requested), maximum);
    };
    const int width = clamp(rect.width(), m_minSize.width(), m_maxSize.width());
    const int height = clamp(rect.height(), m_minSize.height(), m_maxSize.height());
    return Rect(rect.left(), rect.top(), width, height);
}

bool UIWidget::setRect(const Rect& requested)
{
    const Rect rect = clampToLimits(requested);
    trackCssLengths(rect);
    if (rect == m_rect)
        return false;

    const Rect oldRect = m_rect;
    m_rect = rect;
    lookChanged();
    flowInputChanged(false);
    invalidateSubtreeBounds();
    if (!isDestroyed()) {
        if (m_layout)
            m_layout->update();
        // The parent's layout learns which child moved, so that it can place
        // just what depends on it.
        if (m_parent && m_parent->m_layout)
            m_parent->m_layout->childRectChanged(selfPtr());
    }
    shiftFlexDescendants(oldRect);
    replaceAbsoluteDescendants(oldRect);

    if (!hasProp(PropUpdateGeometryScheduled)) {
        setProp(PropUpdateGeometryScheduled, true);
        g_dispatcher.deferEvent([self = selfPtr(), oldRect] { self->notifyGeometry(oldRect); });
    }
    return true;
}

void UIWidget::notifyGeometry(const Rect& oldRect)
{
    setProp(PropUpdateGeometryScheduled, false);
    if (m_rect != oldRect) {
        // A widget that moved away from a still pointer, or is still noted
        // as hovered, leaves the hover as one that moved under it takes it.
        const Point mouse = g_ui.getMousePosition();
        if (m_rect.contains(mouse) || oldRect.contains(mouse) || hasState(Fw::HoverState)) {
            g_ui.updateHoveredWidget();
            g_ui.updateHoveredText();
        }
        if (m_rect.width() != oldRect.width())
            uievents::notify(*this, "onWidthChange", m_rect.width(), oldRect.width());
        if (m_rect.height() != oldRect.height())
            uievents::notify(*this, "onHeightChange", m_rect.height(), oldRect.height());
        uievents::notify(*this, "onResize", oldRect, m_rect);
        onGeometryChange(oldRect, m_rect);
    } else if (hasProp(PropTextWrap) && m_rect.width() != m_textWrapWidth) {
        updateText();
    }
}

void UIWidget::bindRectToParent()
{
    if (isDestroyed() || !m_parent)
        return;
    const Rect bounds = m_parent->getPaddingRect();
    Rect rect = m_rect;
    if (!rect.isNull() && !bounds.isNull())
        rect.bind(bounds);
    setRect(rect);
}

void UIWidget::setMinWidth(int width)
{
    m_minSize.setWidth(width);
    applyLimits();
}

void UIWidget::setMaxWidth(int width)
{
    m_maxSize.setWidth(width);
    applyLimits();
}

void UIWidget::setMinHeight(int height)
{
    m_minSize.setHeight(height);
    applyLimits();
}

void UIWidget::setMaxHeight(int height)
{
    m_maxSize.setHeight(height);
    applyLimits();
}

void UIWidget::setMinSize(const Size& size)
{
    m_minSize = size;
    applyLimits();
}

void UIWidget::setMaxSize(const Size& size)
{
    m_maxSize = size;
    applyLimits();
}

void UIWidget::setMarginTop(int margin)
{
    m_margin.top = margin;
    flowInputChanged(false);
    m_autoMargin.top = 0;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginRight(int margin)
{
    m_margin.right = margin;
    flowInputChanged(false);
    m_autoMargin.right = 0;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginBottom(int margin)
{
    m_margin.bottom = margin;
    flowInputChanged(false);
    m_autoMargin.bottom = 0;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setMarginLeft(int margin)
{
    m_margin.left = margin;
    flowInputChanged(false);
    m_autoMargin.left = 0;
    updateLayoutsForMargins();
    requestParentFlexPass();
}

void UIWidget::setPaddingTop(int padding)
{
    lookChanged();
    m_padding.top = padding;
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setPaddingRight(int padding)
{
    lookChanged();
    m_padding.right = padding;
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setPaddingBottom(int padding)
{
    lookChanged();
    m_padding.bottom = padding;
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setPaddingLeft(int padding)
{
    lookChanged();
    m_padding.left = padding;
    flowInputChanged(false);
    updateLayout();
}

void UIWidget::setLayout(const UILayoutPtr& layout)
{
    if (!layout)
        throw stdext::exception("attempt to set a nil layout to a widget");

    const UILayoutPtr oldLayout = m_layout;
    if (oldLayout)
        oldLayout->disableUpdates();
    // The line summaries follow the anchors of the layout they were made with.
    if (m_flowCache)
        m_flowCache->childrenChangedFrom(0);
    layout->setParent(selfPtr());
    layout->disableUpdates();

    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& child : children) {
        if (oldLayout)
            oldLayout->removeWidget(child);
        layout->addWidget(child);
    }

    if (oldLayout) {
        oldLayout->enableUpdates();
        oldLayout->setParent(nullptr);
    }
    layout->enableUpdates();
    m_layout = layout;
}

void UIWidget::updateLayout()
{
    if (isDestroyed())
        return;
    if (m_layout)
        m_layout->update();
    if (m_parent && m_parent->m_layout)
        m_parent->m_layout->updateLater();
}

void UIWidget::updateLayoutsForMargins()
{
    if (isDestroyed())
        return;
    // The parent's layout may place just what the margins move; the rest of
    // the update is the one updateParentLayout makes.
    if (m_parent && m_parent->m_layout && !m_parent->isDestroyed() && m_parent->m_layout->childMarginsChanged(selfPtr())) {
        if (m_parent->m_parent && m_parent->m_parent->m_layout)
            m_parent->m_parent->m_layout->updateLater();
        return;
    }
    updateParentLayout();
}

void UIWidget::updateParentLayout()
{
    if (isDestroyed())
        return;
    if (m_parent)
        m_parent->updateLayout();
    else
        updateLayout();
}

void UIWidget::addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (isDestroyed())
        return;
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->addAnchor(selfPtr(), anchoredEdge, hookedWidgetId, hookedEdge);
    else
        g_logger.traceError("cannot add anchors to widget '{}': the parent doesn't use anchors layout", m_id);
}

void UIWidget::removeAnchor(Fw::AnchorEdge anchoredEdge) { addAnchor(anchoredEdge, "none", Fw::AnchorNone); }

void UIWidget::centerIn(const std::string& hookedWidgetId)
{
    addAnchor(Fw::AnchorHorizontalCenter, hookedWidgetId, Fw::AnchorHorizontalCenter);
    addAnchor(Fw::AnchorVerticalCenter, hookedWidgetId, Fw::AnchorVerticalCenter);
}

void UIWidget::fill(const std::string& hookedWidgetId)
{
    addAnchor(Fw::AnchorLeft, hookedWidgetId, Fw::AnchorLeft);
    addAnchor(Fw::AnchorRight, hookedWidgetId, Fw::AnchorRight);
    addAnchor(Fw::AnchorTop, hookedWidgetId, Fw::AnchorTop);
    addAnchor(Fw::AnchorBottom, hookedWidgetId, Fw::AnchorBottom);
}

void UIWidget::breakAnchors()
{
    if (isDestroyed())
        return;
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->removeAnchors(selfPtr());
}

void UIWidget::clearAnchors()
{
    if (isDestroyed())
        return;
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        if (const UIAnchorGroupPtr group = layout->getAnchorGroup(selfPtr())) {
            group->clear();
            flowInputChanged(false);
        }
}
