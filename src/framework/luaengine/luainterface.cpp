// The interface's life: the Lua state made (coroutines bounded, loads taken
// as text only, the engine's script loaders in place of the library's),
// ended, and collected.

#include "luainterface.h"

#include <framework/luaengine/initorder.h>

#include <string_view>

#include <framework/stdext/logger.h>

#include "luabinder.h"
#include "luainterfaceshared.h"

LuaInterface g_lua BRISQUEL_INIT_ORDER(InitOrder::Lua);

namespace luaengine::shared
{
    int g_errorHandlerRef = LUA_NOREF;
    int g_callValuesRef = LUA_NOREF;
    int g_fieldMethodsKeyRef = LUA_NOREF;
    int g_methodsKeyRef = LUA_NOREF;
}

using namespace luaengine::shared;

namespace
{
    bool g_collecting = false;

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

    int panicHandler(lua_State* L)
    {
        const char* message = lua_tostring(L, -1);
        g_logger.fatal("Lua panic: {}", message ? message : "(no message)");
        return 0;
    }
}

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
