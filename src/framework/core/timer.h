#pragma once

#include <cstdint>

#include "dispatcherhooks.h"

// A stopwatch on the application clock.
class Timer
{
public:
    Timer() { restart(); }

    void restart(int64_t shift = 0);
    void stop() { m_stopped = true; }

    // Inline: drawing asks it of every animated thing, every frame.
    int64_t ticksElapsed() const { return dispatcherhooks::millis() - m_startTicks; }
    int64_t startTicks() const { return m_startTicks; }
    bool isStopped() const { return m_stopped; }

private:
    int64_t m_startTicks{ 0 };
    bool m_stopped{ false };
};
