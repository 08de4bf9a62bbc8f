#include "event.h"

#include <mutex>

Event::Event(std::string name, Callback callback)
    : m_name(std::move(name)), m_callback(std::move(callback))
{
}

Event::Event(Event&& other) noexcept
    : LuaObject(std::move(other)),
      m_name(std::move(other.m_name)),
      m_callback(other.takeCallback()),
      m_canceled(other.isCanceled()),
      m_executed(other.isExecuted())
{
}

Event& Event::operator=(Event&& other) noexcept
{
    if (this == &other)
        return *this;
    LuaObject::operator=(std::move(other));
    m_name = std::move(other.m_name);
    Callback incoming = other.takeCallback();
    {
        const std::lock_guard guard(m_lock);
        std::swap(m_callback, incoming);
        m_running = false;
    }
    m_canceled = other.isCanceled();
    m_executed = other.isExecuted();
    return *this;
}

Event::Callback Event::takeCallback()
{
    const std::lock_guard guard(m_lock);
    Callback callback = std::move(m_callback);
    m_callback = nullptr;
    return callback;
}

void Event::execute()
{
    // Released before the call, so a callback that throws can never run again.
    const Callback callback = takeCallback();
    if (isCanceled() || isExecuted() || !callback)
        return;
    callback();
    m_executed.store(true, std::memory_order_release);
}

void Event::cancel()
{
    Callback released;
    {
        const std::lock_guard guard(m_lock);
        m_canceled = true;
        if (!m_running) {
            released = std::move(m_callback);
            m_callback = nullptr;
        }
    }
}
