#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/net/proxymanager.h>

// g_proxy: the relay proxies of the game connection.
[[gnu::cold]] void luafunctions::registerProxy()
{
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_proxy");
    const auto bindProxy = [](std::string_view name, LuaCppFunction function) { g_lua.bindClassMemberFunction("g_proxy", name, std::move(function)); };
    bindProxy("addProxy", make_singleton_binding(&ProxyManager::addProxy, &g_proxy));
    bindProxy("removeProxy", make_singleton_binding(&ProxyManager::removeProxy, &g_proxy));
    bindProxy("clear", make_singleton_binding(&ProxyManager::clear, &g_proxy));
    bindProxy("setMaxActiveProxies", make_singleton_binding(&ProxyManager::setMaxActiveProxies, &g_proxy));
    bindProxy("getProxies", make_singleton_binding(&ProxyManager::getProxies, &g_proxy));
    bindProxy("getProxiesDebugInfo", make_singleton_binding(&ProxyManager::getProxiesDebugInfo, &g_proxy));
    bindProxy("getPing", make_singleton_binding(&ProxyManager::getPing, &g_proxy));
}
