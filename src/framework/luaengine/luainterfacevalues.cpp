// Values on the stack: references and weak values, module environments,
// conversions, fields and globals (a global's field read through kept keys).

#include "luainterface.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include <framework/stdext/logger.h>

#include "luainterfaceshared.h"

namespace
{
    // Registry references of a global's name and of one of its fields, kept
    // from the first global-field call of that pair on (global-field events).
    struct GlobalFieldKeys
    {
        int global{ LUA_NOREF };
        int field{ LUA_NOREF };
    };
    constexpr size_t MaxGlobalFieldKeys = 1024;
    constexpr size_t MaxJoinedNames = 128;
    absl::flat_hash_map<std::string, GlobalFieldKeys> g_globalFieldKeys;

    // Callers name their events with literals: the last pair met at each pair
    // of addresses answers without hashing, once its texts are compared.
    struct GlobalFieldSlot
    {
        const char* globalData{ nullptr };
        const char* fieldData{ nullptr };
        std::string global;
        std::string field;
        GlobalFieldKeys keys;
        // The state version at which the field was read missing; 0: not known missing.
        uint64_t missingAt{ 0 };
    };
    std::array<GlobalFieldSlot, 256> g_globalFieldSlots;


    GlobalFieldKeys lookUpGlobalFieldKeys(std::string_view global, std::string_view field);

    // The first and the last word of two texts of one size (at least a word long).
    template<typename Word>
    bool sameEnds(const char* a, const char* b, size_t size)
    {
        Word first[2];
        Word last[2];
        std::memcpy(&first[0], a, sizeof(Word));
        std::memcpy(&first[1], b, sizeof(Word));
        std::memcpy(&last[0], a + size - sizeof(Word), sizeof(Word));
        std::memcpy(&last[1], b + size - sizeof(Word), sizeof(Word));
        return first[0] == first[1] && last[0] == last[1];
    }

    // Event names are short: two overlapping word loads compare them without
    // a call into the C library on every raise.
    bool sameText(const std::string& kept, std::string_view text)
    {
        const size_t size = text.size();
        if (kept.size() != size)
            return false;
        if (size >= 8 && size <= 16)
            return sameEnds<uint64_t>(kept.data(), text.data(), size);
        if (size >= 4 && size < 8)
            return sameEnds<uint32_t>(kept.data(), text.data(), size);
        return kept == text;
    }

    GlobalFieldSlot& slotOf(std::string_view global, std::string_view field)
    {
        const auto address = reinterpret_cast<uintptr_t>(global.data()) ^ (reinterpret_cast<uintptr_t>(field.data()) * 31);
        return g_globalFieldSlots[(address >> 3) % g_globalFieldSlots.size()];
    }

    bool holds(const GlobalFieldSlot& slot, std::string_view global, std::string_view field)
    {
        return slot.globalData == global.data() && slot.fieldData == field.data() && sameText(slot.global, global) && sameText(slot.field, field);
    }

    // The slot of the pair, taken over when another pair held it; none past
    // the kept names' cap.
    GlobalFieldSlot* globalFieldSlot(std::string_view global, std::string_view field)
    {
        GlobalFieldSlot& slot = slotOf(global, field);
        if (holds(slot, global, field))
            return &slot;
        const GlobalFieldKeys keys = lookUpGlobalFieldKeys(global, field);
        if (keys.global == LUA_NOREF)
            return nullptr;
        slot.globalData = global.data();
        slot.fieldData = field.data();
        slot.global.assign(global);
        slot.field.assign(field);
        slot.keys = keys;
        slot.missingAt = 0;
        return &slot;
    }

    GlobalFieldKeys lookUpGlobalFieldKeys(std::string_view global, std::string_view field)
    {
        // One lookup by both names, joined by a zero byte that no name holds.
        char joined[MaxJoinedNames];
        if (global.size() + 1 + field.size() > sizeof(joined) || global.find('\0') != std::string_view::npos ||
            field.find('\0') != std::string_view::npos)
            return {};
        std::memcpy(joined, global.data(), global.size());
        joined[global.size()] = '\0';
        std::memcpy(joined + global.size() + 1, field.data(), field.size());
        const absl::string_view key(joined, global.size() + 1 + field.size());
        if (const auto found = g_globalFieldKeys.find(key); found != g_globalFieldKeys.end())
            return found->second;
        if (g_globalFieldKeys.size() >= MaxGlobalFieldKeys)
            return {};
        GlobalFieldKeys keys;
        g_lua.pushString(global);
        keys.global = g_lua.ref();
        g_lua.pushString(field);
        keys.field = g_lua.ref();
        g_globalFieldKeys.emplace(std::string(key), keys);
        return keys;
    }
}

namespace luaengine::shared
{
    void clearGlobalFieldKeys()
    {
        g_globalFieldKeys.clear();
        g_globalFieldSlots = {};
    }
}

namespace
{
    int g_weakValueCounter = 0;
}

// References and environments.

void LuaInterface::unref(int reference)
{
    if (reference < 0 || !m_state)
        return;
    luaL_unref(m_state, LUA_REGISTRYINDEX, reference);
}

int LuaInterface::addWeakValue()
{
    if (++g_weakValueCounter == INT_MAX)
        g_weakValueCounter = 0;
    getRef(m_weakValuesRef);
    insert(-2);
    rawSeti(g_weakValueCounter, -2);
    pop(1);
    return g_weakValueCounter;
}

