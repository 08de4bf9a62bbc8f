#pragma once

class UIWidget;

// The two tasks the HTML layout pass runs for a listed widget: the size task
// (htmllayoutsize.h) and the flow task (htmllayoutflow.h). Installing them
// also gives the flex and table passes the document's per-widget size pass
// and its elements' declared styles.
namespace htmllayout
{
    void runSizeTask(UIWidget& widget);
    void runFlowTask(UIWidget& widget);

    void installTasks();
    void uninstallTasks();
}
