#pragma once

#include <framework/core/eventdispatcher.h>

#include "uiwidget.h"

namespace uifitchildren
{
    // The layouts' fit-children resize runs one dispatcher step later, so it
    // never re-enters the pass that asked for it.
    inline void resizeLater(const UIWidgetPtr& parent, int width, int height)
    {
        g_dispatcher.deferEvent([parent, width, height] { parent->setRect(Rect(parent->getPosition(), Size(width, height))); });
    }
}
