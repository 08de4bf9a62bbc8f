#include "bindinglisting.h"

namespace
{
    std::vector<luafunctions::BindingEntry>& listing()
    {
        static std::vector<luafunctions::BindingEntry> entries;
        return entries;
    }

    void note(std::string_view table, std::string_view name, luafunctions::BindingKind kind)
    {
        listing().push_back({ std::string(table), std::string(name), kind });
    }
}

std::string_view luafunctions::bindingKindName(BindingKind kind)
{
    switch (kind) {
        case BindingKind::Global: return "global";
        case BindingKind::Singleton: return "singleton";
        case BindingKind::Member: return "member";
        case BindingKind::Static: return "static";
        case BindingKind::Raw: return "raw";
    }
    return "unknown";
}

const std::vector<luafunctions::BindingEntry>& luafunctions::bindingListing() { return listing(); }

void luafunctions::clearBindingListing() { listing().clear(); }

void luafunctions::bindGlobal(std::string_view name, const LuaCppFunction& function)
{
    g_lua.bindGlobalFunction(name, function);
    note("_G", name, BindingKind::Global);
}

void luafunctions::declareSingleton(std::string_view table) { g_lua.registerSingletonClass(table); }

void luafunctions::bindSingleton(std::string_view table, std::string_view name, const LuaCppFunction& function)
{
    g_lua.bindClassMemberFunction(table, name, function);
    note(table, name, BindingKind::Singleton);
}

void luafunctions::declareClass(std::string_view className, std::string_view baseClass) { g_lua.registerClass(className, baseClass); }

void luafunctions::bindMember(std::string_view className, std::string_view name, const LuaCppFunction& function)
{
    g_lua.registerClassFunction(className, name, function);
    note(className, name, BindingKind::Member);
}

void luafunctions::bindStatic(std::string_view className, std::string_view name, const LuaCppFunction& function)
{
    g_lua.bindClassMemberFunction(className, name, function);
    note(className, name, BindingKind::Static);
}

void luafunctions::bindRaw(std::string_view className, std::string_view name, const LuaCppFunction& function)
{
    g_lua.registerClassFunction(className, name, function);
    note(className, name, BindingKind::Raw);
}
