#include "scheduledevent.h"

#include <algorithm>
#include <limits>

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
    if (m_running)
        return;
    if (m_canceled || !m_callback || !hasCyclesLeft()) {
        m_callback = nullptr;
        ++m_cyclesExecuted;
        return;
    }
    // The cycle counts even when the callback throws, so a one-shot event
    // cannot run a second time.
    struct RunGuard
    {
        ScheduledEvent& event;
        ~RunGuard()
        {
            ++event.m_cyclesExecuted;
            event.m_running = false;
            if (event.m_canceled)
                event.m_callback = nullptr;
        }
    };
    {
        m_running = true;
        const RunGuard guard{ *this };
        m_callback();
    }
    m_executed = true;
}

bool ScheduledEvent::nextCycle()
{
    if (!m_callback)
        return false;
    if (!m_canceled && hasCyclesLeft()) {
        m_ticks += m_delay;
        return true;
    }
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
