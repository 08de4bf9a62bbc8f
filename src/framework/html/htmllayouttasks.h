#pragma once

class UIWidget;

// The two tasks the HTML layout pass runs for a listed widget: the size task
// resolves its CSS width and height, the flow task places it among its
// siblings with anchors. This is the basic block flow: widths of block boxes
// fill the parent, fit-content heights wrap the children, boxes stack.
namespace htmllayout
{
    void runSizeTask(UIWidget& widget);
    void runFlowTask(UIWidget& widget);
}
