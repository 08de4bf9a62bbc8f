#include "bindinglisting.h"

#include <utility>

namespace
{
    std::vector<luafunctions::BindingEntry>& listing()
    {
        static std::vector<luafunctions::BindingEntry> entries;
        return entries;
    }

    std::vector<luafunctions::DeclarationEntry>& declarations()
    {
        static std::vector<luafunctions::DeclarationEntry> entries;
        return entries;
    }

    void note(std::string_view table, std::string_view name, luafunctions::BindingKind kind, luafunctions::SignatureSource signature = nullptr)
    {
        listing().push_back({ std::string(table), std::string(name), kind, {}, signature });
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

const std::vector<luafunctions::BindingEntry>& luafunctions::bindingListing()
{
    for (BindingEntry& entry : listing()) {
        if (entry.source)
            entry.signature = std::exchange(entry.source, nullptr)();
    }
    return listing();
}

const std::vector<luafunctions::DeclarationEntry>& luafunctions::declarationListing() { return declarations(); }

void luafunctions::clearBindingListing()
{
    // Swapped out rather than cleared: the program drops its listing after
    // registering, and the storage goes with it.
    std::vector<BindingEntry>().swap(listing());
    std::vector<DeclarationEntry>().swap(declarations());
}

void luafunctions::bindGlobal(std::string_view name, LuaCppFunction function, SignatureSource signature)
{
    g_lua.bindGlobalFunction(name, std::move(function));
    note("_G", name, BindingKind::Global, signature);
}

void luafunctions::declareSingleton(std::string_view table)
{
    g_lua.registerSingletonClass(table);
    declarations().push_back({ std::string(table), {}, true });
}

void luafunctions::bindSingleton(std::string_view table, std::string_view name, LuaCppFunction function, SignatureSource signature)
{
    g_lua.bindClassMemberFunction(table, name, std::move(function));
    note(table, name, BindingKind::Singleton, signature);
}

void luafunctions::declareClass(std::string_view className, std::string_view baseClass)
{
    g_lua.registerClass(className, baseClass);
    declarations().push_back({ std::string(className), std::string(baseClass), false });
}

void luafunctions::bindMember(std::string_view className, std::string_view name, LuaCppFunction function, SignatureSource signature)
{
    g_lua.registerClassFunction(className, name, std::move(function));
    note(className, name, BindingKind::Member, signature);
}

void luafunctions::bindStatic(std::string_view className, std::string_view name, LuaCppFunction function, SignatureSource signature)
{
    g_lua.bindClassMemberFunction(className, name, std::move(function));
    note(className, name, BindingKind::Static, signature);
}

void luafunctions::bindRaw(std::string_view className, std::string_view name, LuaCppFunction function)
{
    g_lua.registerClassFunction(className, name, std::move(function));
    note(className, name, BindingKind::Raw);
}
