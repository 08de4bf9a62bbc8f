#include "luainterface.h"

#include <framework/luaengine/initorder.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include <fmt/format.h>

#include <framework/stdext/logger.h>
#include <framework/stdext/nativefilesystem.h>

#include "luabinder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISQUEL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRISQUEL_ASAN 1
#endif
#ifdef BRISQUEL_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

LuaInterface g_lua BRISQUEL_INIT_ORDER(InitOrder::Lua);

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

    void clearGlobalFieldKeys()
    {
        g_globalFieldKeys.clear();
        g_globalFieldSlots = {};
    }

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

namespace
{
    int g_weakValueCounter = 0;
    // The error handler of protected calls, made once per state.
    int g_errorHandlerRef = LUA_NOREF;
    // Object values for calls into their fields, by object address; weak, so
    // an object's value still goes when nothing else holds it.
    int g_callValuesRef = LUA_NOREF;

    // The address as a number key: exact (user addresses fit in a double's
    // 53 bits) and cheaper to push than a light userdata, which is interned.
    void pushAddressKey(lua_State* L, const void* address)
    {
        lua_pushnumber(L, static_cast<lua_Number>(reinterpret_cast<uintptr_t>(address)));
    }
    // The metatable keys of a class's getters and methods, as kept Lua strings.
    int g_fieldMethodsKeyRef = LUA_NOREF;
    int g_methodsKeyRef = LUA_NOREF;
    bool g_collecting = false;
    // Its address marks the blocks of object userdata.
    const char g_objectTag = 0;
    constexpr int maxDirectoryDepth = 64;

    bool isFileType(std::string_view name, std::string_view type)
    {
        return name.size() > type.size() && name.ends_with(type) && name[name.size() - type.size() - 1] == '.';
    }

    std::string guessFilePath(const std::string& name, std::string_view type)
    {
        if (isFileType(name, type))
            return name;
        return fmt::format("{}.{}", name, type);
    }

    // A Lua error unwinds native frames without the C++ runtime knowing: tell the
    // address sanitizer, as a C++ throw would, so that no stale stack poison stays.
    inline void beforeLuaUnwind()
    {
#ifdef BRISQUEL_ASAN
        __asan_handle_no_return();
#endif
    }

    // Each resume of a coroutine from inside another nests the C stack of the
    // interpreter, which bounds neither; past this depth a resume is a Lua error.
    constexpr int maxCoroutineDepth = 200;
    int g_coroutineDepth = 0;

    // coroutine.resume, with the library's own as upvalue 1.
    int boundedResume(lua_State* L)
    {
        if (g_coroutineDepth >= maxCoroutineDepth) {
            beforeLuaUnwind();
            return luaL_error(L, "coroutines nested too deeply (more than %d)", maxCoroutineDepth);
        }
        const int base = lua_gettop(L);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        ++g_coroutineDepth;
        const int status = lua_pcall(L, base, LUA_MULTRET, 0);
        --g_coroutineDepth;
        if (status != 0) {
            beforeLuaUnwind();
            return lua_error(L);
        }
        return lua_gettop(L);
    }

    // coroutine.wrap over the bounded resume, raising the coroutine's error as the library's does.
    constexpr std::string_view boundedWrap = R"(
        local create, resume = coroutine.create, coroutine.resume
        local function results(ok, ...)
            if not ok then error((...), 0) end
            return ...
        end
        coroutine.wrap = function(f)
            local co = create(f)
            return function(...) return results(resume(co, ...)) end
        end
    )";

    // The scripts' own load and loadstring take text only, as the engine's
    // loaders do: unverified bytecode can read and write memory at will.
    constexpr std::string_view textOnlyLoads = R"(
        local load = load
        _G.load = function(chunk, name, _, env)
            if env == nil then return load(chunk, name, "t") end
            return load(chunk, name, "t", env)
        end
        _G.loadstring = function(text, name) return load(text, name, "t") end
    )";

    // "get_" and the field's name, built on the stack for the usual short names.
    void pushGetterName(std::string_view field)
    {
        lua_State* L = g_lua.getState();
        char name[64];
        if (field.size() > sizeof(name) - 4) {
            const std::string longName = fmt::format("get_{}", field);
            lua_pushlstring(L, longName.data(), longName.size());
            return;
        }
        std::memcpy(name, "get_", 4);
        std::memcpy(name + 4, field.data(), field.size());
        lua_pushlstring(L, name, field.size() + 4);
    }

    int panicHandler(lua_State* L)
    {
        const char* message = lua_tostring(L, -1);
        g_logger.fatal("Lua panic: {}", message ? message : "(no message)");
        return 0;
    }
}

struct LuaInterface::ObjectUserdata
{
    LuaObjectPtr object;
    const void* tag;
};

