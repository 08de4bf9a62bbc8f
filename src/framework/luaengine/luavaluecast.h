#pragma once

// Conversions between Lua values and native values. Included by luainterface.h
// once LuaInterface is complete; include luainterface.h instead of this file.
#ifndef BRISQUEL_LUAINTERFACE_DEFINED
#error "include <framework/luaengine/luainterface.h>"
#endif

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/stdext/logger.h>

#include "luacallback.h"

// The argument form of a std::string_view parameter: the text is owned, so it
// stays valid while the bound function runs even if the collector runs meanwhile.
struct LuaStringViewArg
{
    std::string text;
    operator std::string_view() const noexcept { return text; }
};
BRISQUEL_LUA_TYPE_TEXT(LuaStringViewArg, "class std::basic_string_view<char,struct std::char_traits<char> >");

// Container conversions are declared first, so that nested containers find each other.
template<typename T> bool luavalue_cast(int index, std::vector<T>& out);
template<typename T> bool luavalue_cast(int index, std::deque<T>& out);
template<typename T> bool luavalue_cast(int index, std::list<T>& out);
template<typename T> bool luavalue_cast(int index, std::set<T>& out);
template<typename K, typename V> bool luavalue_cast(int index, std::map<K, V>& out);
template<typename K, typename V> bool luavalue_cast(int index, std::unordered_map<K, V>& out);
template<typename K, typename V, typename H, typename E, typename A> bool luavalue_cast(int index, absl::flat_hash_map<K, V, H, E, A>& out);
template<typename R, typename... A> bool luavalue_cast(int index, std::function<R(A...)>& out);
template<typename T> int luavalue_push(const std::vector<T>& values);
template<typename T> int luavalue_push(const std::deque<T>& values);
template<typename T> int luavalue_push(const std::list<T>& values);
template<typename T> int luavalue_push(const std::set<T>& values);
template<typename K, typename V> int luavalue_push(const std::map<K, V>& values);
template<typename K, typename V> int luavalue_push(const std::unordered_map<K, V>& values);
template<typename K, typename V, typename H, typename E, typename A> int luavalue_push(const absl::flat_hash_map<K, V, H, E, A>& values);
template<typename... T> int luavalue_push(const std::tuple<T...>& values);

namespace luaengine
{
    inline int absoluteIndex(lua_State* L, int index)
    {
        return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
    }

    // Numbers and numeric strings give their value, nil gives 0; anything else fails with 0.
    inline bool numberAt(lua_State* L, int index, double& out)
    {
        const int type = lua_type(L, index);
        if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, index))) {
            out = lua_tonumber(L, index);
            return true;
        }
        out = 0;
        return type == LUA_TNIL || type == LUA_TNONE;
    }

    // Truncation toward zero; NaN, infinities and values outside the 64-bit range give 0.
    inline int64_t truncateToInt64(double value)
    {
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
            return 0;
        return static_cast<int64_t>(value);
    }

    // Rounding to single precision as IEEE does it, without the out-of-range cast.
    inline float toFloat(double value)
    {
        if (std::isnan(value))
            return std::numeric_limits<float>::quiet_NaN();
        // FLT_MAX plus half a unit in the last place: from here on the nearest float is infinity.
        constexpr double overflow = 340282356779733661637539395458142568448.0;
        if (std::fabs(value) >= overflow)
            return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value > 0 ? 1 : -1));
        if (std::fabs(value) > FLT_MAX)
            return value > 0 ? FLT_MAX : -FLT_MAX;
        return static_cast<float>(value);
    }

    // A whole number from 0 to 2^53, the range in which a double holds every integer.
    inline bool isExactUnsigned(double value)
    {
        return std::isfinite(value) && value >= 0 && value <= 9007199254740992.0 && std::trunc(value) == value;
    }
}

// Casts: each answers whether the value converted.

inline bool luavalue_cast(int index, bool& out)
{
    out = lua_toboolean(g_lua.getState(), index) != 0;
    return true;
}

template<typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
bool luavalue_cast(int index, T& out)
{
    double number = 0;
    const bool ok = luaengine::numberAt(g_lua.getState(), index, number);
    if constexpr (std::is_same_v<T, float>) {
        out = luaengine::toFloat(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(number);
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
        if (!ok || !luaengine::isExactUnsigned(number)) {
            out = 0;
            return false;
        }
        out = static_cast<T>(number);
    } else {
        // The low bits of the truncated value, as wide as the type.
        out = static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint64_t>(luaengine::truncateToInt64(number))));
    }
    return ok;
}

template<typename T>
    requires std::is_enum_v<T>
bool luavalue_cast(int index, T& out)
{
    std::underlying_type_t<T> value{};
    const bool ok = luavalue_cast(index, value);
    out = static_cast<T>(value);
    return ok;
}

inline bool luavalue_cast(int index, std::string& out)
{
    out = g_lua.toString(index);
    return true;
}

// Valid while the Lua value stays on the stack.
inline bool luavalue_cast(int index, std::string_view& out)
{
    out = g_lua.toStringView(index);
    return true;
}

