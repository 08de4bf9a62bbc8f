#include "timer.h"

#include "dispatcherhooks.h"

void Timer::restart(int64_t shift)
{
    m_startTicks = dispatcherhooks::millis() - shift;
    m_stopped = false;
}
