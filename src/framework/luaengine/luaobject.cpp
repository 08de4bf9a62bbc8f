#include "luaobject.h"

#include <mutex>
#include <typeindex>
#include <typeinfo>

#include <fmt/format.h>

#include <framework/stdext/demangle.h>
#include <framework/stdext/logger.h>

#include "luainterface.h"

LuaObject::LuaObject() = default;

LuaObject::LuaObject(LuaObject&& other) noexcept :
    m_fieldsTableRef(other.m_fieldsTableRef),
    m_missingFieldCache(std::move(other.m_missingFieldCache))
{
    other.m_fieldsTableRef = -1;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if (this != &other) {
        releaseFieldTable();
        m_fieldsTableRef = other.m_fieldsTableRef;
        m_missingFieldCache = std::move(other.m_missingFieldCache);
        other.m_fieldsTableRef = -1;
    }
    return *this;
}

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

void LuaObject::copyScriptStateFrom(const LuaObject& source)
{
    if (this == &source)
        return;
    releaseFieldTable();
    if (source.m_fieldsTableRef != -1 && g_lua.isInitialized()) {
        g_lua.newTable();
        g_lua.getRef(source.m_fieldsTableRef);
        g_lua.pushNil();
        while (g_lua.next(-2)) {
            // copy, source, key, value: set copy[key] = value and keep the key for the next step
            g_lua.pushValue(-2);
            g_lua.insert(-2);
            g_lua.rawSet(-5);
        }
        g_lua.pop(1);
        m_fieldsTableRef = g_lua.ref();
    }
    if (source.m_missingFieldCache)
        m_missingFieldCache = std::make_unique<absl::flat_hash_map<std::string, bool>>(*source.m_missingFieldCache);
    else
        m_missingFieldCache.reset();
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

void LuaObject::pushClassMetatable()
{
    g_lua.pushClassMetatable(*this);
}

bool LuaObject::mayCallLua(std::string_view field)
{
    if (g_lua.isOnLuaThread())
        return true;
    g_logger.log(Fw::LogWarning, fmt::format("LuaCallLuaField({}) is being called outside the context of the lua call.", field));
    return false;
}

int LuaObject::warnNotOwned() const
{
    g_logger.log(Fw::LogWarning, fmt::format("({}):luaCallLuaField: Calling lua during object construction is not allowed.", getClassName()));
    return -1;
}

void LuaObject::markScriptFieldPresent(std::string_view key)
{
    if (!m_missingFieldCache)
        m_missingFieldCache = std::make_unique<absl::flat_hash_map<std::string, bool>>();
    (*m_missingFieldCache)[std::string(key)] = true;
}

int LuaObject::countOwners() const
{
    return static_cast<int>(weak_from_this().use_count());
}

// Demangled once per class: the name is asked for on every timed call.
std::string LuaObject::getClassName() const
{
    static std::mutex mutex;
    static absl::flat_hash_map<std::type_index, std::string> names;
    const std::type_index type(typeid(*this));
    const std::lock_guard guard(mutex);
    auto [entry, inserted] = names.try_emplace(type);
    if (inserted)
        entry->second = stdext::demangleClassName(type.name());
    return entry->second;
}
