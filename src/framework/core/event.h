#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <framework/luaengine/luaobject.h>

#include "spinlock.h"

// A unit of work handed to a dispatcher. It runs at most once; a canceled or
// already executed event does nothing. Shared so that callers and scripts can
// keep a handle to cancel it. Any thread may cancel an event while the
// dispatcher's thread runs it: the callable is handed over under a lock.
class Event : public LuaObject
{
public:
    using Callback = std::function<void()>;

    Event(std::string name, Callback callback);
    Event(Event&& other) noexcept;
    Event& operator=(Event&& other) noexcept;
    virtual ~Event() = default;

    virtual void execute();
    void cancel();

    bool isCanceled() const { return m_canceled.load(std::memory_order_acquire); }
    bool isExecuted() const { return m_executed.load(std::memory_order_acquire); }
    const std::string& getName() const { return m_name; }

protected:
    // Takes the callable out under the lock; the caller destroys it unlocked.
    Callback takeCallback();

    std::string m_name;
    Callback m_callback;
    std::atomic<bool> m_canceled{ false };
    std::atomic<bool> m_executed{ false };
    // Set while a cyclic callback runs in place, so that canceling (from inside
    // it or from another thread) does not destroy the callable under its feet.
    bool m_running{ false };
    // Guards m_callback and m_running.
    mutable SpinLock m_lock;
};

using EventPtr = std::shared_ptr<Event>;
