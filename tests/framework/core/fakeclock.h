#pragma once

#include <atomic>
#include <cstdint>

#include <framework/core/clock.h>
#include <framework/core/dispatcherhooks.h>

// Puts the dispatchers and the frame clock (g_clock) on a clock the test
// moves by hand.
class FakeClock
{
public:
    FakeClock() : m_savedFrameMicros(g_clock.micros()) { dispatcherhooks::setMillisSource(&FakeClock::read); set(0); }
    ~FakeClock()
    {
        dispatcherhooks::setMillisSource(nullptr);
        g_clock.setFrameTime(m_savedFrameMicros);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set(int64_t millis)
    {
        now().store(millis);
        g_clock.setFrameTime(millis * 1000);
    }
    void advance(int64_t millis) { set(now().load() + millis); }

private:
    int64_t m_savedFrameMicros;

    static std::atomic<int64_t>& now()
    {
        static std::atomic<int64_t> value{ 0 };
        return value;
    }
    static int64_t read() { return now().load(); }
};
