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
    // A clone's script state: a field table of its own holding the source's
    // fields (the values themselves are shared), and the source's record of
    // missing events. Each object keeps and releases its own table reference.
    void copyScriptStateFrom(const LuaObject& source);

    // Consumes the value on the top of the Lua stack; creates the field table on first use.
    void setScriptField(std::string_view key);
    void clearScriptField(std::string_view key);
    // Pushes the field's value, or nil when there is no field table.
    void pushScriptField(std::string_view key);
    bool hasScriptField(std::string_view key);
    void pushFieldTable();
    void pushClassMetatable();

    // An assignment of an "on..." key from Lua: events of that name reach Lua
    // again. Classes that remember a missing hook of their own forget it here.
    virtual void markScriptFieldPresent(std::string_view key);

    // Raises an event: calls the field with the object first, then the arguments.
    // With R void, a field found missing at its first raise is not looked up again
    // on this object until a script assigns it; any other R reads the last result
    // (R's default when nothing answered) and bypasses that record.
    template<typename R = void, typename... T>
    R callLuaField(std::string_view field, const T&... args);
    // The event form without the record: the field is looked up on every raise.
    template<typename... T>
    void callLuaFieldUncached(std::string_view field, const T&... args);
    // The timed call itself: the number of results left on the stack, 0 when
    // refused off the Lua thread, -1 when the field is nil or the object is not owned.
    template<typename... T>
    int luaCallLuaField(std::string_view field, const T&... args);

    // This object as a shared pointer of its own class; throws std::bad_weak_ptr
    // while no shared pointer owns it (inside its constructor and destructor).
    template<typename T>
    std::shared_ptr<T> sharedFromThis() { return std::static_pointer_cast<T>(std::shared_ptr<LuaObject>(weak_from_this())); }
    std::shared_ptr<LuaObject> asLuaObject() { return shared_from_this(); }

    // Shared owners at the moment of the call; 0 once none is left.
    int countOwners() const;
    int getUseCount() const { return countOwners(); }
    int getFieldsTableRef() const { return m_fieldsTableRef; }

    // The plain native class name of the dynamic type, for example "UIWidget".
    std::string getClassName() const;

protected:
    // Lets value types (events kept by value) move; the self reference stays with each object.
    LuaObject(LuaObject&& other) noexcept;
    LuaObject& operator=(LuaObject&& other) noexcept;

    int m_fieldsTableRef{ -1 };
    // Per event name: whether its field was present at the first call. Made on
    // the first event raised, so that objects that never raise one (queued
    // events above all) carry a pointer instead of an empty map.
    std::unique_ptr<absl::flat_hash_map<std::string, bool>> m_missingFieldCache;

private:
    // False, after the warning, on a thread other than the Lua thread.
    static bool mayCallLua(std::string_view field);
    // The warning of a call made while no shared pointer owns the object; answers -1.
    int warnNotOwned() const;
    template<typename... T>
    int callOwnField(std::string_view field, const T&... args);
};

using LuaObjectPtr = std::shared_ptr<LuaObject>;
