#pragma once

// Calls from native code into Lua: object events and global-table events.
// Included by luainterface.h once LuaInterface and the value pushes are complete.
#ifndef BRISQUEL_LUAINTERFACE_DEFINED
#error "include <framework/luaengine/luainterface.h>"
#endif

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <absl/strings/string_view.h>
#include <fmt/format.h>

#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

namespace luaengine
{
    // Statistics kind of calls from native code into Lua.
    inline constexpr int LuaCallStatsKind = 4;

    // Puts the stack back to its height at entry when an exception leaves the call.
    class StackRestore
    {
    public:
        StackRestore() : m_top(g_lua.stackSize()) {}
        ~StackRestore()
        {
            if (!m_done && g_lua.isInitialized())
                lua_settop(g_lua.getState(), m_top);
        }
        StackRestore(const StackRestore&) = delete;
        StackRestore& operator=(const StackRestore&) = delete;
        void release() { m_done = true; }

    private:
        int m_top;
        bool m_done{ false };
    };

    // The name is only built while statistics record.
    inline void startLuaCallStats(std::optional<StatsScope>& scope, std::string_view owner, std::string_view field)
    {
        if (g_stats.isPaused())
            return;
        std::string name;
        name.reserve(owner.size() + 1 + field.size());
        name.append(owner).append(1, ':').append(field);
        scope.emplace(LuaCallStatsKind, name);
    }

    // The last of n results as R; all n are popped, also when the conversion fails.
    template<typename R>
    R popLastResult(int results)
    {
        if (results < 1)
            return R{};
        R value{};
        const bool converted = luavalue_cast(-1, value);
        const std::string luaType = converted ? std::string() : g_lua.typeName(-1);
        g_lua.pop(results);
        if (!converted)
            throw LuaBadValueCastException(luaType, luaTypeText<R>());
        return value;
    }
}

template<typename... T>
int LuaObject::callOwnField(std::string_view field, const T&... args)
{
    // The class name is only looked up while statistics record. Ownership is
    // checked by the push, through the object's kept value, without touching
    // the shared count on every call.
    std::optional<StatsScope> stats;
    if (!g_stats.isPaused()) {
        if (countOwners() == 0)
            return warnNotOwned();
        luaengine::startLuaCallStats(stats, getClassName(), field);
    }

    luaengine::StackRestore restore;
    const LuaInterface::FieldCall found = g_lua.pushFieldForCall(*this, field);
    if (found != LuaInterface::FieldCall::Pushed) {
        restore.release();
        return found == LuaInterface::FieldCall::NotOwned ? warnNotOwned() : -1;
    }
    const int pushed = g_lua.pushValues(args...);
    restore.release();
    return g_lua.callFunction(pushed + 1, -1);
}

template<typename... T>
int LuaObject::luaCallLuaField(std::string_view field, const T&... args)
{
    if (!mayCallLua(field))
        return 0;
    return callOwnField(field, args...);
}

template<typename R, typename... T>
R LuaObject::callLuaField(std::string_view field, const T&... args)
{
    if (!mayCallLua(field))
        return R();

    if constexpr (std::is_void_v<R>) {
        bool known = false;
        if (m_missingFieldCache) {
            const auto recorded = m_missingFieldCache->find(absl::string_view(field.data(), field.size()));
            known = recorded != m_missingFieldCache->end();
            if (known && !recorded->second)
                return;
        }
        const int results = callOwnField(field, args...);
        if (results > 0)
            g_lua.pop(results);
        // A name assigned by the handler meanwhile is already recorded present.
        if (!known) {
            if (!m_missingFieldCache)
                m_missingFieldCache = std::make_unique<absl::flat_hash_map<std::string, bool>>();
            m_missingFieldCache->try_emplace(std::string(field), results >= 0);
        }
    } else {
        return luaengine::popLastResult<R>(callOwnField(field, args...));
    }
}

template<typename... T>
void LuaObject::callLuaFieldUncached(std::string_view field, const T&... args)
{
    if (!mayCallLua(field))
        return;
    const int results = callOwnField(field, args...);
    if (results > 0)
        g_lua.pop(results);
}

template<typename... T>
int LuaInterface::luaCallGlobalField(std::string_view global, std::string_view field, const T&... args)
{
    std::optional<StatsScope> stats;
    luaengine::startLuaCallStats(stats, global, field);
    if (isGlobalFieldKnownMissing(global, field))
        return 0;

    luaengine::StackRestore restore;
    getGlobalField(global, field);
    if (isNil(-1)) {
        pop(1);
        restore.release();
        return 0;
    }
    const int pushed = pushValues(args...);
    restore.release();
    return callFunction(pushed, -1);
}

template<typename R, typename... T>
R LuaInterface::callGlobalField(std::string_view global, std::string_view field, const T&... args)
{
    if (!isOnLuaThread()) {
        g_logger.log(Fw::LogWarning, fmt::format("CallGlobalField({}, {}) is being called outside the context of the lua call.", global, field));
        return R();
    }
    const int results = luaCallGlobalField(global, field, args...);
    if constexpr (std::is_void_v<R>) {
        if (results > 0)
            pop(results);
    } else {
        return luaengine::popLastResult<R>(results);
    }
}
