// The drawing frame: each widget records its own look into the current draw
// pool, then its children, clipped and skipped by what can be seen.

#include "uiwidget.h"

#include <atomic>

#include <framework/core/color.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/texture.h>

#include "uichildrendrawing.h"
#include "uidraworderscope.h"
#include "uidrawrecording.h"
#include "uimanager.h"

namespace
{
    // The empty rectangle of the toolkit: (0, 0) to (-1, -1).
    constexpr Rect NothingVisible = Rect(0, 0, 0, 0);
    // Below this a widget or a background cannot be seen.
    constexpr float MinimumVisibleAlpha = 0.003f;
    constexpr float RadiansPerDegree = 0.017453293f;

    // Widgets recorded so far: lookChanged's walk knows by it whether a
    // widget marked stale may have fresh ancestors.
    std::atomic<uint64_t> widgetRecordings{ 0 };
}

void UIWidget::draw(const Rect& visibleRect, DrawPoolType type)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    // Only the interface's own pool keeps recordings; debug boxes follow the focus.
    if (type != DrawPoolType::FOREGROUND || pool->getType() != DrawPoolType::FOREGROUND || !UIDrawRecording::isEnabled() ||
        g_ui.isDrawingDebugBoxes()) {
        drawSubtree(visibleRect, type);
        return;
    }
    if (!m_drawStale && m_drawRecording && m_drawRecording->canReplay(*this, visibleRect, pool->getRecordingSerial()) &&
        pool->replaySegment(m_drawRecording->segment()))
        return;
    if (!m_drawRecording)
        m_drawRecording = std::make_unique<UIDrawRecording>();
    // Known not to be kept, the widget records straight into its parent's lists.
    const bool keeping = keepsRecording(*pool);
    pool->beginSegment(keeping);
    drawSubtree(visibleRect, type);
    // Asked again: the drawing may have changed what the widget shows.
    const bool replayable = replaysRecording();
    const bool keep = keeping && keepsRecording(*pool);
    const bool kept = pool->endSegment(keep ? &m_drawRecording->segment() : nullptr, replayable);
    if (!kept)
        m_drawRecording->segment().clear();
    // The look is compared only before a replay of this recording or of a
    // kept one around it: a widget recorded frame after frame inside
    // ancestors that are too takes none.
    const bool looked = replayable && (kept || pool->keepsOpenSegment());
    m_drawRecording->remember(*this, visibleRect, looked, kept, pool->getRecordingSerial());
    m_drawStale = false;
    widgetRecordings.fetch_add(1, std::memory_order_relaxed);
}

bool UIWidget::replaysRecording() const
{
    const bool animated = (m_imageTexture && m_imageTexture->isAnimatedTexture()) || (m_iconTexture && m_iconTexture->isAnimatedTexture());
    return replaysDrawing() && !animated && !m_shader;
}

bool UIWidget::keepsRecording(const DrawPool& pool) const
{
    // A widget that changes frame after frame (the ancestors of an animated
    // one) is not copied aside each time: it is kept again once a frame
    // finds it unchanged.
    return replaysRecording() && !(m_drawStale && m_drawRecording->recordedIn(pool.getPreviousRecordingSerial()));
}

void UIWidget::lookChanged()
{
    // The whole way up: an ancestor may have been recorded while this one
    // was stale and hidden, and so be fresh above a stale widget. Only a
    // widget marked here with no recording made since has its ancestors
    // marked still (a new parent is marked when it takes a child), so the
    // walk stops there: changes deep in a tree between two frames cost the
    // tree's size, not its size times its depth.
    const uint64_t recordings = widgetRecordings.load(std::memory_order_relaxed);
    for (UIWidget* widget = this; widget; widget = widget->m_parent.get()) {
        if (widget->m_drawStale && widget->m_staleMarkRecordings == recordings)
            return;
        widget->m_drawStale = true;
        widget->m_staleMarkRecordings = recordings;
    }
}

void UIWidget::drawSubtree(const Rect& visibleRect, DrawPoolType type)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    const bool clips = isClipping();
    Rect savedClip;
    if (clips) {
        savedClip = pool->getClipRect();
        pool->setClipRect(visibleRect);
    }

    // A full transform stack refuses the push: then there is nothing of ours to pop.
    bool rotated = false;
    if (m_rotation != 0.0f) {
        const size_t depth = pool->getTransformDepth();
        pool->pushTransformMatrix();
        rotated = pool->getTransformDepth() > depth;
        if (rotated)
            pool->rotate((m_rect.left() + m_rect.right()) / 2, (m_rect.top() + m_rect.bottom()) / 2, m_rotation * RadiansPerDegree);
    }

    drawSelf(type);

    if (!m_children.empty()) {
        if (clips) {
            const Rect padding = getPaddingRect();
            pool->setClipRect(visibleRect.intersects(padding) ? visibleRect.intersection(padding) : NothingVisible);
        }
        drawChildren(visibleRect, type);
    }

    if (rotated)
        pool->popTransformMatrix();
    if (clips)
        pool->setClipRect(savedClip);
}

