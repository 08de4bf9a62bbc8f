#include <framework/app/modulemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_modules: discovery, loading and reloading of the modules.
[[gnu::cold]] void luafunctions::registerModules()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_modules");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_modules", name, std::move(function)); };
    bind("discoverModules", make_singleton_binding(&ModuleManager::discoverModules, &g_modules));
    bind("autoLoadModules", make_singleton_binding(&ModuleManager::autoLoadModules, &g_modules));
    bind("discoverModule", make_singleton_binding(&ModuleManager::discoverModule, &g_modules));
    bind("ensureModuleLoaded", make_singleton_binding(&ModuleManager::ensureModuleLoaded, &g_modules));
    bind("unloadModules", make_singleton_binding(&ModuleManager::unloadModules, &g_modules));
    bind("reloadModules", make_singleton_binding(&ModuleManager::reloadModules, &g_modules));
    bind("getModule", make_singleton_binding(&ModuleManager::getModule, &g_modules));
    bind("getModules", make_singleton_binding(&ModuleManager::getModules, &g_modules));
    bind("getCurrentModule", make_singleton_binding(&ModuleManager::getCurrentModule, &g_modules));
    bind("enableAutoReload", make_singleton_binding(&ModuleManager::enableAutoReload, &g_modules));
    bind("isAutoReloadEnabled", make_singleton_binding(&ModuleManager::isAutoReloadEnabled, &g_modules));
}

// Module: one Lua module of the data directory.
[[gnu::cold]] void luafunctions::registerModule()
{
    using luabinder::bind_mem_fun;
    using luabinder::make_member_binding;

    declareClass("Module", "LuaObject");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindMember("Module", name, std::move(function)); };
    bind("load", make_member_binding(&Module::load));
    bind("unload", make_member_binding(&Module::unload));
    bind("reload", make_member_binding(&Module::reload));
    bind("canReload", make_member_binding(&Module::canReload));
    bind("canUnload", make_member_binding(&Module::canUnload));
    bind("isLoaded", make_member_binding(&Module::isLoaded));
    bind("isReloadble", make_member_binding(&Module::isReloadble));
    bind("isSandboxed", make_member_binding(&Module::isSandboxed));
    bind("getDescription", make_member_binding(&Module::getDescription));
    bind("getName", make_member_binding(&Module::getName));
    bind("getAuthor", make_member_binding(&Module::getAuthor));
    bind("getWebsite", make_member_binding(&Module::getWebsite));
    bind("getVersion", make_member_binding(&Module::getVersion));
    bindRaw("Module", "getSandbox", bind_mem_fun(&Module::getSandbox));
    bind("isAutoLoad", make_member_binding(&Module::isAutoLoad));
    bind("getAutoLoadPriority", make_member_binding(&Module::getAutoLoadPriority));
}
