#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <lua.hpp>

#include <framework/stdext/demangle.h>
#include <framework/stdext/filesystem.h>
#include <framework/stdext/thread.h>

#include "luaexception.h"
#include "luaobject.h"
#include "luatypetext.h"

class LuaInterface;

// A native function as Lua sees it: reads its arguments from the stack, pushes
// its results and answers how many it pushed.
using LuaCppFunction = std::function<int(LuaInterface*)>;

// The one Lua state of the process and the only way native code touches it.
// Everything runs on the logic thread.
class LuaInterface
{
public:
    LuaInterface() = default;
    LuaInterface(const LuaInterface&) = delete;
    LuaInterface& operator=(const LuaInterface&) = delete;

    void init();
    void terminate();
    int collectGarbage();

    lua_State* getState() const { return m_state; }
    bool isInitialized() const { return m_state != nullptr; }
    // Bumped by every init: references taken from an earlier state are never used on a newer one.
    unsigned getGeneration() const { return m_generation; }

    // Where the script loaders read (the application connects the resource
    // layer); null restores the default, the current directory as root "/".
    void setFileSystem(const FileSystem* files) { m_files = files; }

    // The thread that runs Lua, as its stdext::getThreadId number; -1 while none
    // is recorded (start-up, and again after the main loop), and then only the
    // process's first thread, which runs Lua in those phases, passes the checks.
    void recordLuaThread() { setLuaThreadId(stdext::getThreadId()); }
    void clearLuaThread() { setLuaThreadId(-1); }
    void setLuaThreadId(int16_t id) { m_luaThreadId.store(id, std::memory_order_relaxed); }
    int16_t getLuaThreadId() const { return m_luaThreadId.load(std::memory_order_relaxed); }
    bool isOnLuaThread() const
    {
        const int16_t luaThread = getLuaThreadId();
        return luaThread < 0 ? stdext::isFirstThread() : luaThread == stdext::getThreadId();
    }

    // Class registration and binding.
    void registerSingletonClass(std::string_view name);
    void newGlobalTable(std::string_view name);
    void registerClass(std::string_view className, std::string_view baseClass = "LuaObject");
    template<typename C, typename B = LuaObject>
    void registerClass() { registerClass(stdext::demangleClass<C>(), stdext::demangleClass<B>()); }
    // The callables are taken by value and moved on: a registration copies none.
    void registerClassFunction(std::string_view tableName, std::string_view functionName, LuaCppFunction function);
    void bindClassMemberFunction(std::string_view className, std::string_view functionName, LuaCppFunction function);
    void bindClassMemberField(std::string_view className, std::string_view field, LuaCppFunction getFunction, LuaCppFunction setFunction);
    void bindGlobalFunction(std::string_view functionName, LuaCppFunction function);
    void registerClassCFunction(std::string_view tableName, std::string_view functionName, lua_CFunction function);
    template<typename C>
    void registerClassMethod(std::string_view methodName, LuaCppFunction function) { registerClassFunction(stdext::demangleClass<C>(), methodName, std::move(function)); }
    template<typename C>
    void registerClassStatic(std::string_view functionName, LuaCppFunction function) { bindClassMemberFunction(stdext::demangleClass<C>(), functionName, std::move(function)); }

    void pushCppFunction(LuaCppFunction function);
    void pushObject(const LuaObjectPtr& object);
    // The metatable of the object's class, through the cache of metatables by type.
    void pushClassMetatable(const LuaObject& object) { getRef(classMetatableRef(object)); }
    // The object of an engine object userdata; an empty pointer for any other value.
    LuaObjectPtr toObject(int index = -1);
    // For a call into one of the object's fields: pushes the field's value, read
    // as the object's "__index" reads it, and the object's value; pushes nothing
    // and answers Missing when the field is nil, NotOwned when no shared pointer
    // owns the object. The object's value is kept (weakly) for the next call.
    enum class FieldCall : uint8_t
    {
        Pushed,
        Missing,
        NotOwned
    };
    FieldCall pushFieldForCall(LuaObject& object, std::string_view field);
    LuaObjectPtr popObject();
    LuaObject* toObjectPointer(int index = -1);

