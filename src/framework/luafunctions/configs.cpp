#include <framework/core/configmanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_configs: the settings file and the other configuration files.
[[gnu::cold]] void luafunctions::registerConfigs()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_configs");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_configs", name, std::move(function)); };
    bind("getSettings", make_singleton_binding(&ConfigManager::getSettings, &g_configs));
    bind("get", make_singleton_binding(&ConfigManager::get, &g_configs));
    bind("loadSettings", make_singleton_binding(&ConfigManager::loadSettings, &g_configs));
    bind("load", make_singleton_binding(&ConfigManager::load, &g_configs));
    bind("unload", make_singleton_binding(&ConfigManager::unload, &g_configs));
    bind("create", make_singleton_binding(&ConfigManager::create, &g_configs));
    bind("saveSettings", make_singleton_binding(&ConfigManager::saveSettings, &g_configs));
}

// Config: one settings or configuration file of the markup language.
[[gnu::cold]] void luafunctions::registerConfig()
{
    using luabinder::make_member_binding;

    declareClass("Config", "LuaObject");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindMember("Config", name, std::move(function)); };
    bind("save", make_member_binding(&Config::save));
    bind("setValue", make_member_binding(&Config::setValue));
    bind("setList", make_member_binding(&Config::setList));
    bind("getValue", make_member_binding(&Config::getValue));
    bind("getList", make_member_binding(&Config::getList));
    bind("exists", make_member_binding(&Config::exists));
    bind("remove", make_member_binding(&Config::remove));
    bind("setNode", make_member_binding(&Config::setNode));
    bind("getNode", make_member_binding(&Config::getNode));
    bind("getNodeSize", make_member_binding(&Config::getNodeSize));
    bind("getOrCreateNode", make_member_binding(&Config::getOrCreateNode));
    bind("mergeNode", make_member_binding(&Config::mergeNode));
    bind("getFileName", make_member_binding(&Config::getFileName));
    bind("clear", make_member_binding(&Config::clear));
}