// Makes the calling (possibly coroutine) state current; puts the previous one
// back when the function returns or a Lua error unwinds through it.
class LuaInterface::StateSwap
{
public:
    explicit StateSwap(lua_State* L) : m_previous(g_lua.m_state) { g_lua.m_state = L; }
    ~StateSwap() { restore(); }
    StateSwap(const StateSwap&) = delete;
    StateSwap& operator=(const StateSwap&) = delete;

    void restore()
    {
        if (m_armed) {
            g_lua.m_state = m_previous;
            m_armed = false;
        }
    }

private:
    lua_State* m_previous;
    bool m_armed{ true };
};

// Life cycle.

void LuaInterface::init()
{
    ++m_generation;
    createLuaState();

    pushThread();
    getEnv();
    m_globalsRef = ref();
    pop(1);

    registerClass("LuaObject", "LuaObject");
    bindClassMemberFunction("LuaObject", "getClassName", luabinder::make_member_binding(&LuaObject::getClassName));
    registerClassFunction("LuaObject", "getFieldsTable", [](LuaInterface* lua) {
        if (lua->stackSize() == 0)
            lua->pushNil();
        if (const LuaObjectPtr object = lua->popObject())
            object->pushFieldTable();
        else
            lua->pushNil();
        return 1;
    });
}

void LuaInterface::createLuaState()
{
    m_fieldKeys.clear();
    clearGlobalFieldKeys();
    m_state = luaL_newstate();
    if (!m_state) {
        g_logger.fatal("Unable to create lua state");
        throw stdext::exception("Unable to create lua state");
    }
    lua_atpanic(m_state, &panicHandler);
    luaL_openlibs(m_state);

    g_coroutineDepth = 0;
    getGlobal("coroutine");
    getField("resume", -1);
    pushCFunction(&boundedResume, 1);
    setField("resume", -2);
    pop(1);
    if (luaL_loadbufferx(m_state, boundedWrap.data(), boundedWrap.size(), "=coroutine", "t") != 0 || lua_pcall(m_state, 0, 0, 0) != 0)
        throw stdext::exception("Unable to bound coroutines: {}", toString(-1));
    if (luaL_loadbufferx(m_state, textOnlyLoads.data(), textOnlyLoads.size(), "=load", "t") != 0 || lua_pcall(m_state, 0, 0, 0) != 0)
        throw stdext::exception("Unable to restrict load to text: {}", toString(-1));

    newTable();
    newTable();
    pushString("v");
    setField("__mode", -2);
    setMetatable(-2);
    m_weakValuesRef = ref();

    pushCFunction(&errorHandler);
    g_errorHandlerRef = ref();
    newTable();
    newTable();
    pushString("v");
    setField("__mode", -2);
    setMetatable(-2);
    g_callValuesRef = ref();
    pushString("fieldmethods");
    g_fieldMethodsKeyRef = ref();
    pushString("methods");
    g_methodsKeyRef = ref();

    // require finds scripts through the engine's searcher alone, which reads
    // the resource paths as text. LuaJIT's own would load a file of bytecode
    // (not verified) from ./?.lua or a native library from ./?.so: only
    // package.preload, which holds functions the scripts put there, stays
    // ahead of it. package.path and package.cpath name nothing.
    getGlobal("package");
    getField("loaders", -1);
    pushCFunction(&luaScriptLoader);
    rawSeti(2, -2);
    for (int entry = 3; entry <= 5; ++entry) {
        pushNil();
        rawSeti(entry, -2);
    }
    pop(1);
    pushString("");
    setField("path", -2);
    pushString("");
    setField("cpath", -2);
    pop(1);

    pushCFunction(&luaDofile);
    setGlobal("dofile");
    pushCFunction(&luaDofiles);
    setGlobal("dofiles");
    pushCFunction(&luaLoadfile);
    setGlobal("loadfile");
}

void LuaInterface::terminate()
{
    if (m_state) {
        lua_close(m_state);
        m_state = nullptr;
    }
    m_metatableCache.clear();
    m_classMetatableRefs.clear();
    m_classMetatables.clear();
    m_weakValuesRef = LUA_NOREF;
    m_functionMetatableRef = LUA_NOREF;
    m_globalsRef = LUA_NOREF;
    g_errorHandlerRef = LUA_NOREF;
    g_callValuesRef = LUA_NOREF;
    g_fieldMethodsKeyRef = LUA_NOREF;
    g_methodsKeyRef = LUA_NOREF;
    m_fieldKeys.clear();
    clearGlobalFieldKeys();
    m_nativeCallDepth = 0;
    m_protectedCallDepth = 0;
    m_liveObjectUserdata = 0;
    m_liveFunctionUserdata = 0;
}

int LuaInterface::collectGarbage()
{
    if (!m_state || g_collecting)
        return 0;
    g_collecting = true;
    struct Reset { ~Reset() { g_collecting = false; } } reset;

    // Protected, so that a failing finaliser of a script cannot end the process.
    const auto collect = [](lua_State* L) -> int {
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_pushinteger(L, lua_gc(L, LUA_GCCOLLECT, 0));
        return 1;
    };
    const int top = stackSize();
    pushCFunction(collect);
    const ScriptRun run(*this); // finalisers of scripts run
    if (lua_pcall(m_state, 0, 1, 0) != 0) {
        g_logger.error("Lua garbage collection failed: {}", toString(-1));
        lua_settop(m_state, top);
        return 0;
    }
    const int result = static_cast<int>(toInteger(-1));
    lua_settop(m_state, top);
    return result;
}