inline bool luavalue_cast(int index, LuaStringViewArg& out)
{
    out.text.assign(g_lua.toStringView(index));
    return true;
}

// nil gives the empty pointer; only a userdata made by pushObject gives an object.
inline bool luavalue_cast(int index, LuaObjectPtr& out)
{
    const int type = lua_type(g_lua.getState(), index);
    if (type == LUA_TNIL || type == LUA_TNONE) {
        out.reset();
        return true;
    }
    if (type != LUA_TUSERDATA)
        return false;
    out = g_lua.toObject(index);
    return out != nullptr;
}

// An object of another class gives the empty pointer, still with success.
template<typename T>
    requires(std::is_base_of_v<LuaObject, T> && !std::is_same_v<T, LuaObject>)
bool luavalue_cast(int index, std::shared_ptr<T>& out)
{
    LuaObjectPtr object;
    if (!luavalue_cast(index, object))
        return false;
    if (T* typed = dynamic_cast<T*>(object.get()))
        out = std::shared_ptr<T>(std::move(object), typed);
    else
        out.reset();
    return true;
}

namespace luaengine
{
    template<typename Element, typename Add>
    bool castTableValues(int index, Add add)
    {
        lua_State* L = g_lua.getState();
        if (lua_type(L, index) != LUA_TTABLE)
            return false;
        const int table = absoluteIndex(L, index);
        lua_pushnil(L);
        while (lua_next(L, table)) {
            Element element{};
            if (luavalue_cast(-1, element))
                add(std::move(element));
            lua_pop(L, 1);
        }
        return true;
    }

    template<typename Key, typename Value, typename Store>
    bool castTableEntries(int index, Store store)
    {
        lua_State* L = g_lua.getState();
        if (lua_type(L, index) != LUA_TTABLE)
            return false;
        const int table = absoluteIndex(L, index);
        lua_pushnil(L);
        while (lua_next(L, table)) {
            Key key{};
            Value value{};
            // The key is converted from a copy, so a number key never disturbs the traversal.
            lua_pushvalue(L, -2);
            const bool keyOk = luavalue_cast(-1, key);
            lua_pop(L, 1);
            if (keyOk && luavalue_cast(-1, value))
                store(std::move(key), std::move(value));
            lua_pop(L, 1);
        }
        return true;
    }

    template<typename R, typename... A>
    R invokeLuaCallback(const LuaCallback& callback, const A&... args);
}

template<typename T>
bool luavalue_cast(int index, std::vector<T>& out)
{
    out.clear();
    return luaengine::castTableValues<T>(index, [&](T&& value) { out.push_back(std::move(value)); });
}

template<typename T>
bool luavalue_cast(int index, std::deque<T>& out)
{
    out.clear();
    return luaengine::castTableValues<T>(index, [&](T&& value) { out.push_back(std::move(value)); });
}

template<typename T>
bool luavalue_cast(int index, std::list<T>& out)
{
    out.clear();
    return luaengine::castTableValues<T>(index, [&](T&& value) { out.push_back(std::move(value)); });
}

template<typename T>
bool luavalue_cast(int index, std::set<T>& out)
{
    out.clear();
    return luaengine::castTableValues<T>(index, [&](T&& value) { out.insert(std::move(value)); });
}

// Of two keys with the same text the first one met keeps its value.
template<typename K, typename V>
bool luavalue_cast(int index, std::map<K, V>& out)
{
    out.clear();
    return luaengine::castTableEntries<K, V>(index, [&](K&& key, V&& value) { out.try_emplace(std::move(key), std::move(value)); });
}

// Of two keys with the same text the one met later wins.
template<typename K, typename V>
bool luavalue_cast(int index, std::unordered_map<K, V>& out)
{
    out.clear();
    return luaengine::castTableEntries<K, V>(index, [&](K&& key, V&& value) { out.insert_or_assign(std::move(key), std::move(value)); });
}

// As the unordered map: of two keys with the same text the one met later wins.
template<typename K, typename V, typename H, typename E, typename A>
bool luavalue_cast(int index, absl::flat_hash_map<K, V, H, E, A>& out)
{
    out.clear();
    return luaengine::castTableEntries<K, V>(index, [&](K&& key, V&& value) { out.insert_or_assign(std::move(key), std::move(value)); });
}

// A Lua function becomes a callable holding a reference to it; nil an empty callable.
template<typename R, typename... A>
bool luavalue_cast(int index, std::function<R(A...)>& out)
{
    const int type = lua_type(g_lua.getState(), index);
    if (type == LUA_TNIL || type == LUA_TNONE) {
        out = nullptr;
        return true;
    }
    if (type != LUA_TFUNCTION)
        return false;
    auto callback = std::make_shared<LuaCallback>(index);
    out = [callback](A... args) -> R { return luaengine::invokeLuaCallback<R>(*callback, args...); };
    return true;
}

// Pushes: each answers the number of values pushed.

