// HTML documents with their style sheets into widgets: whatever the text
// holds, loading it builds and styles what it can, the layout pass settles,
// and destroying the document leaves no widget and no node behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <sanitizer/lsan_interface.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/html/htmlmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

// Set up before the first input; the bindings live in the Lua heap, which the
// leak checker does not scan, so they are made outside its view.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    // Linked sheets and documents are looked up in the file system.
    g_resources.init(nullptr);
    __lsan_disable();
    g_lua.init();
    luafunctions::registerUi();
    g_dispatcher.init();
    g_ui.init();
    g_ui.importStylesFromDocument(QVMLDocument::parseText("UIHTML < UIWidget\ncard < UIWidget\nVerticalScrollBar < UIWidget\n", "fuzz.qvui", g_ui.getGlobalVariables()));
    g_html.init();
    __lsan_enable();
    std::atexit([] {
        g_html.terminate();
        g_ui.terminate();
        g_lua.terminate();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UIWidgetPtr root = g_ui.getRootWidget();
    const uint32_t id = g_html.loadText("fuzz", text, root);
    // The layout pass and anything it queues, a bounded number of turns.
    for (int turn = 0; turn < 4 && g_htmlLayout.isPassScheduled(); ++turn)
        g_dispatcher.poll();
    if (const UIWidgetPtr widget = g_html.getRootWidget(id))
        widget->append("<div class=x>added</div>");
    g_html.destroy(id);
    g_dispatcher.poll();
    if (root->getChildCount() != 0 || g_html.getDocumentCount() != 0)
        std::abort();
    return 0;
}
