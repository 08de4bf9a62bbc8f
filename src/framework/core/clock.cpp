#include "clock.h"

#include <framework/core/initorder.h>

#include <framework/stdext/time.h>

Clock g_clock BRISQUEL_INIT_ORDER(InitOrder::Clock);

void Clock::update() { setFrameTime(stdext::micros()); }

void Clock::setFrameTime(int64_t micros)
{
    m_currentMicros.exchange(micros, std::memory_order_relaxed);
    m_currentMillis.exchange(micros / 1000, std::memory_order_relaxed);
    m_currentSeconds.exchange(static_cast<float>(micros) / 1000000.0f, std::memory_order_relaxed);
}

int64_t Clock::realMicros() const { return stdext::micros(); }

int64_t Clock::realMillis() const { return stdext::millis(); }
