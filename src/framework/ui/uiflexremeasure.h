#pragma once

#include "uideclarations.h"

// The widgets whose automatic sizes a flex pass must work out again, batched
// per nesting depth so that a subtree is invalidated once per flush.
namespace FlexRemeasure
{
    constexpr int MaxDepth = 32;

    // The nesting depth of flex passes on this thread, 0 outside any.
    int depth();
    void enter();
    void leave();

    // Records the widget at the current depth unless it is destroyed, already
    // recorded, or below a recorded ancestor.
    void mark(const UIWidgetPtr& widget);
    // Invalidates the automatic sizes under every widget recorded at the
    // current depth and forgets them.
    void flush();
    // Marks the auto, fit-content and percent lengths of the widget's visible
    // descendants for recomputation; walks the subtree without recursion.
    void invalidateAutoSizes(const UIWidgetPtr& widget);
}
