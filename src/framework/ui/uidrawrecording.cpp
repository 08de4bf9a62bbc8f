#include "uidrawrecording.h"

#include <framework/stdext/logger.h>

#include "uiwidget.h"

UIDrawRecording::Child UIDrawRecording::childOf(const UIWidget& widget)
{
    return Child{ &widget, widget.getRect(), widget.getOpacity(), static_cast<uint8_t>(widget.getDisplay()), widget.isExplicitlyVisible(),
                  widget.isOnHtml() };
}

bool UIDrawRecording::canReplay(const UIWidget& widget, const Rect& visibleRect, uint64_t frame)
{
    if (!m_kept || !m_segment.isValid() || visibleRect != m_visibleRect || m_generation != s_generation.load(std::memory_order_relaxed))
        return false;
    if (!isVerifying() || unchanged(widget, frame))
        return true;
    // Nothing marked the widget stale, yet it looks otherwise.
    s_missed.fetch_add(1, std::memory_order_relaxed);
    g_logger.warning("UIDrawRecording: widget '{}' changed its look without lookChanged; recorded again", widget.getId());
    return false;
}

bool UIDrawRecording::unchanged(const UIWidget& widget, uint64_t frame)
{
    if (frame != 0 && m_checkedFrame == frame)
        return m_checkedResult;
    m_checkedFrame = frame;
    m_checkedResult = false;
    if (!m_looked || m_generation != s_generation.load(std::memory_order_relaxed))
        return false;
    if (!widget.hasDrawLook(m_look))
        return false;
    const UIWidgetList& children = widget.getChildren();
    if (children.size() != m_children.size())
        return false;
    for (size_t i = 0; i < children.size(); ++i) {
        const UIWidget& child = *children[i];
        if (!(childOf(child) == m_children[i]))
            return false;
        Rect childVisible;
        if (!widget.childDrawRect(child, m_visibleRect, childVisible))
            continue;
        // The child's own copy need not be kept: this recording holds its drawing.
        UIDrawRecording* recording = child.drawRecording();
        if (child.isDrawStale() || !recording || childVisible != recording->m_visibleRect || !recording->unchanged(child, frame))
            return false;
    }
    m_checkedResult = true;
    return true;
}

void UIDrawRecording::remember(const UIWidget& widget, const Rect& visibleRect, bool looked, bool kept, uint64_t frame)
{
    ++m_records;
    m_recordedFrame = frame;
    m_looked = looked;
    m_kept = kept;
    m_visibleRect = visibleRect;
    m_generation = s_generation.load(std::memory_order_relaxed);
    // This frame's answer no longer holds: the widget was recorded anew.
    m_checkedFrame = 0;
    if (!looked) {
        m_children.clear();
        return;
    }
    widget.captureDrawLook(m_look);
    const UIWidgetList& children = widget.getChildren();
    m_children.clear();
    m_children.reserve(children.size());
    for (const UIWidgetPtr& child : children)
        m_children.push_back(childOf(*child));
}
