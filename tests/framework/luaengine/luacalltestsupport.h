#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <framework/luaengine/luainterface.h>
#include <framework/stdext/stats.h>

#include "luatestsupport.h"

// A scriptable object for the call tests; it can report its missing-field record.
class ScriptCreature : public LuaObject
{
public:
    ScriptCreature() = default;
    explicit ScriptCreature(bool raiseInConstructor)
    {
        if (raiseInConstructor)
            callLuaField("onCreate");
    }

    // -1 when the name is not recorded, otherwise whether it was found present.
    int recorded(const std::string& field) const
    {
        if (!m_missingFieldCache)
            return -1;
        const auto found = m_missingFieldCache->find(field);
        return found == m_missingFieldCache->end() ? -1 : found->second;
    }
    size_t recordSize() const { return m_missingFieldCache ? m_missingFieldCache->size() : 0; }
};
BRISQUEL_LUA_CLASS_TEXT(ScriptCreature);

// A Lua state with the creature class, a serializer of values and a native sleep.
class LuaCallTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        g_lua.registerClass<ScriptCreature>();
        g_lua.bindGlobalFunction("sleepMs", [](LuaInterface* lua) {
            std::this_thread::sleep_for(std::chrono::milliseconds(lua->popInteger()));
            return 0;
        });
        run(R"(
            function ser(v)
                local t = type(v)
                if t == 'table' then
                    local keys = {}
                    for k in pairs(v) do keys[#keys + 1] = k end
                    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                    local parts = {}
                    for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. ser(v[k]) end
                    return '{' .. table.concat(parts, ',') .. '}'
                elseif t == 'string' then return string.format('%q', v)
                elseif t == 'number' then return string.format('%.17g', v)
                elseif t == 'userdata' then return v:getClassName()
                end
                return tostring(v)
            end
            function serArgs(...)
                local parts = {}
                for i = 1, select('#', ...) do parts[i] = ser((select(i, ...))) end
                return select('#', ...) .. '|' .. table.concat(parts, ',')
            end
        )");
    }

    void TearDown() override
    {
        g_lua.clearLuaThread();
        g_stats.pause();
        g_stats.clearAll();
        LuaStateTest::TearDown();
    }

    std::shared_ptr<ScriptCreature> makeCreature(const std::string& global = "creature")
    {
        auto creature = std::make_shared<ScriptCreature>();
        g_lua.pushObject(creature);
        g_lua.setGlobal(global);
        return creature;
    }

    // The global as tostring gives it; "" for nil.
    std::string global(const std::string& name)
    {
        return eval("local v = " + name + " if v == nil then return '' end return tostring(v)");
    }
};