    // The argument reader of the bindings: throws LuaBadValueCastException when the value does not convert.
    template<typename T> T checkedCast(int index);
    template<typename T> T popValue();
    template<typename T> int pushTyped(const T& value);
    // Pushes each value in order; answers how many Lua values that made.
    template<typename... T> int pushValues(const T&... values);

    // Calls the function in a field of a global table ("g_game", "onTextMessage").
    // R void: the results are dropped; otherwise the last result converted to R,
    // R's default when nothing was called. Refused off the Lua thread.
    template<typename R = void, typename... T>
    R callGlobalField(std::string_view global, std::string_view field, const T&... args);
    // The timed call itself: answers the number of results left on the stack.
    template<typename... T>
    int luaCallGlobalField(std::string_view global, std::string_view field, const T&... args);
    // Whether getGlobalField found that field missing, read raw from plain
    // tables outside any script call, and nothing could have set it since.
    bool isGlobalFieldKnownMissing(std::string_view global, std::string_view field) const;

    // Marks a script run by a raw call of the C API (held around it).
    class ScriptRun
    {
    public:
        explicit ScriptRun(LuaInterface& lua) : m_lua(lua) { ++m_lua.m_scriptDepth; }
        ~ScriptRun()
        {
            --m_lua.m_scriptDepth;
            ++m_lua.m_stateVersion;
        }
        ScriptRun(const ScriptRun&) = delete;
        ScriptRun& operator=(const ScriptRun&) = delete;

    private:
        LuaInterface& m_lua;
    };

    // Scripts and protected calls.
    bool safeRunScript(const std::string& fileName);
    void runScript(const std::string& fileName);
    void runBuffer(std::string_view buffer, std::string_view source);
    void loadScript(const std::string& fileName);
    void loadBuffer(std::string_view buffer, std::string_view source);
    void loadFunction(std::string_view buffer, std::string_view source = "lua function buffer");
    void evaluateExpression(std::string_view expression, std::string_view source = "lua expression");
    int safeCall(int numArgs = 0, int numRets = -1);
    int callFunction(int numArgs = 0, int numRets = 0);
    void runDirectoryScripts(const std::string& directory, bool recursive = false, const std::string& filter = {});

    // Errors.
    bool isInNativeCall() const { return m_nativeCallDepth > 0; }
    void raiseError(std::string_view message);
    std::string traceback(std::string_view message = {}, int level = 0);

    // Debug information.
    void pushCallLevelFunction(int level);
    std::string sourceDirectoryOfFunction();
    std::string getCurrentSourcePath();
    std::string callLevelLocation(int level);

    // Registry references and environments.
    int ref() { return luaL_ref(m_state, LUA_REGISTRYINDEX); }
    void unref(int reference);
    void getRef(int reference) { lua_rawgeti(m_state, LUA_REGISTRYINDEX, reference); }
    int addWeakValue();
    void pushWeakValue(int reference);
    int getGlobalsRef() const { return m_globalsRef; }
    int getWeakValuesRef() const { return m_weakValuesRef; }
    int newModuleEnvironment();
    void setThreadEnvironment(int env);
    void clearTopTable(int index = -1);

    // Stack.
    int stackSize() { return lua_gettop(m_state); }
    void pop(int n = 1) { if (n > 0) lua_settop(m_state, -n - 1); }
    void clearStack() { pop(stackSize()); }
    void insert(int index) { lua_insert(m_state, index); }
    void remove(int index) { lua_remove(m_state, index); }
    void pushValue(int index = -1) { lua_pushvalue(m_state, index); }

    // Type tests.
    bool isNil(int index = -1) { return lua_type(m_state, index) == LUA_TNIL; }
    bool isBoolean(int index = -1) { return lua_type(m_state, index) == LUA_TBOOLEAN; }
    bool isNumber(int index = -1) { return lua_isnumber(m_state, index) != 0; }
    bool isString(int index = -1) { return lua_isstring(m_state, index) != 0; }
    bool isTable(int index = -1) { return lua_type(m_state, index) == LUA_TTABLE; }
    bool isFunction(int index = -1) { return lua_type(m_state, index) == LUA_TFUNCTION; }
    bool isUserdata(int index = -1) { return lua_isuserdata(m_state, index) != 0; }
    bool isCFunction(int index = -1) { return lua_iscfunction(m_state, index) != 0; }
    bool isLuaFunction(int index = -1) { return isFunction(index) && !isCFunction(index); }
    std::string typeName(int index = -1) { return lua_typename(m_state, lua_type(m_state, index)); }

