#include <framework/luafunctions/frameworkbindings.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platformwindow.h>

// g_window: the basics the start-up script needs to show itself.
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
}
