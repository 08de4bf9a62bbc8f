#include <framework/html/htmlmanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiwidget.h>

// g_html, and the operations of widgets that belong to an HTML document.
void luafunctions::registerHtml()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    g_lua.registerSingletonClass("g_html");
    const auto bind = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_html", name, function); };
    bind("load", make_callable_binding([](const std::string& module, const std::string& path, const UIWidgetPtr& parent) {
             return g_html.load(module, path, parent);
         }));
    bind("createWidgetFromHTML", make_callable_binding([](const std::string& html, const UIWidgetPtr& parent, uint32_t id) {
             return g_html.createWidgetFromHTML(html, parent, id);
         }));
    bind("destroy", make_callable_binding([](uint32_t id) { g_html.destroy(id); }));
    bind("addGlobalStyle", make_callable_binding([](const std::string& path) { g_html.addGlobalStyle(path); }));
    bind("getRootWidget", make_callable_binding([](uint32_t id) { return g_html.getRootWidget(id); }));
    bind("getLayoutGeneration", make_callable_binding([] { return g_htmlLayout.getGeneration(); }));

    const auto method = [](std::string_view name, const LuaCppFunction& function) { g_lua.registerClassMethod<UIWidget>(name, function); };
    method("isOnHtml", make_member_binding(&UIWidget::isOnHtml));
    method("getHtmlId", make_member_binding(&UIWidget::getHtmlId));
    method("getHtmlDocumentId", make_member_binding(&UIWidget::getHtmlDocumentId));
    method("insert", make_member_binding(&UIWidget::insert));
    method("append", make_member_binding(&UIWidget::append));
    method("prepend", make_member_binding(&UIWidget::prepend));
    method("html", make_member_binding(&UIWidget::html));
    method("remove", make_member_binding(&UIWidget::remove));
    method("querySelector", make_member_binding(&UIWidget::querySelector));
    method("querySelectorAll", make_member_binding(&UIWidget::querySelectorAll));
    method("setPlacement", make_member_binding(&UIWidget::setPlacement));
    method("getPlacement", make_member_binding(&UIWidget::getPlacement));
    method("setOverflow", make_member_binding(&UIWidget::setOverflow));
    method("getOverflow", make_member_binding(&UIWidget::getOverflow));
    method("getDisplay", make_member_binding(&UIWidget::getDisplay));
}
