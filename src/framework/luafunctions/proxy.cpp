#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/net/proxymanager.h>

// g_proxy: the relay proxies of the game connection.
void luafunctions::registerProxy()
{
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_proxy");
    g_lua.bindClassMemberFunction("g_proxy", "setMaxActiveProxies", make_singleton_binding(&ProxyManager::setMaxActiveProxies, &g_proxy));
}
