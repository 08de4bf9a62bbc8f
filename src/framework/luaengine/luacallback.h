#pragma once

// A Lua function kept alive in the registry so native code can call it later.
// It belongs to the state it was taken from: after that state is closed, or
// off the Lua thread, it neither pushes nor releases anything.
class LuaCallback
{
public:
    // Takes a reference to the function at the index of the current stack.
    explicit LuaCallback(int index);
    ~LuaCallback();

    LuaCallback(const LuaCallback&) = delete;
    LuaCallback& operator=(const LuaCallback&) = delete;

    // Pushes the function; false (and nothing pushed) when it cannot be called now.
    bool push() const;

private:
    bool isUsable() const;

    int m_ref;
    unsigned m_generation;
};
