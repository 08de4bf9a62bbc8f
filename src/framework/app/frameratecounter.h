#pragma once

#include <atomic>
#include <cstdint>

// Counts the frames of one loop per second and holds the loop to a frame rate.
class FrameRateCounter
{
public:
    static constexpr uint16_t DefaultTargetFps = 60;

    FrameRateCounter();

    // Ends a frame, sleeping first when a limit asks for it; true when a new
    // measurement was taken.
    bool update();
    // The sleep in microseconds that holds the limit, given the clock now.
    static int32_t waitMicros(uint16_t limit, uint64_t lastFrame, uint64_t now);
    // When a frame that ends at `now` was due, the one before due at
    // `lastFrame`: a period later, so that a frame woken late or drawn slowly
    // is made up by shorter waits after it; `now` once it is more than a
    // period behind, so that no burst of frames follows a stall.
    static uint64_t dueTime(uint16_t limit, uint64_t lastFrame, uint64_t now);

    uint16_t getFps() const { return m_fps.load(std::memory_order_relaxed); }
    uint16_t getMaxFps() const { return m_maxFps.load(std::memory_order_relaxed); }
    uint16_t getTargetFps() const { return m_targetFps.load(std::memory_order_relaxed); }
    void setMaxFps(uint16_t maxFps) { m_maxFps.store(maxFps, std::memory_order_relaxed); }
    void setTargetFps(uint16_t targetFps)
    {
        if (getTargetFps() != targetFps)
            m_targetFps.store(targetFps, std::memory_order_relaxed);
    }
    void resetTargetFps() { m_targetFps.store(0, std::memory_order_relaxed); }
    void resetLastFrame();

private:
    // Written by the main loop, read by the logic loop (scripts read fps there).
    std::atomic<uint16_t> m_maxFps{ 0 };
    std::atomic<uint16_t> m_targetFps{ DefaultTargetFps };
    std::atomic<uint16_t> m_fps{ 0 };
    uint16_t m_frames{ 0 };
    uint32_t m_lastSecond;
    // When the last frame was due (under a limit) or ended.
    uint64_t m_lastFrame;
};
