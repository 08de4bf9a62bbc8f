#include "frameratecounter.h"

#include <algorithm>

#include <framework/stdext/time.h>

FrameRateCounter::FrameRateCounter()
    : m_lastSecond(static_cast<uint32_t>(stdext::millis())), m_lastFrame(static_cast<uint64_t>(stdext::micros()))
{
}

void FrameRateCounter::resetLastFrame() { m_lastFrame = static_cast<uint64_t>(stdext::micros()); }

int32_t FrameRateCounter::waitMicros(uint16_t limit, uint64_t lastFrame, uint64_t now)
{
    if (limit == 0)
        return 0;
    // Low 32 bits on purpose: the difference stays right across a wrap. No
    // slack is taken off: sleeps here are precise, and a millisecond of slack
    // would let a 500 a second loop run at over 800.
    const uint32_t wait = 1000000u / limit + static_cast<uint32_t>(lastFrame) - static_cast<uint32_t>(now);
    return static_cast<int32_t>(wait);
}

uint64_t FrameRateCounter::dueTime(uint16_t limit, uint64_t lastFrame, uint64_t now)
{
    const uint64_t period = 1000000u / limit;
    const uint64_t due = lastFrame + period;
    return now > due && now - due > period ? now : due;
}

bool FrameRateCounter::update()
{
    const uint16_t target = getTargetFps();
    const uint16_t limit = target != 0 ? target : getMaxFps();
    if (limit != 0) {
        const int32_t wait = waitMicros(limit, m_lastFrame, static_cast<uint64_t>(stdext::micros()));
        if (wait > 0)
            stdext::microsleep(std::min<int32_t>(wait, 1000000));
        m_lastFrame = dueTime(limit, m_lastFrame, static_cast<uint64_t>(stdext::micros()));
    } else {
        m_lastFrame = static_cast<uint64_t>(stdext::micros());
    }
    ++m_frames;
    if (m_frames == getFps())
        return false;

    const uint32_t now = static_cast<uint32_t>(stdext::millis());
    if (now - m_lastSecond > 1000) {
        m_fps.store(m_frames, std::memory_order_relaxed);
        m_lastSecond = now;
        m_frames = 0;
        return true;
    }
    return false;
}
