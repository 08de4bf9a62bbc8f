#pragma once

#include <cstddef>

// A Lua function kept alive in the registry so native code can call it later.
// It belongs to the state it was taken from: after that state is closed it
// neither pushes nor releases anything. Released off the Lua thread, its
// reference waits until the Lua thread next takes or calls a callback.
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

    // Releases the references given up on other threads; on the Lua thread only.
    static void releasePending();
    // References given up on other threads and not released yet.
    static size_t pendingCount();

private:
    bool isUsable() const;

    int m_ref;
    unsigned m_generation;
};
