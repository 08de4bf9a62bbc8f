#pragma once

#include <cstdint>

#include "time.h"

namespace stdext
{
    // Measures from its creation or last restart on the steady clock.
    class stopwatch
    {
    public:
        stopwatch() : m_start(micros()) {}

        void restart() { m_start = micros(); }
        int64_t elapsedMillis() const { return (micros() - m_start) / 1000; }

    private:
        int64_t m_start;
    };
}
