#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <framework/luaengine/luainterface.h>

// Every registration made through the functions below is also noted in a
// listing (table or class, Lua name, kind), which the tests compare with the
// catalogue of the scripting interface.
namespace luafunctions
{
    enum class BindingKind
    {
        Global,
        Singleton,
        Member,
        Static,
        Raw
    };

    struct BindingEntry
    {
        std::string table;
        std::string name;
        BindingKind kind;
    };

    std::string_view bindingKindName(BindingKind kind);

    const std::vector<BindingEntry>& bindingListing();
    void clearBindingListing();

    void bindGlobal(std::string_view name, const LuaCppFunction& function);
    void declareSingleton(std::string_view table);
    void bindSingleton(std::string_view table, std::string_view name, const LuaCppFunction& function);
    void declareClass(std::string_view className, std::string_view baseClass);
    void bindMember(std::string_view className, std::string_view name, const LuaCppFunction& function);
    void bindStatic(std::string_view className, std::string_view name, const LuaCppFunction& function);
    // A member that works on the Lua stack itself.
    void bindRaw(std::string_view className, std::string_view name, const LuaCppFunction& function);
}