    // Conversions.
    bool toBoolean(int index = -1) { return lua_toboolean(m_state, index) != 0; }
    int64_t toInteger(int index = -1);
    double toNumber(int index = -1) { return lua_tonumber(m_state, index); }
    double toDouble(int index = -1) { return lua_tonumber(m_state, index); }
    std::string toString(int index = -1);
    // Valid only while the Lua string stays referenced.
    std::string_view toStringView(int index = -1);
    void* toUserdata(int index = -1) { return lua_touserdata(m_state, index); }

    bool popBoolean() { const bool value = toBoolean(-1); pop(1); return value; }
    int64_t popInteger() { const int64_t value = toInteger(-1); pop(1); return value; }
    double popNumber() { const double value = toNumber(-1); pop(1); return value; }
    std::string popString() { std::string value = toString(-1); pop(1); return value; }
    void* popUserdata() { void* value = toUserdata(-1); pop(1); return value; }

    // Pushes.
    void pushNil() { lua_pushnil(m_state); }
    void pushInteger(int64_t value) { lua_pushinteger(m_state, static_cast<lua_Integer>(value)); }
    void pushNumber(double value) { lua_pushnumber(m_state, value); }
    void pushBoolean(bool value) { lua_pushboolean(m_state, value); }
    void pushString(std::string_view text) { lua_pushlstring(m_state, text.data(), text.size()); }
    void pushString(const char* text, size_t length) { lua_pushlstring(m_state, text, length); }
    void pushLightUserdata(void* pointer) { lua_pushlightuserdata(m_state, pointer); }
    void pushThread() { lua_pushthread(m_state); }
    void pushCFunction(lua_CFunction function, int upvalues = 0) { lua_pushcclosure(m_state, function, upvalues); }

    // Tables.
    void newTable() { lua_createtable(m_state, 0, 0); }
    void createTable(int arrayCount, int hashCount) { lua_createtable(m_state, arrayCount, hashCount); }
    void getField(std::string_view key, int index = -1);
    void setField(std::string_view key, int index = -2);
    // Both may run a metamethod.
    void getTable(int index = -2)
    {
        const ScriptRun run(*this);
        lua_gettable(m_state, index);
    }
    void setTable(int index = -3)
    {
        const ScriptRun run(*this);
        lua_settable(m_state, index);
    }
    void rawGet(int index = -2) { lua_rawget(m_state, index); }
    void rawGeti(int n, int index = -1) { lua_rawgeti(m_state, index, n); }
    void rawSet(int index = -3) { ++m_stateVersion; lua_rawset(m_state, index); }
    void rawSeti(int n, int index = -2) { ++m_stateVersion; lua_rawseti(m_state, index, n); }
    bool next(int index = -2) { return lua_next(m_state, index) != 0; }
    bool getMetatable(int index = -1) { return lua_getmetatable(m_state, index) != 0; }
    void setMetatable(int index = -2) { ++m_stateVersion; lua_setmetatable(m_state, index); }
    void getEnv(int index = -1) { lua_getfenv(m_state, index); }
    void setEnv(int index = -2) { ++m_stateVersion; lua_setfenv(m_state, index); }

    // Globals.
    void getGlobal(std::string_view name);
    void setGlobal(std::string_view name);
    void getGlobalField(std::string_view global, std::string_view field);

    // Calls (unprotected and raw protected).
    void call(int numArgs = 0, int numRets = 0)
    {
        const ScriptRun run(*this);
        lua_call(m_state, numArgs, numRets);
    }
    int pcall(int numArgs = 0, int errorFuncIndex = 0)
    {
        const ScriptRun run(*this);
        return lua_pcall(m_state, numArgs, LUA_MULTRET, errorFuncIndex);
    }
    [[noreturn]] void error();

    int getNativeCallDepth() const { return m_nativeCallDepth; }
    // How many protected calls into Lua may run one inside the other.
    static constexpr int MaxNestedCalls = 200;
    int getLiveObjectUserdata() const { return m_liveObjectUserdata; }
    int getLiveFunctionUserdata() const { return m_liveFunctionUserdata; }

private:
    struct ObjectUserdata;
    class StateSwap;

