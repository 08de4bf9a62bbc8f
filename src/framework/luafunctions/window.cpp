#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/platform/platformwindow.h>

// g_window: showing, sizing and placing the window, the mouse cursor and the clipboard.
void luafunctions::registerWindow()
{
    using luabinder::make_callable_binding;

    g_lua.registerSingletonClass("g_window");
    const auto bindWindow = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_window", name, function); };
    bindWindow("show", make_callable_binding([] { g_window.show(); }));
    bindWindow("hide", make_callable_binding([] { g_window.hide(); }));
    bindWindow("maximize", make_callable_binding([] { g_window.maximize(); }));
    bindWindow("setTitle", make_callable_binding([](const std::string& title) { g_window.setTitle(title); }));
    bindWindow("getWidth", make_callable_binding([] { return g_window.getWidth(); }));
    bindWindow("getHeight", make_callable_binding([] { return g_window.getHeight(); }));
    bindWindow("isVisible", make_callable_binding([] { return g_window.isVisible(); }));
    bindWindow("resize", make_callable_binding([](int width, int height) { g_window.resize(Size(width, height)); }));
    bindWindow("move", make_callable_binding([](int x, int y) { g_window.move(Point(x, y)); }));
    bindWindow("showMouse", make_callable_binding([] { g_window.showMouse(); }));
    bindWindow("hideMouse", make_callable_binding([] { g_window.hideMouse(); }));
    bindWindow("setClipboardText", make_callable_binding([](const std::string& text) { g_window.setClipboardText(text); }));
    bindWindow("getClipboardText", make_callable_binding([] { return g_window.getClipboardText(); }));
}
