#include "luaobject.h"

#include <typeinfo>

#include <framework/stdext/demangle.h>

#include "luainterface.h"

LuaObject::LuaObject() = default;

LuaObject::~LuaObject()
{
    releaseFieldTable();
}

void LuaObject::releaseFieldTable()
{
    if (m_fieldsTableRef != -1) {
        g_lua.unref(m_fieldsTableRef);
        m_fieldsTableRef = -1;
    }
}

void LuaObject::setScriptField(std::string_view key)
{
    if (m_fieldsTableRef == -1) {
        g_lua.newTable();
        m_fieldsTableRef = g_lua.ref();
    }
    g_lua.getRef(m_fieldsTableRef);
    g_lua.insert(-2);
    g_lua.setField(key, -2);
    g_lua.pop(1);
}

void LuaObject::clearScriptField(std::string_view key)
{
    g_lua.pushNil();
    setScriptField(key);
}

void LuaObject::pushScriptField(std::string_view key)
{
    if (m_fieldsTableRef == -1) {
        g_lua.pushNil();
        return;
    }
    g_lua.getRef(m_fieldsTableRef);
    g_lua.getField(key, -1);
    g_lua.remove(-2);
}

bool LuaObject::hasScriptField(std::string_view key)
{
    if (m_fieldsTableRef == -1)
        return false;
    pushScriptField(key);
    const bool present = !g_lua.isNil(-1);
    g_lua.pop(1);
    return present;
}

void LuaObject::pushFieldTable()
{
    if (m_fieldsTableRef == -1)
        g_lua.pushNil();
    else
        g_lua.getRef(m_fieldsTableRef);
}

void LuaObject::markScriptFieldPresent(std::string_view key)
{
    m_missingFieldCache[std::string(key)] = true;
}

int LuaObject::countOwners() const
{
    return static_cast<int>(weak_from_this().use_count());
}

std::string LuaObject::getClassName() const
{
    return stdext::demangleClassName(typeid(*this).name());
}
