#pragma once

#include <string>

#include <client/base/gamefeatures.h>
#include <client/game/item.h>

#include "framework/luaengine/luacalltestsupport.h"

// An item as the records carry it, pushed as an object of the class "Item".
inline ItemPtr makeRecordItem() { return Item::create(3031); }

// The record forms as scripts see them, written out by a canonical
// serialiser: keys sorted (array indices first, as [n]), strings quoted,
// numbers in full, items as their class name. Given the keys that a form can
// have, it marks each one the table leaves out as "key=<absent>" and each key
// the form does not know with a leading "!". Each test leaves the versions and
// features as it found them.
class LuaRecordTest : public LuaCallTest
{
protected:
    void SetUp() override
    {
        LuaCallTest::SetUp();
        g_lua.registerClass("Item");
        run(R"(
            local function order(a, b)
                if type(a) ~= type(b) then return type(a) == 'number' end
                return a < b
            end
            function canon(v, form)
                if type(v) ~= 'table' then return ser(v) end
                local names, known = {}, {}
                for k in pairs(v) do names[#names + 1] = k end
                for _, k in ipairs(form or {}) do
                    known[k] = true
                    if v[k] == nil then names[#names + 1] = k end
                end
                table.sort(names, order)
                local parts = {}
                for _, k in ipairs(names) do
                    local name = type(k) == 'number' and ('[' .. ser(k) .. ']') or k
                    if form and not known[k] then name = '!' .. name end
                    parts[#parts + 1] = name .. '=' .. (v[k] == nil and '<absent>' or canon(v[k]))
                end
                return '{' .. table.concat(parts, ',') .. '}'
            end
        )");
    }

    void TearDown() override
    {
        g_gameFeatures = GameFeatures();
        LuaCallTest::TearDown();
    }

    // The pushed value written out; form is a Lua list of the keys its form can have.
    template<typename T>
    std::string pushed(const T& value, const std::string& form = "nil")
    {
        EXPECT_EQ(luavalue_push(value), 1);
        g_lua.setGlobal("value");
        return eval("return canon(value, " + form + ")");
    }

    // How many keys the last pushed value has.
    std::string keyCount() { return eval("local n = 0 for _ in pairs(value) do n = n + 1 end return n"); }

    // Reads the Lua expression as T; false when the cast refused it.
    template<typename T>
    bool read(const std::string& expression, T& out)
    {
        g_lua.loadBuffer("return " + expression, "=test");
        g_lua.safeCall(0, 1);
        const int top = g_lua.stackSize();
        const bool ok = luavalue_cast(-1, out);
        EXPECT_EQ(g_lua.stackSize(), top);
        g_lua.pop(1);
        return ok;
    }
};