void UIWidget::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    // The shader stays on for every layer the widget records.
    const bool shaded = m_shader != nullptr;
    if (shaded)
        pool->setShaderProgram(m_shader);
    if (m_backgroundColor.a() > MinimumVisibleAlpha)
        drawBackground(m_rect);
    drawImage(m_rect);
    drawIcon(m_rect);
    drawText(m_rect);
    drawBorder(m_rect);
    if (shaded)
        pool->setShaderProgram(PainterShaderProgramPtr());
}

void UIWidget::drawBackground(const Rect& screenCoords)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool || m_backgroundColor.a() <= 0.0f)
        return;
    // The background rectangle is relative to the widget; without a size of
    // its own it is the widget's rectangle moved by its offset.
    const Rect& offset = m_backgroundRect;
    Rect drawn = screenCoords;
    drawn.setLeft(screenCoords.left() + offset.left());
    drawn.setTop(screenCoords.top() + offset.top());
    if (offset.isValid()) {
        drawn.setRight(screenCoords.left() + offset.right());
        drawn.setBottom(screenCoords.top() + offset.bottom());
    } else {
        drawn.setRight(screenCoords.right() + offset.left());
        drawn.setBottom(screenCoords.bottom() + offset.top());
    }
    const UIDrawOrderScope order(*pool, getBackgroundDrawOrder());
    g_atlas.addFilledRect(drawn, m_backgroundColor);
}

void UIWidget::drawBorder(const Rect& screenCoords)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    const Rect& r = screenCoords;
    const UIDrawOrderScope order(*pool, getBorderDrawOrder());
    // Top and bottom first, so the side strips cover the corners.
    if (const int w = m_borderWidth.top; w > 0)
        g_atlas.addFilledRect(Rect::fromEdges(r.left(), r.top(), r.right(), r.top() + w - 1), m_borderColors[0]);
    if (const int w = m_borderWidth.right; w > 0)
        g_atlas.addFilledRect(Rect::fromEdges(r.right() - w + 1, r.top(), r.right(), r.bottom()), m_borderColors[1]);
    if (const int w = m_borderWidth.bottom; w > 0)
        g_atlas.addFilledRect(Rect::fromEdges(r.left(), r.bottom() - w + 1, r.right(), r.bottom()), m_borderColors[2]);
    if (const int w = m_borderWidth.left; w > 0)
        g_atlas.addFilledRect(Rect::fromEdges(r.left(), r.top(), r.left() + w - 1, r.bottom()), m_borderColors[3]);
}

bool UIWidget::childDrawRect(const UIWidget& child, const Rect& visibleRect, Rect& childVisible) const
{
    const Rect& rect = child.getRect();
    if (!child.isExplicitlyVisible() || child.getOpacity() <= MinimumVisibleAlpha || child.getDisplay() == Css::DisplayNone)
        return false;
    if (!rect.isValid() && !child.isOnHtml())
        return false;
    if (rect.intersects(visibleRect))
        childVisible = rect.intersection(visibleRect);
    else if (m_overflow == Css::OverflowVisible)
        childVisible = visibleRect;
    else
        return false;
    return true;
}

void UIWidget::drawChildren(const Rect& visibleRect, DrawPoolType type)
{
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    // A subclass's drawing may change the list: see UIChildrenDrawing.
    const UIChildrenDrawing children(m_children, m_childrenDrawing);
    for (size_t i = 0; i < children.size(); ++i) {
        UIWidget& child = children[i];
        Rect childVisible;
        if (!childDrawRect(child, visibleRect, childVisible))
            continue;

        // The smallest opacity on the path wins, not the product.
        const float savedOpacity = pool->getOpacity();
        if (child.getOpacity() < savedOpacity)
            pool->setOpacity(child.getOpacity());

        child.draw(childVisible, type);

        if (g_ui.isDrawingDebugBoxes() && type == DrawPoolType::FOREGROUND)
            g_atlas.addBoundingRect(child.getRect(), child.hasState(Fw::FocusState) ? Color::yellow : Color::green);

        // Most children, copied in, leave the opacity as they found it.
        if (pool->getOpacity() != savedOpacity)
            pool->setOpacity(savedOpacity);
    }
}
