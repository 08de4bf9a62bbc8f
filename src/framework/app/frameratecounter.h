#pragma once

#include <atomic>
#include <cstdint>

// Counts the frames of one loop per second and holds the loop to a frame rate.
class FrameRateCounter
{
public:
    static constexpr uint16_t DefaultTargetFps = 60;

    // How a turn of the main loop waits before the next one.
    struct TurnWait
    {
        // Microseconds to wait; 0 for none.
        int32_t micros{ 0 };
        // A new frame to draw ends the wait early.
        bool untilFrame{ false };
    };

    FrameRateCounter();

    // Ends a frame, sleeping first when a limit asks for it; true when a new
    // measurement was taken.
    bool update();
    // Ends a turn of the main loop after `wait` was waited out: counts a frame
    // only when one was presented; true when a new measurement was taken.
    bool endTurn(bool presented, uint16_t pace);
    // The rate the main loop is held to: the limit (the target, else the
    // maximum); under vertical sync without one, one more than the display's
    // rate, so that a swap that waits for the display is never held back by
    // the estimate and one that does not wait still keeps to the display; 0
    // for none.
    static uint16_t pacedFps(uint16_t limit, bool verticalSync, uint16_t displayFps);
    // How a turn that ends at `now` waits under `pace`: until the next frame
    // is due; with no pace a turn that presented nothing waits a display
    // period (60 a second when the display's rate is not known) or until a new
    // frame comes, so that the loop never spins on nothing.
    static TurnWait turnWait(uint16_t pace, uint16_t displayFps, bool presented, uint64_t lastFrame, uint64_t now);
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
    // The target when one is set, else the maximum; 0 for none.
    uint16_t getLimit() const;
    uint64_t getLastFrame() const { return m_lastFrame; }
    void setMaxFps(uint16_t maxFps) { m_maxFps.store(maxFps, std::memory_order_relaxed); }
    void setTargetFps(uint16_t targetFps)
    {
        if (getTargetFps() != targetFps)
            m_targetFps.store(targetFps, std::memory_order_relaxed);
    }
    void resetTargetFps() { m_targetFps.store(0, std::memory_order_relaxed); }
    void resetLastFrame();

private:
    bool measure(bool counted);

    // Written by the main loop, read by the logic loop (scripts read fps there).
    std::atomic<uint16_t> m_maxFps{ 0 };
    std::atomic<uint16_t> m_targetFps{ DefaultTargetFps };
    std::atomic<uint16_t> m_fps{ 0 };
    uint16_t m_frames{ 0 };
    uint32_t m_lastSecond;
    // When the last frame was due (under a limit) or ended.
    uint64_t m_lastFrame;
};
