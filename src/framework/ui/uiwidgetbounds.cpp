// The hit-test bounds of a widget's subtree, computed lazily.

#include "uiwidget.h"

#include <vector>

const Rect& UIWidget::getSubtreeBounds() const
{
    if (m_subtreeBoundsValid)
        return m_subtreeBounds;
    // Children before their parent, entering only the stale ones; an explicit
    // stack keeps deep trees off the native stack.
    struct Frame
    {
        const UIWidget* widget;
        size_t next;
    };
    std::vector<Frame> stack{ { this, 0 } };
    while (!stack.empty()) {
        Frame& top = stack.back();
        const UIWidgetList& children = top.widget->m_children;
        if (top.next < children.size()) {
            const UIWidget* child = children[top.next++].get();
            if (!child->m_subtreeBoundsValid)
                stack.push_back({ child, 0 });
            continue;
        }
        const UIWidget& widget = *top.widget;
        Rect bounds = widget.m_rect;
        for (const UIWidgetPtr& child : children)
            bounds = bounds.united(child->m_subtreeBounds);
        widget.m_subtreeBounds = bounds;
        widget.m_subtreeBoundsValid = true;
        stack.pop_back();
    }
    return m_subtreeBounds;
}

void UIWidget::invalidateSubtreeBounds()
{
    for (UIWidget* widget = this; widget && widget->m_subtreeBoundsValid; widget = widget->m_parent.get())
        widget->m_subtreeBoundsValid = false;
}
