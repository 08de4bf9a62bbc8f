#pragma once

// Helpers of the record forms. A record is a table of named fields: each
// setter pushes one value by the value's own push (8- and 16-bit and signed
// 32-bit integers as integers, unsigned 32-bit and 64-bit ones as numbers,
// lists as arrays from 1, nested records as their tables) and stores it in
// the table just below it. Keys are static text, so Lua gets them without a
// copy. Readers take the table's absolute index and never fail: a missing or
// odd entry reads as 0 or "".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <framework/luaengine/luainterface.h>

#include <client/game/declarations.h>

namespace luarecord
{
    // A record table with room for its named fields.
    inline void newRecord(int fields) { g_lua.createTable(0, fields); }

    template<size_t N>
    void store(const char (&key)[N])
    {
        lua_setfield(g_lua.getState(), -2, key);
    }

    template<size_t N, typename T>
    void set(const char (&key)[N], const T& value)
    {
        luavalue_push(value);
        store(key);
    }

    // The item's Lua object; an empty pointer gives nil.
    void pushItem(const ItemPtr& item);

    template<size_t N>
    void setItem(const char (&key)[N], const ItemPtr& item)
    {
        pushItem(item);
        store(key);
    }

    // An array pre-sized for the list, element i stored raw at i + 1, each
    // pushed by push (which leaves one value).
    template<typename List, typename Push>
    void pushArray(const List& list, Push push)
    {
        g_lua.createTable(static_cast<int>(list.size()), 0);
        int position = 0;
        for (const auto& element : list) {
            push(element);
            g_lua.rawSeti(++position);
        }
    }

    // A map from small keys as a table that holds the element for key k at
    // k + 1: the keys, not their count, place the elements.
    template<typename Map, typename Push>
    void pushByKeyPlusOne(const Map& map, Push push)
    {
        g_lua.createTable(static_cast<int>(map.size()), 0);
        for (const auto& [key, value] : map) {
            push(key, value);
            g_lua.rawSeti(static_cast<int>(key) + 1);
        }
    }

    inline int absolute(int index) { return index < 0 ? g_lua.stackSize() + index + 1 : index; }

    // A number truncated, a numeric string converted, anything else 0; taken
    // as 32 bits, then the low bits of the field's width.
    template<typename T>
        requires std::is_integral_v<T>
    T getInteger(int table, std::string_view key)
    {
        g_lua.getField(key, table);
        const auto value = static_cast<uint32_t>(static_cast<uint64_t>(g_lua.popInteger()));
        return static_cast<T>(value);
    }

    // A string, a number in its text form, anything else "".
    inline std::string getString(int table, std::string_view key)
    {
        g_lua.getField(key, table);
        return g_lua.popString();
    }
}