// Registration.

void LuaInterface::registerSingletonClass(std::string_view name)
{
    newTable();
    pushValue(-1);
    setGlobal(name);
    pop(1);
}

void LuaInterface::newGlobalTable(std::string_view name)
{
    newTable();
    setGlobal(name);
}

void LuaInterface::registerClass(std::string_view className, std::string_view baseClass)
{
    const std::string name(className);
    const auto newNamedTable = [&](const std::string& global) {
        newTable();
        pushValue(-1);
        setGlobal(global);
        pushString(className);
        setField("__name", -2);
        pushString(baseClass);
        setField("__baseName", -2);
        return stackSize();
    };
    const int klass = newNamedTable(name);
    const int fieldMethods = newNamedTable(name + "_fieldmethods");
    const int metatable = newNamedTable(name + "_mt");

    pushCppFunction([](LuaInterface* lua) { return lua->objectIndexHook(); });
    setField("__index", metatable);
    pushCppFunction([](LuaInterface* lua) { return lua->objectNewIndexHook(); });
    setField("__newindex", metatable);
    pushCppFunction([](LuaInterface* lua) { return lua->objectEqualHook(); });
    setField("__eq", metatable);
    pushCppFunction([](LuaInterface* lua) { return lua->objectCollectHook(); });
    setField("__gc", metatable);
    pushValue(klass);
    setField("methods", metatable);
    pushValue(fieldMethods);
    setField("fieldmethods", metatable);

    // The metatable's identity tells engine objects from any other userdata.
    m_classMetatables.insert(lua_topointer(m_state, metatable));
    pushValue(metatable);
    const int metatableRef = ref();
    if (const auto previous = m_classMetatableRefs.find(name); previous != m_classMetatableRefs.end())
        unref(previous->second);
    m_classMetatableRefs[name] = metatableRef;
    m_metatableCache.clear();

    if (!className.empty() && className != "LuaObject") {
        newTable();
        getGlobal(baseClass);
        setField("__index", -2);
        setMetatable(klass);

        newTable();
        getGlobal(std::string(baseClass) + "_fieldmethods");
        setField("__index", -2);
        setMetatable(fieldMethods);
    }
    pop(3);
}

void LuaInterface::registerClassFunction(std::string_view tableName, std::string_view functionName, LuaCppFunction function)
{
    getGlobal(tableName);
    pushCppFunction(std::move(function));
    setField(functionName, -2);
    pop(1);
}

void LuaInterface::bindClassMemberFunction(std::string_view className, std::string_view functionName, LuaCppFunction function)
{
    registerClassFunction(className, functionName, std::move(function));
}

void LuaInterface::bindClassMemberField(std::string_view className, std::string_view field, LuaCppFunction getFunction, LuaCppFunction setFunction)
{
    getGlobal(std::string(className) + "_fieldmethods");
    if (getFunction) {
        pushCppFunction(std::move(getFunction));
        setField(fmt::format("get_{}", field), -2);
    }
    if (setFunction) {
        pushCppFunction(std::move(setFunction));
        setField(fmt::format("set_{}", field), -2);
    }
    pop(1);
}

void LuaInterface::bindGlobalFunction(std::string_view functionName, LuaCppFunction function)
{
    pushCppFunction(std::move(function));
    setGlobal(functionName);
}

void LuaInterface::registerClassCFunction(std::string_view tableName, std::string_view functionName, lua_CFunction function)
{
    getGlobal(tableName);
    pushCFunction(function);
    setField(functionName, -2);
    pop(1);
}

void LuaInterface::pushCppFunction(LuaCppFunction function)
{
    auto** block = static_cast<LuaCppFunction**>(lua_newuserdata(m_state, sizeof(LuaCppFunction*)));
    *block = nullptr;
    // The collector hook is in place before the callable is, so it is always
    // released. Every function's userdata shares the one metatable that holds it.
    if (m_functionMetatableRef == LUA_NOREF) {
        lua_createtable(m_state, 0, 1);
        pushCFunction(&functionCollectHook);
        setField("__gc", -2);
        m_functionMetatableRef = ref();
    }
    getRef(m_functionMetatableRef);
    setMetatable(-2);
    *block = new LuaCppFunction(std::move(function));
    ++m_liveFunctionUserdata;
    lua_pushcclosure(m_state, &nativeCallTrampoline, 1);
}

