#include "scheduledevent.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "dispatcherhooks.h"

ScheduledEvent::ScheduledEvent(std::string name, Callback callback, int32_t delay, int32_t maxCycles)
    : Event(std::move(name), std::move(callback)),
      m_ticks(dispatcherhooks::millis() + delay),
      m_delay(delay),
      m_maxCycles(maxCycles)
{
}

void ScheduledEvent::execute()
{
    {
        Callback released;
        std::unique_lock guard(m_lock);
        if (m_running)
            return;
        if (isCanceled() || !m_callback || !hasCyclesLeft()) {
            released = std::move(m_callback);
            m_callback = nullptr;
            guard.unlock();
            ++m_cyclesExecuted;
            return;
        }
        m_running = true;
    }
    // The callable stays in place (a cyclic event runs it again); while it runs
    // a cancel only sets the flag. The cycle counts even when the callback
    // throws, so a one-shot event cannot run a second time.
    struct RunGuard
    {
        ScheduledEvent& event;
        ~RunGuard()
        {
            ++event.m_cyclesExecuted;
            Callback released;
            const std::lock_guard guard(event.m_lock);
            event.m_running = false;
            if (event.isCanceled()) {
                released = std::move(event.m_callback);
                event.m_callback = nullptr;
            }
        }
    };
    {
        const RunGuard guard{ *this };
        m_callback();
    }
    m_executed = true;
}

bool ScheduledEvent::nextCycle()
{
    Callback released;
    const std::lock_guard guard(m_lock);
    if (!m_callback)
        return false;
    if (!isCanceled() && hasCyclesLeft()) {
        m_ticks += m_delay;
        return true;
    }
    released = std::move(m_callback);
    m_callback = nullptr;
    return false;
}

int32_t ScheduledEvent::remainingTicks() const
{
    const int64_t remaining = m_ticks - dispatcherhooks::millis();
    return static_cast<int32_t>(std::clamp<int64_t>(remaining, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool ScheduledEvent::isDue() const
{
    return m_ticks <= dispatcherhooks::millis();
}
