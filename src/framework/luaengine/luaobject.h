#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

// Native base of every object that scripts can see. Objects are always owned
// through shared pointers; their Lua values co-own them.
class LuaObject : public std::enable_shared_from_this<LuaObject>
{
public:
    LuaObject();
    virtual ~LuaObject();

    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    void releaseFieldTable();

    // Consumes the value on the top of the Lua stack; creates the field table on first use.
    void setScriptField(std::string_view key);
    void clearScriptField(std::string_view key);
    // Pushes the field's value, or nil when there is no field table.
    void pushScriptField(std::string_view key);
    bool hasScriptField(std::string_view key);
    void pushFieldTable();

    // An assignment of an "on..." key from Lua: events of that name reach Lua again.
    void markScriptFieldPresent(std::string_view key);

    std::shared_ptr<LuaObject> asLuaObject() { return shared_from_this(); }
    int countOwners() const;
    int getFieldsTableRef() const { return m_fieldsTableRef; }

    // The plain native class name of the dynamic type, for example "UIWidget".
    std::string getClassName() const;

protected:
    int m_fieldsTableRef{ -1 };
    // Per event name: whether its field was present at the first call.
    absl::flat_hash_map<std::string, bool> m_missingFieldCache;
};

using LuaObjectPtr = std::shared_ptr<LuaObject>;
