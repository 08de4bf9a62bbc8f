// The drawing frame: each widget records its own look into the current draw
// pool, then its children, clipped and skipped by what can be seen.

#include "uiwidget.h"

#include <framework/core/color.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>

#include "uimanager.h"

namespace
{
    // The empty rectangle of the toolkit: (0, 0) to (-1, -1).
    constexpr Rect NothingVisible = Rect(0, 0, 0, 0);
}

void UIWidget::draw(const Rect& visibleRect, DrawPoolType type)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    const bool clips = isClipping();
    Rect savedClip;
    if (clips) {
        savedClip = pool->getClipRect();
        pool->setClipRect(visibleRect);
    }

    drawSelf(type);

    if (!m_children.empty()) {
        if (clips) {
            const Rect padding = getPaddingRect();
            pool->setClipRect(visibleRect.intersects(padding) ? visibleRect.intersection(padding) : NothingVisible);
        }
        drawChildren(visibleRect, type);
    }

    if (clips)
        pool->setClipRect(savedClip);
}

void UIWidget::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    drawBackground(m_rect);
    drawImage(m_rect);
    drawIcon(m_rect);
    drawText(m_rect);
    drawBorder(m_rect);
}

void UIWidget::drawBackground(const Rect&) {}

void UIWidget::drawBorder(const Rect&) {}

void UIWidget::drawChildren(const Rect& visibleRect, DrawPoolType type)
{
    // A copy: a subclass's drawing may change the list.
    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& child : children) {
        if (!child->isExplicitlyVisible() || !child->getRect().isValid())
            continue;
        // Content outside the visible rectangle is not drawn: the default overflow hides it.
        const Rect& rect = child->getRect();
        if (!rect.intersects(visibleRect))
            continue;
        child->draw(rect.intersection(visibleRect), type);
        if (g_ui.isDrawingDebugBoxes() && type == DrawPoolType::FOREGROUND)
            g_atlas.addBoundingRect(rect, child->hasState(Fw::FocusState) ? Color::yellow : Color::green);
    }
}
