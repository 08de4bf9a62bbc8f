#pragma once

#include <cstdint>

#include "event.h"

// An event due at a tick of the application clock; a cyclic one (maxCycles 0)
// comes due again every `delay` milliseconds, counted from its previous due
// time so that a late one catches up.
class ScheduledEvent : public Event
{
public:
    ScheduledEvent(std::string name, Callback callback, int32_t delay, int32_t maxCycles);

    void execute() override;
    bool nextCycle();

    // Milliseconds until due, negative when late (saturated to 32 bits).
    int32_t remainingTicks() const;
    bool isDue() const;

    int32_t ticks() const { return static_cast<int32_t>(m_ticks); }
    int64_t dueTicks() const { return m_ticks; }
    int32_t delay() const { return m_delay; }
    int32_t maxCycles() const { return m_maxCycles; }
    int32_t cyclesExecuted() const { return m_cyclesExecuted; }

private:
    bool hasCyclesLeft() const { return m_maxCycles == 0 || m_cyclesExecuted < m_maxCycles; }

    int64_t m_ticks;
    int32_t m_delay;
    int32_t m_maxCycles;
    int32_t m_cyclesExecuted{ 0 };
};

using ScheduledEventPtr = std::shared_ptr<ScheduledEvent>;