void LuaInterface::pushWeakValue(int reference)
{
    getRef(m_weakValuesRef);
    rawGeti(reference, -1);
    remove(-2);
}

int LuaInterface::newModuleEnvironment()
{
    newTable();
    newTable();
    getRef(m_globalsRef);
    setField("__index", -2);
    setMetatable(-2);
    return ref();
}

void LuaInterface::setThreadEnvironment(int env)
{
    pushThread();
    getRef(env);
    setEnv(-2);
    pop(1);
}

void LuaInterface::clearTopTable(int index)
{
    const int table = luaengine::absoluteIndex(m_state, index);
    pushNil();
    while (next(table)) {
        pop(1);
        pushValue(-1);
        pushNil();
        rawSet(table);
    }
}

// Conversions, tables and globals.

int64_t LuaInterface::toInteger(int index)
{
    double number = 0;
    luaengine::numberAt(m_state, index, number);
    return luaengine::truncateToInt64(number);
}

std::string LuaInterface::toString(int index)
{
    const int type = lua_type(m_state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return {};
    size_t length = 0;
    const char* text = lua_tolstring(m_state, index, &length);
    return text ? std::string(text, length) : std::string();
}

std::string_view LuaInterface::toStringView(int index)
{
    const int type = lua_type(m_state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return {};
    const char* text = lua_tostring(m_state, index);
    return text ? std::string_view(text) : std::string_view();
}

namespace
{
    int protectedGetField(lua_State* L)
    {
        lua_gettable(L, 1);
        return 1;
    }
}

void LuaInterface::getField(std::string_view key, int index)
{
    const std::string name(key);
    // Inside a native call from Lua a protected frame exists and errors must
    // propagate. From native code alone a script's __index that raises would
    // reach the panic handler, so such a lookup runs protected and answers nil.
    bool plainTable = false;
    if (lua_type(m_state, index) == LUA_TTABLE) {
        plainTable = !lua_getmetatable(m_state, index);
        if (!plainTable)
            lua_pop(m_state, 1);
    }
    if (plainTable || m_nativeCallDepth > 0) {
        lua_getfield(m_state, index, name.c_str());
        return;
    }
    const int object = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(m_state) + index + 1 : index;
    lua_pushcfunction(m_state, &protectedGetField);
    lua_pushvalue(m_state, object);
    lua_pushlstring(m_state, name.data(), name.size());
    const ScriptRun run(*this);
    if (lua_pcall(m_state, 2, 1, 0) != 0) {
        const char* message = lua_tostring(m_state, -1);
        g_logger.error("lua error while reading field '{}': {}", name, message ? message : "(no message)");
        lua_pop(m_state, 1);
        lua_pushnil(m_state);
    }
}

void LuaInterface::setField(std::string_view key, int index)
{
    // A metamethod may run.
    const ScriptRun run(*this);
    lua_setfield(m_state, index, std::string(key).c_str());
}

void LuaInterface::getGlobal(std::string_view name)
{
    const ScriptRun run(*this);
    lua_getfield(m_state, LUA_GLOBALSINDEX, std::string(name).c_str());
}

void LuaInterface::setGlobal(std::string_view name)
{
    const ScriptRun run(*this);
    lua_setfield(m_state, LUA_GLOBALSINDEX, std::string(name).c_str());
}

bool LuaInterface::isGlobalFieldKnownMissing(std::string_view global, std::string_view field) const
{
    const GlobalFieldSlot& slot = slotOf(global, field);
    return slot.missingAt == m_stateVersion && m_scriptDepth == 0 && holds(slot, global, field);
}

void LuaInterface::getGlobalField(std::string_view global, std::string_view field)
{
    // The names' Lua strings are kept, so a raise neither builds nor interns them.
    GlobalFieldSlot* const slot = globalFieldSlot(global, field);
    if (!slot) {
        getGlobal(global);
        if (isNil(-1))
            return;
        // Only a table is indexed here: indexing anything else would raise outside any protected call.
        if (!isTable(-1)) {
            pop(1);
            pushNil();
            return;
        }
        getField(field, -1);
        remove(-2);
        return;
    }
    const GlobalFieldKeys keys = slot->keys;
    // A miss read only raw, from tables without metatables, can change only
    // through a write or a script run, each of which moves the state version.
    // Inside a script call the script moves nothing, so nothing is known there.
    const bool mayRemember = m_scriptDepth == 0;
    const auto remember = [&] {
        if (mayRemember)
            slot->missingAt = m_stateVersion;
    };
    // Raw reads first: a metatable's "__index" is only asked for a value the
    // table lacks, so a value found raw is the indexed one as well.
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, keys.global);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    int type = lua_type(m_state, -1);
    if (type == LUA_TNIL) {
        if (!lua_getmetatable(m_state, LUA_GLOBALSINDEX)) {
            remember();
            return;
        }
        pop(2);
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, keys.global);
        getTable(LUA_GLOBALSINDEX);
        type = lua_type(m_state, -1);
    }
    if (type == LUA_TNIL)
        return;
    if (type != LUA_TTABLE) {
        pop(1);
        pushNil();
        return;
    }
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, keys.field);
    lua_rawget(m_state, -2);
    if (lua_type(m_state, -1) == LUA_TNIL) {
        if (lua_getmetatable(m_state, -2)) {
            pop(2);
            getField(field, -1);
        } else {
            remember();
        }
    }
    lua_replace(m_state, -2);
}
