// UI files and style declarations from text: whatever the text holds, loading
// it registers what is valid, builds what it can and reports the rest, without
// crashing, hanging or leaving widgets behind once they are destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        g_logger.setLevel(Fw::LogFatal);
        g_lua.init();
        luafunctions::registerUi();
        g_dispatcher.init();
        g_ui.init();
        return true;
    }();
    (void)ready;

    // "!" properties are Lua expressions that UI files may run; the input is
    // not a module, so its expressions stay plain text.
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
        if (c == '!')
            c = '?';

    const UIWidgetPtr root = g_ui.getRootWidget();
    if (const UIWidgetPtr widget = g_ui.loadUIFromString(text, root))
        widget->destroy();

    try {
        g_ui.importStylesFromDocument(QVMLDocument::parseText(text, "fuzz.qvui", g_ui.getGlobalVariables()));
    } catch (const std::exception&) {
    }

    // Whatever failed part-way stays attached; the next input starts clean.
    root->destroyChildren();
    g_dispatcher.poll();
    g_ui.clearStyles();
    if (root->getChildCount() != 0)
        std::abort();
    return 0;
}
