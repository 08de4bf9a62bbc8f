#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_resources: the write directory.
void luafunctions::registerResources()
{
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_resources");
    g_lua.bindClassMemberFunction("g_resources", "setupUserWriteDir", make_singleton_binding(&ResourceManager::setupUserWriteDir, &g_resources));
    g_lua.bindClassMemberFunction("g_resources", "getWriteDir", make_singleton_binding(&ResourceManager::getWriteDir, &g_resources));
    g_lua.bindClassMemberFunction("g_resources", "getWorkDir", make_singleton_binding(&ResourceManager::getWorkDir, &g_resources));
}