int LuaInterface::classMetatableRef(const LuaObject& object)
{
    const std::type_index type(typeid(object));
    if (const auto cached = m_metatableCache.find(type); cached != m_metatableCache.end())
        return cached->second;
    const std::string className = object.getClassName();
    auto registered = m_classMetatableRefs.find(className);
    if (registered == m_classMetatableRefs.end()) {
        // A class that was never declared is pushed as its nearest declared base.
        const std::string base = nearestDeclaredBase(typeid(object));
        registered = m_classMetatableRefs.find(base);
        if (registered == m_classMetatableRefs.end()) {
            const std::string message = fmt::format("Metatable for class '{}' not found, did you bind the C++ class?", className);
            g_logger.fatal(message);
            throw stdext::exception(message);
        }
        g_logger.warning("Metatable for class '{}' not found, its objects reach Lua as '{}'", className, base);
    }
    m_metatableCache.emplace(type, registered->second);
    return registered->second;
}

std::string LuaInterface::nearestDeclaredBase(const std::type_info& type) const
{
    // The bases, breadth first, from the compiler's type information.
    std::vector<const std::type_info*> level{ &type };
    for (int depth = 0; depth < 64 && !level.empty(); ++depth) {
        std::vector<const std::type_info*> next;
        for (const std::type_info* info : level) {
            if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(info))
                next.push_back(single->__base_type);
            else if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(info)) {
                for (unsigned i = 0; i < multiple->__base_count; ++i)
                    next.push_back(multiple->__base_info[i].__base_type);
            }
        }
        for (const std::type_info* base : next) {
            std::string name = stdext::demangleClassName(base->name());
            if (m_classMetatableRefs.contains(name))
                return name;
        }
        level = std::move(next);
    }
    return {};
}

void LuaInterface::pushObject(const LuaObjectPtr& object)
{
    const int metatableRef = classMetatableRef(*object);
    auto* block = static_cast<ObjectUserdata*>(lua_newuserdata(m_state, sizeof(ObjectUserdata)));
    new (block) ObjectUserdata{ object, &g_objectTag };
    ++m_liveObjectUserdata;
    getRef(metatableRef);
    setMetatable(-2);
}

bool LuaInterface::pushCallValue(LuaObject& object)
{
    lua_State* L = m_state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_callValuesRef);
    pushAddressKey(L, &object);
    lua_rawget(L, -2);
    // The table holds only the values pushed here, so the block alone is
    // checked. A kept value co-owns its object: finding it proves ownership.
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        const auto* block = static_cast<const ObjectUserdata*>(lua_touserdata(L, -1));
        if (block->tag == &g_objectTag && block->object.get() == &object) {
            lua_remove(L, -2);
            return true;
        }
    }
    lua_pop(L, 1);
    const LuaObjectPtr owner = object.weak_from_this().lock();
    if (!owner) {
        lua_pop(L, 1);
        return false;
    }
    pushObject(owner);
    pushAddressKey(L, &object);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
    return true;
}

LuaInterface::FieldKeys LuaInterface::fieldKeys(std::string_view field)
{
    if (const auto found = m_fieldKeys.find(absl::string_view(field.data(), field.size())); found != m_fieldKeys.end())
        return found->second;
    if (m_fieldKeys.size() >= MaxFieldKeys)
        return {};
    FieldKeys keys;
    pushString(field);
    keys.name = ref();
    pushGetterName(field);
    keys.getter = ref();
    m_fieldKeys.emplace(std::string(field), keys);
    return keys;
}

void LuaInterface::pushFieldKey(const FieldKeys& keys, std::string_view field)
{
    if (keys.name != LUA_NOREF)
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, keys.name);
    else
        pushString(field);
}

void LuaInterface::pushGetterKey(const FieldKeys& keys, std::string_view field)
{
    if (keys.getter != LUA_NOREF)
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, keys.getter);
    else
        pushGetterName(field);
}

// As LuaObject::pushScriptField; a field table without a metatable is read raw.
void LuaInterface::pushScriptFieldOf(const LuaObject& object, const FieldKeys& keys, std::string_view field)
{
    const int fields = object.getFieldsTableRef();
    if (fields == -1) {
        pushNil();
        return;
    }
    getRef(fields);
    bool plainTable = false;
    if (lua_type(m_state, -1) == LUA_TTABLE) {
        plainTable = !lua_getmetatable(m_state, -1);
        if (!plainTable)
            pop(1);
    }
    if (plainTable) {
        pushFieldKey(keys, field);
        lua_rawget(m_state, -2);
    } else {
        getField(field, -1);
    }
    remove(-2);
}