    void createLuaState();
    // False, with nothing pushed, when no shared pointer owns the object.
    bool pushCallValue(LuaObject& object);
    // Registry references of a field name's Lua string and of its getter's
    // name, made on the first call into that name and kept: a call then
    // neither builds nor allocates them. LUA_NOREF past MaxFieldKeys names.
    struct FieldKeys
    {
        int name{ LUA_NOREF };
        int getter{ LUA_NOREF };
    };
    static constexpr size_t MaxFieldKeys = 1024;
    FieldKeys fieldKeys(std::string_view field);
    void pushFieldKey(const FieldKeys& keys, std::string_view field);
    void pushGetterKey(const FieldKeys& keys, std::string_view field);
    void pushScriptFieldOf(const LuaObject& object, const FieldKeys& keys, std::string_view field);
    ObjectUserdata* objectBlockAt(int index);
    int classMetatableRef(const LuaObject& object);
    // The nearest base of the type, by inheritance depth, that has a metatable; empty when none has.
    std::string nearestDeclaredBase(const std::type_info& type) const;
    std::string resolveScriptPath(const std::string& name);
    // The script `require` reads for a module name.
    std::string requiredScriptPath(const std::string& moduleName);

    static int nativeCallTrampoline(lua_State* L);
    static int functionCollectHook(lua_State* L);
    static int errorHandler(lua_State* L);
    static int luaScriptLoader(lua_State* L);
    // Loads the script named by the first argument: leaves its chunk, or the error text, alone on the stack.
    bool loadScriptArgument();
    static int luaDofile(lua_State* L);
    static int luaDofiles(lua_State* L);
    static int luaLoadfile(lua_State* L);

    int objectIndexHook();
    int objectNewIndexHook();
    int objectEqualHook();
    int objectCollectHook();

    lua_State* m_state{ nullptr };
    int m_weakValuesRef{ LUA_NOREF };
    int m_nativeCallDepth{ 0 };
    // Protected calls into Lua running now, one inside the other (safeCall).
    int m_protectedCallDepth{ 0 };
    int m_liveObjectUserdata{ 0 };
    int m_liveFunctionUserdata{ 0 };
    // The one metatable of every native function's userdata (its collector hook).
    int m_functionMetatableRef{ LUA_NOREF };
    int m_globalsRef{ LUA_NOREF };
    unsigned m_generation{ 0 };
    // Moves on every write through this interface and after every script run
    // (a call, or a read that may run a metamethod): a field found missing
    // stays missing while it stands still and no script call is under way.
    uint64_t m_stateVersion{ 1 };
    // Script calls under way that native code entered through this interface.
    int m_scriptDepth{ 0 };

    // Class metatables: by dynamic type (filled on first push), by class name, and their identities.
    absl::flat_hash_map<std::type_index, int> m_metatableCache;
    absl::flat_hash_map<std::string, int> m_classMetatableRefs;
    absl::flat_hash_set<const void*> m_classMetatables;
    absl::flat_hash_map<std::string, FieldKeys> m_fieldKeys;

    const FileSystem& files() const;

    const FileSystem* m_files{ nullptr };
    std::atomic<int16_t> m_luaThreadId{ -1 };
};

extern LuaInterface g_lua;

#define BRISQUEL_LUAINTERFACE_DEFINED
#include "luavaluecast.h"

template<typename T>
T LuaInterface::checkedCast(int index)
{
    T value{};
    if (!luavalue_cast(index, value))
        throw LuaBadValueCastException(typeName(index), luaTypeText<T>());
    return value;
}

template<typename T>
T LuaInterface::popValue()
{
    static_assert(!std::is_same_v<T, std::string_view>, "a popped view would outlive its Lua string: pop a std::string");
    T value = checkedCast<T>(-1);
    pop(1);
    return value;
}

template<typename T>
int LuaInterface::pushTyped(const T& value)
{
    return luavalue_push(value);
}

template<typename... T>
int LuaInterface::pushValues(const T&... values)
{
    int pushed = 0;
    ((pushed += luavalue_push(values)), ...);
    return pushed;
}

#include "luacalls.h"
