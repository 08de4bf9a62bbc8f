#include "frameratecounter.h"

#include <algorithm>

#include <framework/stdext/time.h>

FrameRateCounter::FrameRateCounter()
    : m_lastSecond(static_cast<uint32_t>(stdext::millis())), m_lastFrame(static_cast<uint64_t>(stdext::micros()))
{
}

void FrameRateCounter::resetLastFrame() { m_lastFrame = static_cast<uint64_t>(stdext::micros()); }

uint16_t FrameRateCounter::getLimit() const
{
    const uint16_t target = getTargetFps();
    return target != 0 ? target : getMaxFps();
}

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

uint16_t FrameRateCounter::pacedFps(uint16_t limit, bool verticalSync, uint16_t displayFps)
{
    if (limit != 0 || !verticalSync)
        return limit;
    const uint16_t display = displayFps != 0 ? displayFps : DefaultTargetFps;
    return static_cast<uint16_t>(std::min<int>(display + 1, UINT16_MAX));
}

FrameRateCounter::TurnWait FrameRateCounter::turnWait(uint16_t pace, uint16_t displayFps, bool presented, uint64_t lastFrame, uint64_t now)
{
    if (pace != 0)
        return { std::clamp(waitMicros(pace, lastFrame, now), 0, 1000000), false };
    if (presented)
        return {};
    const uint16_t display = displayFps != 0 ? displayFps : DefaultTargetFps;
    return { std::clamp(waitMicros(display, lastFrame, now), 0, 1000000), true };
}

bool FrameRateCounter::update()
{
    const uint16_t limit = getLimit();
    const int32_t wait = turnWait(limit, 0, true, m_lastFrame, static_cast<uint64_t>(stdext::micros())).micros;
    if (wait > 0)
        stdext::microsleep(wait);
    return endTurn(true, limit);
}

bool FrameRateCounter::endTurn(bool presented, uint16_t pace)
{
    const auto now = static_cast<uint64_t>(stdext::micros());
    m_lastFrame = pace != 0 ? dueTime(pace, m_lastFrame, now) : now;
    return measure(presented);
}

bool FrameRateCounter::measure(bool counted)
{
    if (counted) {
        ++m_frames;
        // As the loop has always done: the turn whose count meets the last
        // measurement takes none.
        if (m_frames == getFps())
            return false;
    }
    const uint32_t now = static_cast<uint32_t>(stdext::millis());
    if (now - m_lastSecond > 1000) {
        m_fps.store(m_frames, std::memory_order_relaxed);
        m_lastSecond = now;
        m_frames = 0;
        return true;
    }
    return false;
}
