#include "wakeup.h"

#include <chrono>

void Wakeup::notify()
{
    {
        const std::lock_guard guard(m_mutex);
        m_notified = true;
    }
    m_condition.notify_one();
}

bool Wakeup::waitFor(int64_t micros)
{
    std::unique_lock lock(m_mutex);
    if (micros > 0)
        m_condition.wait_for(lock, std::chrono::microseconds(micros), [this] { return m_notified; });
    const bool notified = m_notified;
    m_notified = false;
    return notified;
}
