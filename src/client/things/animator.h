#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FileStream;
class Timer;

// The phase timing of one animated frame group. Phases change as the frame
// clock (g_clock) moves; things ask for the phase to draw.
class Animator
{
public:
    // (minimum, maximum) duration of one phase in milliseconds.
    using PhaseDuration = std::pair<uint16_t, uint16_t>;

    // Reads the animator record of the thing-data file for a group of that many phases.
    void unserialize(uint8_t phaseCount, FileStream& stream);
    // Fills the animator and puts it on its initial phase. A negative start
    // phase starts at a random phase; a negative loop count plays ping-pong.
    void setup(std::vector<PhaseDuration> durations, bool async, int8_t loopCount, int8_t startPhase, int32_t loopType = 1);

    // The phase to draw now.
    uint8_t getPhase();
    // The phase reached after the timer's elapsed time with every phase at
    // its longest, divided by the speed factor; past the end the timer restarts.
    uint8_t getPhaseAt(Timer& timer, float speedFactor = 1.0f) const;
    void resetAnimation();

    uint16_t getAnimationPhases() const { return m_phaseCount; }
    int8_t getStartPhase() const { return m_startPhase; }
    int8_t getLoopCount() const { return m_loopCount; }
    int32_t getLoopType() const { return m_loopType; }
    bool isAsync() const { return m_async; }
    bool isComplete() const { return m_isComplete; }
    uint16_t getMinDuration() const { return m_minDuration; }
    const std::vector<PhaseDuration>& getPhaseDurations() const { return m_phaseDurations; }
    // The sum of the longest durations times the loop count (once for an endless or ping-pong loop).
    int getTotalDuration() const;

private:
    uint8_t initialPhase() const;
    uint16_t phaseDuration(size_t phase) const;
    uint8_t nextPhase();
    uint8_t nextPingPongPhase();
    uint8_t nextLoopPhase();
    void calculateSynchronous(int64_t now);

    int8_t m_startPhase{ 0 };
    int8_t m_loopCount{ 0 };
    int32_t m_loopType{ 1 };
    uint8_t m_currentPhase{ 0 };
    uint16_t m_minDuration{ 0 };
    uint16_t m_currentDuration{ 0 };
    uint16_t m_phaseCount{ 0 };
    bool m_isComplete{ false };
    bool m_async{ false };
    std::vector<PhaseDuration> m_phaseDurations;
    bool m_pingPongBackward{ false };
    int m_loopCounter{ 0 };
    int64_t m_lastPhaseTicks{ 0 };
};

using AnimatorPtr = std::unique_ptr<Animator>;
