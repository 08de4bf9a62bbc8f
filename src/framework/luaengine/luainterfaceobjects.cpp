// Engine objects in Lua: the userdata each is pushed as, its value kept for
// calls into its fields and the field read for such a call, and the
// metamethods of the class metatables (index, new index, equality, collection).

#include "luainterface.h"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "luainterfaceshared.h"

using namespace luaengine::shared;

namespace
{
    // The address as a number key: exact (user addresses fit in a double's
    // 53 bits) and cheaper to push than a light userdata, which is interned.
    void pushAddressKey(lua_State* L, const void* address)
    {
        lua_pushnumber(L, static_cast<lua_Number>(reinterpret_cast<uintptr_t>(address)));
    }
    // Its address marks the blocks of object userdata.
    const char g_objectTag = 0;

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
}

struct LuaInterface::ObjectUserdata
{
    LuaObjectPtr object;
    const void* tag;
};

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
