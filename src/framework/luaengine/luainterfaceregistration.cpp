// Registration: the classes, functions and fields bound for scripts, and the
// class metatables that engine objects are pushed with.

#include "luainterface.h"

#include <cxxabi.h>
#include <typeinfo>

#include <fmt/format.h>

#include <framework/stdext/logger.h>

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
