#include "event.h"

Event::Event(std::string name, Callback callback)
    : m_name(std::move(name)), m_callback(std::move(callback))
{
}

void Event::execute()
{
    if (m_canceled || m_executed || !m_callback) {
        m_callback = nullptr;
        return;
    }
    // Released before the call, so a callback that throws can never run again.
    const Callback callback = std::move(m_callback);
    m_callback = nullptr;
    callback();
    m_executed = true;
}

void Event::cancel()
{
    m_canceled = true;
    if (!m_running)
        m_callback = nullptr;
}
