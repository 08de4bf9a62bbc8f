#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/stdext/demangle.h>

class LuaObject;

// The type texts of cast messages ("attempt to cast a '{}' lua value to '{}'").
// They are fixed per type, so that a message reads the same on every build;
// each script-visible type declares its own with one of the macros below.
template<typename T>
struct LuaTypeText
{
    static_assert(sizeof(T) == 0, "no script type text for this type: declare it with BRISQUEL_LUA_TYPE_TEXT");
};

template<typename T>
std::string luaTypeText() { return LuaTypeText<T>::name(); }

// Scriptable classes and enumerations without a text of their own are named by
// their demangled name, with the kind's word before it.
template<typename T>
    requires(std::is_class_v<T> && std::is_base_of_v<LuaObject, T>)
struct LuaTypeText<T>
{
    static std::string name() { return "class " + stdext::demangleType<T>(); }
};

template<typename T>
    requires std::is_enum_v<T>
struct LuaTypeText<T>
{
    static std::string name() { return "enum " + stdext::demangleType<T>(); }
};

namespace luatypetext
{
    // A closing '>' that follows another '>' is preceded by a blank.
    inline std::string closeTemplate(std::string text)
    {
        text += text.ends_with('>') ? " >" : ">";
        return text;
    }

    template<typename T>
    std::string allocatorOf() { return closeTemplate("class std::allocator<" + luaTypeText<T>()); }

    template<typename K, typename V>
    std::string pairAllocatorOf()
    {
        return closeTemplate("class std::allocator<" + closeTemplate("struct std::pair<" + luaTypeText<K>() + " const ," + luaTypeText<V>()));
    }

    template<typename... A>
    std::string argumentList()
    {
        if constexpr (sizeof...(A) == 0)
            return "void";
        else {
            std::string list;
            ((list += (list.empty() ? "" : ",") + luaTypeText<A>()), ...);
            return list;
        }
    }
}

#define BRISQUEL_LUA_TYPE_TEXT(Type, Text)                  \
    template<>                                              \
    struct LuaTypeText<Type>                                \
    {                                                       \
        static std::string name() { return Text; }          \
    }

#define BRISQUEL_LUA_CLASS_TEXT(Type) BRISQUEL_LUA_TYPE_TEXT(Type, "class " #Type)
#define BRISQUEL_LUA_STRUCT_TEXT(Type) BRISQUEL_LUA_TYPE_TEXT(Type, "struct " #Type)
#define BRISQUEL_LUA_ENUM_TEXT(Type) BRISQUEL_LUA_TYPE_TEXT(Type, "enum " #Type)

BRISQUEL_LUA_TYPE_TEXT(void, "void");
BRISQUEL_LUA_TYPE_TEXT(bool, "bool");
BRISQUEL_LUA_TYPE_TEXT(char, "char");
BRISQUEL_LUA_TYPE_TEXT(signed char, "signed char");
BRISQUEL_LUA_TYPE_TEXT(unsigned char, "unsigned char");
BRISQUEL_LUA_TYPE_TEXT(short, "short");
BRISQUEL_LUA_TYPE_TEXT(unsigned short, "unsigned short");
BRISQUEL_LUA_TYPE_TEXT(int, "int");
BRISQUEL_LUA_TYPE_TEXT(unsigned int, "unsigned int");
BRISQUEL_LUA_TYPE_TEXT(long, "__int64");
BRISQUEL_LUA_TYPE_TEXT(unsigned long, "unsigned __int64");
BRISQUEL_LUA_TYPE_TEXT(long long, "__int64");
BRISQUEL_LUA_TYPE_TEXT(unsigned long long, "unsigned __int64");
BRISQUEL_LUA_TYPE_TEXT(float, "float");
BRISQUEL_LUA_TYPE_TEXT(double, "double");
BRISQUEL_LUA_TYPE_TEXT(std::string, "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >");
BRISQUEL_LUA_TYPE_TEXT(std::string_view, "class std::basic_string_view<char,struct std::char_traits<char> >");
BRISQUEL_LUA_CLASS_TEXT(LuaObject);

template<typename T>
struct LuaTypeText<std::shared_ptr<T>>
{
    static std::string name() { return luatypetext::closeTemplate("class std::shared_ptr<" + luaTypeText<T>()); }
};

template<typename T>
struct LuaTypeText<std::vector<T>>
{
    static std::string name() { return luatypetext::closeTemplate("class std::vector<" + luaTypeText<T>() + "," + luatypetext::allocatorOf<T>()); }
};

template<typename T>
struct LuaTypeText<std::deque<T>>
{
    static std::string name() { return luatypetext::closeTemplate("class std::deque<" + luaTypeText<T>() + "," + luatypetext::allocatorOf<T>()); }
};

template<typename T>
struct LuaTypeText<std::list<T>>
{
    static std::string name() { return luatypetext::closeTemplate("class std::list<" + luaTypeText<T>() + "," + luatypetext::allocatorOf<T>()); }
};

template<typename T>
struct LuaTypeText<std::set<T>>
{
    static std::string name()
    {
        return luatypetext::closeTemplate("class std::set<" + luaTypeText<T>() + "," + luatypetext::closeTemplate("struct std::less<" + luaTypeText<T>()) + "," + luatypetext::allocatorOf<T>());
    }
};

template<typename K, typename V>
struct LuaTypeText<std::map<K, V>>
{
    static std::string name()
    {
        return luatypetext::closeTemplate("class std::map<" + luaTypeText<K>() + "," + luaTypeText<V>() + "," +
                                          luatypetext::closeTemplate("struct std::less<" + luaTypeText<K>()) + "," + luatypetext::pairAllocatorOf<K, V>());
    }
};

template<typename K, typename V>
struct LuaTypeText<std::unordered_map<K, V>>
{
    static std::string name()
    {
        return luatypetext::closeTemplate("class std::unordered_map<" + luaTypeText<K>() + "," + luaTypeText<V>() + "," +
                                          luatypetext::closeTemplate("struct std::hash<" + luaTypeText<K>()) + "," +
                                          luatypetext::closeTemplate("struct std::equal_to<" + luaTypeText<K>()) + "," + luatypetext::pairAllocatorOf<K, V>());
    }
};

template<typename R, typename... A>
struct LuaTypeText<std::function<R(A...)>>
{
    static std::string name() { return "class std::function<" + luaTypeText<R>() + " __cdecl(" + luatypetext::argumentList<A...>() + ")>"; }
};

template<typename K, typename V, typename H, typename E, typename A>
struct LuaTypeText<absl::flat_hash_map<K, V, H, E, A>>
{
    static std::string name() { return luatypetext::closeTemplate("class absl::flat_hash_map<" + luaTypeText<K>() + "," + luaTypeText<V>()); }
};
