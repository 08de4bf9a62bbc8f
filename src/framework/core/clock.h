#pragma once

#include <atomic>
#include <cstdint>

// The time of the current frame: every piece of code in one loop pass sees the
// same values until the next update. The main and logic threads both update it.
class Clock
{
public:
    void update();
    // Sets the frame time as `update` would at that moment: tests drive the
    // model's animations and timeouts with it. The next `update` reads the
    // real time again.
    void setFrameTime(int64_t micros);

    int64_t micros() const { return m_currentMicros.load(std::memory_order_relaxed); }
    int64_t millis() const { return m_currentMillis.load(std::memory_order_relaxed); }
    float seconds() const { return m_currentSeconds.load(std::memory_order_relaxed); }

    int64_t realMicros() const;
    int64_t realMillis() const;

private:
    std::atomic<int64_t> m_currentMicros{ 0 };
    std::atomic<int64_t> m_currentMillis{ 0 };
    std::atomic<float> m_currentSeconds{ 0.0f };
};

extern Clock g_clock;