LuaInterface::FieldCall LuaInterface::pushFieldForCall(LuaObject& object, std::string_view field)
{
    // The order of objectIndexHook (a field getter, the object's field table,
    // the class methods), read here without a call through the metamethod.
    if (!pushCallValue(object))
        return FieldCall::NotOwned;
    const int self = stackSize();
    const FieldKeys keys = fieldKeys(field);
    const bool hasMetatable = getMetatable(self);
    bool found = false;
    if (hasMetatable) {
        getRef(g_fieldMethodsKeyRef);
        rawGet(self + 1);
        if (isTable(-1)) {
            pushGetterKey(keys, field);
            getTable(-2);
            if (!isNil(-1)) {
                lua_replace(m_state, self + 1);
                lua_settop(m_state, self + 1);
                pushValue(self);
                callFunction(1, 1);
                found = true;
            }
        }
        if (!found)
            lua_settop(m_state, self + 1);
    }
    if (!found) {
        pushScriptFieldOf(object, keys, field);
        if (isNil(-1) && hasMetatable) {
            pop(1);
            getRef(g_methodsKeyRef);
            rawGet(self + 1);
            if (isTable(-1))
                getField(field, -1);
            else
                pushNil();
        }
    }
    // Only the value above the object's: it takes the slot of the metatable
    // (and the methods table) under it.
    const int above = stackSize() - self;
    if (above >= 2) {
        lua_replace(m_state, self + 1);
        if (above > 2)
            lua_settop(m_state, self + 1);
    }
    if (isNil(-1)) {
        lua_settop(m_state, self - 1);
        return FieldCall::Missing;
    }
    insert(-2);
    return FieldCall::Pushed;
}

LuaInterface::ObjectUserdata* LuaInterface::objectBlockAt(int index)
{
    if (lua_type(m_state, index) != LUA_TUSERDATA || lua_objlen(m_state, index) != sizeof(ObjectUserdata))
        return nullptr;
    auto* block = static_cast<ObjectUserdata*>(lua_touserdata(m_state, index));
    if (block->tag != &g_objectTag || !lua_getmetatable(m_state, index))
        return nullptr;
    const bool engineClass = m_classMetatables.contains(lua_topointer(m_state, -1));
    lua_pop(m_state, 1);
    return engineClass ? block : nullptr;
}

LuaObjectPtr LuaInterface::toObject(int index)
{
    const ObjectUserdata* block = objectBlockAt(index);
    return block ? block->object : nullptr;
}

LuaObject* LuaInterface::toObjectPointer(int index)
{
    const ObjectUserdata* block = objectBlockAt(index);
    return block ? block->object.get() : nullptr;
}

LuaObjectPtr LuaInterface::popObject()
{
    LuaObjectPtr object = toObject(-1);
    pop(1);
    return object;
}

// Object hooks; they run inside the native-call trampoline.

int LuaInterface::objectIndexHook()
{
    const LuaObjectPtr object = toObject(1);
    // The key stays on the stack, so that its text stays valid while it is read.
    lua_settop(m_state, 2);
    const std::string_view key = toStringView(2);

    const auto pushFromMetatableField = [&](std::string_view field, std::string_view entry) {
        if (!getMetatable(1)) {
            pushNil();
            return;
        }
        getField(field, -1);
        remove(-2);
        if (isTable(-1))
            getField(entry, -1);
        else
            pushNil();
        remove(-2);
    };

    char getterName[64];
    const bool shortKey = key.size() <= sizeof(getterName) - 4;
    std::string longName;
    if (shortKey) {
        std::memcpy(getterName, "get_", 4);
        std::memcpy(getterName + 4, key.data(), key.size());
    } else
        longName = fmt::format("get_{}", key);
    pushFromMetatableField("fieldmethods", shortKey ? std::string_view(getterName, key.size() + 4) : std::string_view(longName));
    if (!isNil(-1)) {
        remove(2);
        insert(-2);
        callFunction(1, 1);
        return 1;
    }
    pop(1);

    if (object)
        object->pushScriptField(key);
    else
        pushNil();
    if (!isNil(-1)) {
        remove(-2);
        return 1;
    }
    pop(1);

    pushFromMetatableField("methods", key);
    remove(-2);
    return 1;
}

int LuaInterface::objectNewIndexHook()
{
    const LuaObjectPtr object = toObject(1);
    const std::string key = toString(2);
    if (object && key.size() > 1 && key.starts_with("on"))
        object->markScriptFieldPresent(key);

    lua_settop(m_state, 3);
    remove(2);  // userdata, value
    insert(1);  // value, userdata

    pushNil();
    if (getMetatable(2)) {
        getField("fieldmethods", -1);
        remove(-2);
        if (isTable(-1)) {
            getField("set_" + key, -1);
            remove(-2);
        } else {
            pop(1);
            pushNil();
        }
        remove(-2);
    }
    if (!isNil(-1)) {
        insert(1);  // setter, value, userdata
        insert(2);  // setter, userdata, value
        callFunction(2, 0);
        return 0;
    }
    pop(2);  // the setter's nil and the userdata
    if (object)
        object->setScriptField(key);
    else
        pop(1);
    return 0;
}

int LuaInterface::objectEqualHook()
{
    bool same = false;
    if (isUserdata(1) && isUserdata(2)) {
        const ObjectUserdata* left = objectBlockAt(1);
        const ObjectUserdata* right = objectBlockAt(2);
        same = left && right && left->object.get() == right->object.get();
    }
    lua_settop(m_state, 0);
    pushBoolean(same);
    return 1;
}

