#include <framework/html/htmlmanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiwidget.h>

// g_html: the HTML documents shown as widgets. The operations of a widget of a
// document are UIWidget's (registerUiWidgetDocument).
[[gnu::cold]] void luafunctions::registerHtml()
{
    using luabinder::make_callable_binding;

    declareSingleton("g_html");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_html", name, std::move(function)); };
    bind("load", make_callable_binding([](const std::string& module, const std::string& path, const UIWidgetPtr& parent) {
             return g_html.load(module, path, parent);
         }));
    bind("destroy", make_callable_binding([](uint32_t id) { g_html.destroy(id); }));
    bind("addGlobalStyle", make_callable_binding([](const std::string& path) { g_html.addGlobalStyle(path); }));
    bind("getRootWidget", make_callable_binding([](uint32_t id) { return g_html.getRootWidget(id); }));
    bind("createWidgetFromHTML", make_callable_binding([](const std::string& html, const UIWidgetPtr& parent, uint32_t id) {
             return g_html.createWidgetFromHTML(html, parent, id);
         }));

    // Beyond the catalogue: lets scripts wait for the next layout pass.
    bind("getLayoutGeneration", make_callable_binding([] { return g_htmlLayout.getGeneration(); }));
}
