#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

// g_ui: the root and the input records, the style registry and the UI files.
void luafunctions::registerUiManager()
{
    using luabinder::make_callable_binding;

    g_lua.registerSingletonClass("g_ui");
    const auto bind = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_ui", name, function); };
    bind("getRootWidget", make_callable_binding([] { return g_ui.getRootWidget(); }));
    bind("getPressedWidget", make_callable_binding([] { return g_ui.getPressedWidget(); }));
    bind("getDraggingWidget", make_callable_binding([] { return g_ui.getDraggingWidget(); }));
    bind("isMouseGrabbed", make_callable_binding([] { return g_ui.isMouseGrabbed(); }));
    bind("isKeyboardGrabbed", make_callable_binding([] { return g_ui.isKeyboardGrabbed(); }));
    bind("setDebugBoxesDrawing", make_callable_binding([](bool enabled) { g_ui.setDebugBoxesDrawing(enabled); }));
    bind("isDrawingDebugBoxes", make_callable_binding([] { return g_ui.isDrawingDebugBoxes(); }));

    bind("importStyle", make_callable_binding([](const std::string& file, bool checkDeviceStyles) { return g_ui.importStyle(file, checkDeviceStyles); }));
    bind("getStyle", make_callable_binding([](const std::string& name) { return g_ui.getStyle(name); }));
    bind("getStyleName", make_callable_binding([](const std::string& name) { return g_ui.getStyleName(name); }));
    bind("getStyleClass", make_callable_binding([](const std::string& name) { return g_ui.getStyleClass(name); }));
    bind("clearStyles", make_callable_binding([] { g_ui.clearStyles(); }));

    bind("loadUI", make_callable_binding([](const std::string& file, const UIWidgetPtr& parent) { return g_ui.loadUI(file, parent); }));
    bind("displayUI", make_callable_binding([](const std::string& file) { return g_ui.displayUI(file); }));
    bind("loadUIFromString", make_callable_binding([](const std::string& text, const UIWidgetPtr& parent) { return g_ui.loadUIFromString(text, parent); }));
    bind("createWidget", make_callable_binding([](const std::string& style, const UIWidgetPtr& parent) { return g_ui.createWidget(style, parent); }));
    bind("createWidgetFromQVML", make_callable_binding([](const QVMLNodePtr& node, const UIWidgetPtr& parent) { return g_ui.createWidgetFromQVML(node, parent); }));
}
