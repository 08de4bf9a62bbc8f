#include <framework/http/http.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_http: requests, downloads and WebSockets; the scripts set its event fields.
[[gnu::cold]] void luafunctions::registerHttp()
{
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_http");
    g_lua.bindClassMemberFunction("g_http", "setUserAgent", make_singleton_binding(&Http::setUserAgent, &g_http));
    g_lua.bindClassMemberFunction("g_http", "setEnableTimeOutOnReadWrite", make_singleton_binding(&Http::setEnableTimeOutOnReadWrite, &g_http));
    g_lua.bindClassMemberFunction("g_http", "addCustomHeader", make_singleton_binding(&Http::addCustomHeader, &g_http));
    g_lua.bindClassMemberFunction("g_http", "get", make_singleton_binding(&Http::get, &g_http));
    g_lua.bindClassMemberFunction("g_http", "post", make_singleton_binding(&Http::post, &g_http));
    g_lua.bindClassMemberFunction("g_http", "download", make_singleton_binding(&Http::download, &g_http));
    g_lua.bindClassMemberFunction("g_http", "ws", make_singleton_binding(&Http::ws, &g_http));
    g_lua.bindClassMemberFunction("g_http", "wsSend", make_singleton_binding(&Http::wsSend, &g_http));
    g_lua.bindClassMemberFunction("g_http", "wsClose", make_singleton_binding(&Http::wsClose, &g_http));
    g_lua.bindClassMemberFunction("g_http", "cancel", make_singleton_binding(&Http::cancel, &g_http));
}