int LuaInterface::objectCollectHook()
{
    if (ObjectUserdata* block = objectBlockAt(1)) {
        if (block->object) {
            block->object.reset();
            --m_liveObjectUserdata;
        }
        block->tag = nullptr;
    }
    lua_settop(m_state, 0);
    return 0;
}

// Native entry points.

int LuaInterface::nativeCallTrampoline(lua_State* L)
{
    LuaInterface& lua = g_lua;
    lua_State* const previous = lua.m_state;
    lua.m_state = L;
    ++lua.m_nativeCallDepth;
    {
        // Also runs when a Lua error raised below unwinds through this frame.
        struct Restore
        {
            lua_State* previous;
            ~Restore()
            {
                --g_lua.m_nativeCallDepth;
                g_lua.m_state = previous;
            }
        } restore{ previous };

        std::string failure;
        try {
            LuaCppFunction* function = nullptr;
            const int upvalue = lua_upvalueindex(1);
            if (lua_type(L, upvalue) == LUA_TUSERDATA && lua_objlen(L, upvalue) == sizeof(LuaCppFunction*))
                function = *static_cast<LuaCppFunction**>(lua_touserdata(L, upvalue));
            if (!function)
                throw std::bad_function_call();
            return (*function)(&lua);
        } catch (const stdext::exception& exception) {
            failure = fmt::format("C++ call failed: {}", lua.traceback(exception.what(), 0));
        } catch (const std::exception& exception) {
            failure = fmt::format("C++ std::exception: {}", lua.traceback(exception.what(), 0));
        } catch (...) {
            // A Lua error raised below is a foreign exception here: it goes on as that Lua error.
            if (!std::current_exception()) {
                beforeLuaUnwind();
                throw;
            }
            failure = lua.traceback("Unknown C++ exception", 0);
        }
        lua_settop(L, 0);
        lua_pushlstring(L, failure.data(), failure.size());
    }
    beforeLuaUnwind();
    return lua_error(L);
}

int LuaInterface::functionCollectHook(lua_State* L)
{
    StateSwap swap(L);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) == sizeof(LuaCppFunction*)) {
        auto** block = static_cast<LuaCppFunction**>(lua_touserdata(L, 1));
        LuaCppFunction* function = *block;
        *block = nullptr;
        if (function) {
            delete function;
            --g_lua.m_liveFunctionUserdata;
        }
    }
    lua_settop(L, 0);
    return 0;
}

int LuaInterface::errorHandler(lua_State* L)
{
    StateSwap swap(L);
    std::string error = g_lua.toString(-1);
    lua_pop(L, 1);
    if (error.find("stack traceback:") == std::string::npos)
        error = g_lua.traceback(error, 1);
    lua_pushlstring(L, error.data(), error.size());
    return 1;
}

std::string LuaInterface::requiredScriptPath(const std::string& moduleName)
{
    // A path ("/probe/text", "text.lua") stands as it is; in a module name,
    // as in Lua everywhere, the dots are folders: "probe.text" is probe/text.lua.
    if (moduleName.starts_with('/') || isFileType(moduleName, "lua"))
        return moduleName;
    std::string path = moduleName;
    std::replace(path.begin(), path.end(), '.', '/');
    // Beside the script that requires it, else from the root, where every
    // module's folder is.
    const std::string beside = resolveScriptPath(path);
    if (files().fileExists(guessFilePath(beside, "lua")))
        return beside;
    return "/" + path;
}

int LuaInterface::luaScriptLoader(lua_State* L)
{
    StateSwap swap(L);
    const std::string name = g_lua.toString(1);
    std::string failure;
    try {
        g_lua.loadScript(g_lua.requiredScriptPath(name));
        return 1;
    } catch (const std::exception& exception) {
        failure = fmt::format("\n\t{}", exception.what());
    }
    lua_pushlstring(L, failure.data(), failure.size());
    return 1;
}

bool LuaInterface::loadScriptArgument()
{
    const std::string name = toString(1);
    lua_settop(m_state, 0);
    std::string failure;
    try {
        loadScript(name);
        return true;
    } catch (const std::exception& exception) {
        failure = exception.what();
    }
    lua_pushlstring(m_state, failure.data(), failure.size());
    return false;
}

int LuaInterface::luaDofile(lua_State* L)
{
    StateSwap swap(L);
    if (!g_lua.loadScriptArgument()) {
        swap.restore();
        beforeLuaUnwind();
        return lua_error(L);
    }
    // Unprotected: an error of the chunk passes through unchanged.
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L);
}

int LuaInterface::luaLoadfile(lua_State* L)
{
    StateSwap swap(L);
    if (!g_lua.loadScriptArgument()) {
        swap.restore();
        beforeLuaUnwind();
        return lua_error(L);
    }
    return 1;
}

