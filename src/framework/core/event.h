#pragma once

#include <functional>
#include <memory>
#include <string>

#include <framework/luaengine/luaobject.h>

// A unit of work handed to a dispatcher. It runs at most once; a canceled or
// already executed event does nothing. Shared so that callers and scripts can
// keep a handle to cancel it.
class Event : public LuaObject
{
public:
    using Callback = std::function<void()>;

    Event(std::string name, Callback callback);
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    virtual ~Event() = default;

    virtual void execute();
    void cancel();

    bool isCanceled() const { return m_canceled; }
    bool isExecuted() const { return m_executed; }
    const std::string& getName() const { return m_name; }

protected:
    std::string m_name;
    Callback m_callback;
    bool m_canceled{ false };
    bool m_executed{ false };
    // Set while a cyclic callback runs, so that canceling from inside it does
    // not destroy the callable under its own feet.
    bool m_running{ false };
};

using EventPtr = std::shared_ptr<Event>;
