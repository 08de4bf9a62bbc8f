#pragma once

class UIWidget;

// The flow task of the document layout: places one widget among its siblings
// by replacing its anchors in the parent's anchor layout, from its display,
// float, clear and position and the siblings before it. The anchor layout
// then works out the coordinates.
namespace htmllayout
{
    void updateHtmlFlow(UIWidget& widget);
}