template<typename T>
    requires std::is_arithmetic_v<T>
int luavalue_push(T value)
{
    lua_State* L = g_lua.getState();
    if constexpr (std::is_same_v<T, bool>)
        lua_pushboolean(L, value);
    else if constexpr (std::is_integral_v<T> && (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)))
        lua_pushinteger(L, static_cast<lua_Integer>(value));
    else
        lua_pushnumber(L, static_cast<double>(value));
    return 1;
}

template<typename T>
    requires std::is_enum_v<T>
int luavalue_push(T value)
{
    lua_pushinteger(g_lua.getState(), static_cast<lua_Integer>(static_cast<std::underlying_type_t<T>>(value)));
    return 1;
}

inline int luavalue_push(std::string_view text)
{
    g_lua.pushString(text);
    return 1;
}

inline int luavalue_push(const std::string& text)
{
    g_lua.pushString(text);
    return 1;
}

// A null text is nil.
inline int luavalue_push(const char* text)
{
    if (text)
        g_lua.pushString(std::string_view(text));
    else
        g_lua.pushNil();
    return 1;
}

template<typename T>
    requires std::is_base_of_v<LuaObject, T>
int luavalue_push(const std::shared_ptr<T>& object)
{
    if (object)
        g_lua.pushObject(object);
    else
        g_lua.pushNil();
    return 1;
}

namespace luaengine
{
    template<typename Sequence>
    int pushSequence(const Sequence& sequence)
    {
        g_lua.createTable(static_cast<int>(sequence.size()), 0);
        int position = 0;
        for (const auto& element : sequence) {
            ++position;
            luavalue_push(element);
            g_lua.rawSeti(position);
        }
        return 1;
    }

    // A key whose Lua form cannot index a table (nil, as for the invalid
    // position, or NaN) leaves its entry out with a log line.
    inline bool isTableKey(lua_State* L, int index)
    {
        const int type = lua_type(L, index);
        return type != LUA_TNIL && !(type == LUA_TNUMBER && std::isnan(lua_tonumber(L, index)));
    }

    template<typename Map>
    int pushMap(const Map& map)
    {
        g_lua.newTable();
        for (const auto& [key, value] : map) {
            luavalue_push(key);
            if (!isTableKey(g_lua.getState(), -1)) {
                g_lua.pop(1);
                g_logger.warning("A map entry whose key has no Lua form was left out of its table");
                continue;
            }
            luavalue_push(value);
            g_lua.rawSet(-3);
        }
        return 1;
    }
}

namespace luaengine
{
    // Filled from the last element to the first; the entries are at 1..n in tuple order.
    template<size_t I, typename Tuple>
    void pushTupleElements(const Tuple& tuple)
    {
        if constexpr (I > 0) {
            luavalue_push(std::get<I - 1>(tuple));
            g_lua.rawSeti(static_cast<int>(I));
            pushTupleElements<I - 1>(tuple);
        }
    }
}

template<typename... T>
int luavalue_push(const std::tuple<T...>& values)
{
    g_lua.newTable();
    luaengine::pushTupleElements<sizeof...(T)>(values);
    return 1;
}

template<typename T>
int luavalue_push(const std::vector<T>& values) { return luaengine::pushSequence(values); }
template<typename T>
int luavalue_push(const std::deque<T>& values) { return luaengine::pushSequence(values); }
template<typename T>
int luavalue_push(const std::list<T>& values) { return luaengine::pushSequence(values); }
template<typename T>
int luavalue_push(const std::set<T>& values) { return luaengine::pushSequence(values); }
template<typename K, typename V>
int luavalue_push(const std::map<K, V>& values) { return luaengine::pushMap(values); }
template<typename K, typename V>
int luavalue_push(const std::unordered_map<K, V>& values) { return luaengine::pushMap(values); }
template<typename K, typename V, typename H, typename E, typename A>
int luavalue_push(const absl::flat_hash_map<K, V, H, E, A>& values) { return luaengine::pushMap(values); }

namespace luaengine
{
    // Calls a stored Lua function; a script failure is logged and answers the default value.
    template<typename R, typename... A>
    R invokeLuaCallback(const LuaCallback& callback, const A&... args)
    {
        if (!callback.push()) {
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        lua_State* L = g_lua.getState();
        const int base = lua_gettop(L) - 1;
        try {
            int pushed = 0;
            ((pushed += luavalue_push(args)), ...);
            if constexpr (std::is_void_v<R>) {
                g_lua.callFunction(pushed, 0);
            } else {
                g_lua.callFunction(pushed, 1);
                R result{};
                const bool ok = luavalue_cast(-1, result);
                g_lua.pop(1);
                if (!ok) {
                    g_logger.error("Lua callback result is not a '{}'", luaTypeText<R>());
                    return R{};
                }
                return result;
            }
        } catch (const std::exception& exception) {
            lua_settop(L, base);
            g_logger.error("Lua callback failed: {}", exception.what());
            if constexpr (!std::is_void_v<R>)
                return R{};
        }
    }
}
