// UI files and style declarations from text: whatever the text holds, loading
// it registers what is valid, builds what it can and reports the rest, without
// crashing, hanging or leaving widgets behind once they are destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <sanitizer/lsan_interface.h>

#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

// Set up before the first input. The bindings live as long as the Lua state,
// referenced only from the Lua heap, which the leak checker does not scan: its
// check after each input would report them, so they are made outside it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    __lsan_disable();
    g_lua.init();
    luafunctions::registerUiManager();
    luafunctions::registerUiClasses();
    g_dispatcher.init();
    g_ui.init();
    __lsan_enable();
    std::atexit([] {
        g_ui.terminate();
        g_lua.terminate();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{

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
