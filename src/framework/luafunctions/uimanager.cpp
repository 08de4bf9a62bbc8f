#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

// g_ui: the style registry, the UI files, the root and the input records.
[[gnu::cold]] void luafunctions::registerUiManager()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_ui");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_ui", name, std::move(function)); };
    bind("clearStyles", make_singleton_binding(&UIManager::clearStyles, &g_ui));
    bind("importStyle", make_singleton_binding(&UIManager::importStyle, &g_ui));
    bind("getStyle", make_singleton_binding(&UIManager::getStyle, &g_ui));
    bind("getStyleName", make_singleton_binding(&UIManager::getStyleName, &g_ui));
    bind("getStyleClass", make_singleton_binding(&UIManager::getStyleClass, &g_ui));
    bind("loadUI", make_singleton_binding(&UIManager::loadUI, &g_ui));
    bind("loadUIFromString", make_singleton_binding(&UIManager::loadUIFromString, &g_ui));
    bind("displayUI", make_singleton_binding(&UIManager::displayUI, &g_ui));
    bind("createWidget", make_singleton_binding(&UIManager::createWidget, &g_ui));
    bind("createWidgetFromQVML", make_singleton_binding(&UIManager::createWidgetFromQVML, &g_ui));
    bind("getRootWidget", make_singleton_binding(&UIManager::getRootWidget, &g_ui));
    bind("getDraggingWidget", make_singleton_binding(&UIManager::getDraggingWidget, &g_ui));
    bind("getPressedWidget", make_singleton_binding(&UIManager::getPressedWidget, &g_ui));
    bind("setDebugBoxesDrawing", make_singleton_binding(&UIManager::setDebugBoxesDrawing, &g_ui));
    bind("isDrawingDebugBoxes", make_singleton_binding(&UIManager::isDrawingDebugBoxes, &g_ui));
    bind("isMouseGrabbed", make_singleton_binding(&UIManager::isMouseGrabbed, &g_ui));
    bind("isKeyboardGrabbed", make_singleton_binding(&UIManager::isKeyboardGrabbed, &g_ui));
    bind("getInputEventModifiers", make_singleton_binding(&UIManager::getInputEventModifiers, &g_ui));
}