int LuaInterface::luaDofiles(lua_State* L)
{
    StateSwap swap(L);
    std::string filter;
    bool recursive = false;
    if (lua_gettop(L) > 2) {
        filter = g_lua.toString(-1);
        lua_pop(L, 1);
    }
    if (lua_gettop(L) >= 2) {
        recursive = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    const std::string directory = g_lua.toString(-1);
    lua_settop(L, 0);
    bool done = false;
    {
        std::string failure;
        try {
            g_lua.runDirectoryScripts(directory, recursive, filter);
            done = true;
        } catch (const std::exception& exception) {
            failure = exception.what();
        }
        if (!done)
            lua_pushlstring(L, failure.data(), failure.size());
    }
    if (!done) {
        swap.restore();
        beforeLuaUnwind();
        return lua_error(L);
    }
    return 0;
}

// Scripts.

const FileSystem& LuaInterface::files() const
{
    static const NativeFileSystem currentDirectory(".");
    return m_files ? *m_files : currentDirectory;
}

std::string LuaInterface::resolveScriptPath(const std::string& name)
{
    if (name.starts_with('/'))
        return name;
    return getCurrentSourcePath() + "/" + name;
}

void LuaInterface::runDirectoryScripts(const std::string& directory, bool recursive, const std::string& filter)
{
    const auto run = [&](const auto& self, const std::string& path, int depth) -> void {
        if (depth > maxDirectoryDepth)
            throw stdext::exception("directory nesting too deep: '{}'", path);
        std::vector<std::string> names = files().listDirectoryFiles(path);
        // Listing order is arbitrary; sorted, the loading order stays stable.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string entry = path + "/" + name;
            if (recursive && files().directoryExists(entry))
                self(self, entry, depth + 1);
            else if (isFileType(name, "lua") && (filter.empty() || name.find(filter) != std::string::npos)) {
                loadScript(entry);
                call(0, 0);
            }
        }
    };
    run(run, resolveScriptPath(directory), 0);
}

void LuaInterface::loadScript(const std::string& fileName)
{
    const std::string path = guessFilePath(resolveScriptPath(fileName), "lua");
    const std::string contents = files().readFileContents(path);
    loadBuffer(contents, "@" + path);
}

void LuaInterface::loadBuffer(std::string_view buffer, std::string_view source)
{
    const std::string chunkName(source);
    // Text only: precompiled bytecode is not verified, and a module file may
    // come from a download.
    if (luaL_loadbufferx(m_state, buffer.data(), buffer.size(), chunkName.c_str(), "t") != 0) {
        const std::string error = popString();
        throw LuaException::keepingStack(error, 0);
    }
}

bool LuaInterface::safeRunScript(const std::string& fileName)
{
    try {
        runScript(fileName);
        return true;
    } catch (const std::exception& exception) {
        g_logger.error("Failed to load script '{}': {}", fileName, exception.what());
        return false;
    }
}

void LuaInterface::runScript(const std::string& fileName)
{
    loadScript(fileName);
    safeCall(0, 0);
}

void LuaInterface::runBuffer(std::string_view buffer, std::string_view source)
{
    loadBuffer(buffer, source);
    safeCall(0, 0);
}

void LuaInterface::loadFunction(std::string_view buffer, std::string_view source)
{
    if (buffer.empty()) {
        pushNil();
        return;
    }
    const std::string code = buffer.starts_with("function") ? fmt::format("__func = {}", buffer) : fmt::format("__func = function(self)\n{}\nend", buffer);
    loadBuffer(code, source);
    safeCall(0, 0);
    getGlobal("__func");
    pushNil();
    setGlobal("__func");
}

void LuaInterface::evaluateExpression(std::string_view expression, std::string_view source)
{
    if (expression.empty()) {
        pushNil();
        return;
    }
    loadBuffer(fmt::format("__exp = ({})", expression), source);
    safeCall(0, 0);
    getGlobal("__exp");
    pushNil();
    setGlobal("__exp");
}

