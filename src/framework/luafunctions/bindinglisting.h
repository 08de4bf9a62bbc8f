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

    // The native side of a binding, as far as the typed registrations below
    // know it: the closure template, the result and the parameters (decayed,
    // comma-separated, "-" for none) and whether the member is const. The
    // untyped registrations leave it empty.
    struct BindingSignature
    {
        std::string closure;
        std::string result;
        std::string parameters;
        bool isConst{ false };
    };

    // Writes a binding's signature. A registration hands over only this
    // function: the listing calls it when it is read, so a program that never
    // reads its listing never spells a signature out.
    using SignatureSource = BindingSignature (*)();

    struct BindingEntry
    {
        std::string table;
        std::string name;
        BindingKind kind;
        BindingSignature signature;
        SignatureSource source{ nullptr };
    };

    // A singleton table (base empty) or a class with its base, in declaration order.
    struct DeclarationEntry
    {
        std::string name;
        std::string base;
        bool isTable;
    };

    std::string_view bindingKindName(BindingKind kind);

    // Every entry's signature written out.
    const std::vector<BindingEntry>& bindingListing();
    const std::vector<DeclarationEntry>& declarationListing();
    // Clears both listings and releases their storage.
    void clearBindingListing();

    void bindGlobal(std::string_view name, LuaCppFunction function, SignatureSource signature = nullptr);
    void declareSingleton(std::string_view table);
    void bindSingleton(std::string_view table, std::string_view name, LuaCppFunction function, SignatureSource signature = nullptr);
    void declareClass(std::string_view className, std::string_view baseClass);
    void bindMember(std::string_view className, std::string_view name, LuaCppFunction function, SignatureSource signature = nullptr);
    void bindStatic(std::string_view className, std::string_view name, LuaCppFunction function, SignatureSource signature = nullptr);
    // A member that works on the Lua stack itself.
    void bindRaw(std::string_view className, std::string_view name, LuaCppFunction function);
}