int LuaInterface::safeCall(int numArgs, int numRets)
{
    const int previousStackSize = stackSize();
    const int base = previousStackSize - numArgs - 1;
    // A handler that raises its own event again (onHealthChange calling
    // setHealth) nests a native frame and a protected call per level on the
    // C stack, and nothing else bounds that: past the bound the call fails
    // as a Lua error, naming the innermost calls of the chain.
    if (m_protectedCallDepth >= MaxNestedCalls) {
        const std::string error = traceback(fmt::format("calls into Lua nested too deeply (more than {})", MaxNestedCalls), 1);
        lua_settop(m_state, base);
        throw LuaException::keepingStack(error, -1);
    }
    struct Nesting
    {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting{ m_protectedCallDepth };
    // The handler made once per state: a new closure per call cost an allocation.
    if (g_errorHandlerRef != LUA_NOREF)
        getRef(g_errorHandlerRef);
    else
        pushCFunction(&errorHandler);
    insert(base + 1);
    const int status = pcall(numArgs, base + 1);
    // The handler sits under the results; with none, dropping the top is enough.
    if (status == 0 && stackSize() == base + 1)
        lua_settop(m_state, base);
    else
        remove(base + 1);
    if (status != 0) {
        // Not logged here: the one who catches it says what failed, once.
        const std::string error = toString(-1);
        lua_settop(m_state, base);
        throw LuaException::keepingStack(error, -1);
    }
    const int results = stackSize() - base;
    if (numRets == -1)
        return results;
    lua_settop(m_state, base + numRets);
    return numRets;
}

int LuaInterface::callFunction(int numArgs, int numRets)
{
    const int base = stackSize() - numArgs - 1;
    int results = 0;
    try {
        const int callee = base + 1;
        if (isFunction(callee)) {
            results = safeCall(numArgs, -1);
            if (numRets != -1 && numRets != results)
                throw LuaException::keepingStack("function call didn't return the expected number of results", 0);
        } else if (isTable(callee)) {
            // The handlers are taken first, so a handler that changes the table cannot break the walk.
            // A non-function entry ends the walk where it stands: the handlers before it still run.
            const int handlers = stackSize() + 1;
            newTable();
            int count = 0;
            bool nonFunction = false;
            pushNil();
            while (next(callee)) {
                if (!isFunction(-1)) {
                    nonFunction = true;
                    pop(2);
                    break;
                }
                rawSeti(++count, handlers);
            }
            bool done = false;
            for (int i = 1; i <= count && !done; ++i) {
                rawGeti(i, handlers);
                for (int arg = 1; arg <= numArgs; ++arg)
                    pushValue(callee + arg);
                const int rets = safeCall(numArgs, -1);
                if (rets == 1)
                    done = popBoolean();
                else if (rets > 1)
                    throw LuaException::keepingStack("function call didn't return the expected number of results", 0);
            }
            if (!done && nonFunction)
                throw LuaException::keepingStack("attempt to call a non function", 0);
            lua_settop(m_state, base);
            if (numRets == -1 || numRets == 1) {
                pushBoolean(done);
                results = 1;
            }
        } else if (isNil(callee)) {
            lua_settop(m_state, base);
        } else {
            throw LuaException::keepingStack("attempt to call a non function value", 0);
        }
    } catch (const std::exception& exception) {
        g_logger.error("Protected lua call failed: {}", exception.what());
        lua_settop(m_state, base);
        results = 0;
    }
    if (numRets != -1) {
        for (; results < numRets; ++results)
            pushNil();
    }
    return results;
}

// Errors.

void LuaInterface::raiseError(std::string_view message)
{
    if (!isInNativeCall())
        throw stdext::exception(message);
    pushString(message);
    error();
}

void LuaInterface::error()
{
    beforeLuaUnwind();
    lua_error(m_state);
    std::abort();  // lua_error does not return
}

std::string LuaInterface::traceback(std::string_view message, int level)
{
    if (!m_state)
        return std::string(message);
    std::string result(message);
    const int top = stackSize();
    // The script-visible debug.traceback, called protected: a script that breaks it changes texts, never control flow.
    lua_pushliteral(m_state, "debug");
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (isTable(-1)) {
        lua_pushliteral(m_state, "traceback");
        lua_rawget(m_state, -2);
        if (isFunction(-1)) {
            pushString(message);
            pushInteger(level);
            const ScriptRun run(*this);
            if (lua_pcall(m_state, 2, 1, 0) == 0 && lua_type(m_state, -1) == LUA_TSTRING)
                result = toString(-1);
        }
    }
    lua_settop(m_state, top);
    return result;
}

// Debug information.

void LuaInterface::pushCallLevelFunction(int level)
{
    lua_Debug record{};
    if (lua_getstack(m_state, level, &record))
        lua_getinfo(m_state, "f", &record);
    else
        pushNil();
}

std::string LuaInterface::sourceDirectoryOfFunction()
{
    lua_Debug record{};
    lua_getinfo(m_state, ">S", &record);
    const std::string_view source = record.source ? record.source : "";
    if (!source.starts_with('@'))
        return {};
    std::string path(source.substr(1));
    if (const auto slash = path.rfind('/'); slash != std::string::npos)
        path.resize(slash);
    if (const auto colon = path.rfind(':'); colon != std::string::npos)
        path.resize(colon);
    return path;
}

std::string LuaInterface::getCurrentSourcePath()
{
    if (!m_state)
        return {};
    if (!isOnLuaThread()) {
        g_logger.warning("GetCurrentSourcePath is being called outside the context of the lua call.");
        return {};
    }
    for (int level = 0;; ++level) {
        pushCallLevelFunction(level);
        if (isNil(-1)) {
            pop(1);
            return {};
        }
        if (isLuaFunction(-1))
            return sourceDirectoryOfFunction();
        pop(1);
    }
}

std::string LuaInterface::callLevelLocation(int level)
{
    lua_Debug record{};
    if (lua_getstack(m_state, level, &record))
        lua_getinfo(m_state, "Sl", &record);
    return fmt::format("{}:{}", record.short_src, record.currentline);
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
