#include "animator.h"

#include <algorithm>
#include <cmath>

#include <framework/core/clock.h>
#include <framework/core/filestream.h>
#include <framework/core/timer.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/random.h>

void Animator::unserialize(uint8_t phaseCount, FileStream& stream)
{
    const bool async = stream.getU8() == 0;
    const auto loopCount = static_cast<int8_t>(stream.getI32());
    const int8_t startPhase = stream.getI8();

    // Eight bytes a phase: refuse a count the rest of the file cannot hold before allocating.
    if (uint64_t{ phaseCount } * 8 > stream.size() - stream.tell())
        throw stdext::exception("animation durations run past the end of the file");
    std::vector<PhaseDuration> durations;
    durations.reserve(phaseCount);
    uint16_t minDuration = 0;
    for (int i = 0; i < phaseCount; ++i) {
        const auto minimum = static_cast<uint16_t>(stream.getU32());
        const auto maximum = static_cast<uint16_t>(stream.getU32());
        if (minDuration == 0 || minimum < minDuration)
            minDuration = minimum;
        durations.emplace_back(minimum, maximum);
    }
    setup(std::move(durations), async, loopCount, startPhase);
    m_minDuration = minDuration;
}

void Animator::setup(std::vector<PhaseDuration> durations, bool async, int8_t loopCount, int8_t startPhase, int32_t loopType)
{
    m_phaseDurations = std::move(durations);
    m_phaseCount = static_cast<uint16_t>(std::min<size_t>(m_phaseDurations.size(), UINT16_MAX));
    m_async = async;
    m_loopCount = loopCount;
    m_startPhase = startPhase;
    m_loopType = loopType;
    resetAnimation();
}

void Animator::resetAnimation()
{
    m_isComplete = false;
    m_pingPongBackward = false;
    m_loopCounter = 0;
    m_currentPhase = initialPhase();
    m_currentDuration = phaseDuration(m_currentPhase);
    m_lastPhaseTicks = g_clock.millis();
}

uint8_t Animator::initialPhase() const
{
    if (m_phaseCount == 0)
        return 0;
    if (m_startPhase >= 0)
        return static_cast<uint8_t>(m_startPhase);
    return static_cast<uint8_t>(stdext::randomInt(0, m_phaseCount - 1));
}

uint16_t Animator::phaseDuration(size_t phase) const
{
    if (phase >= m_phaseDurations.size())
        return 0;
    const auto [minimum, maximum] = m_phaseDurations[phase];
    if (minimum == maximum)
        return minimum;
    return static_cast<uint16_t>(stdext::randomInt(minimum, maximum));
}

uint8_t Animator::getPhase()
{
    const int64_t now = g_clock.millis();
    if (now == m_lastPhaseTicks || m_isComplete)
        return m_currentPhase;

    const int64_t elapsed = now - m_lastPhaseTicks;
    if (elapsed < m_currentDuration) {
        m_currentDuration = static_cast<uint16_t>(m_currentDuration - elapsed);
    } else {
        const uint8_t next = nextPhase();
        if (next == m_currentPhase) {
            m_isComplete = true;
        } else {
            const int64_t remaining = m_currentDuration + phaseDuration(next) - elapsed;
            if (remaining < 0 && !m_async) {
                calculateSynchronous(now);
            } else {
                m_currentPhase = next;
                m_currentDuration = static_cast<uint16_t>(std::max<int64_t>(remaining, 0));
            }
        }
    }
    m_lastPhaseTicks = now;
    return m_currentPhase;
}

uint8_t Animator::nextPhase()
{
    return m_loopCount < 0 ? nextPingPongPhase() : nextLoopPhase();
}

uint8_t Animator::nextPingPongPhase()
{
    const int step = m_pingPongBackward ? -1 : 1;
    int next = m_currentPhase + step;
    if (next < 0 || next >= m_phaseCount) {
        m_pingPongBackward = !m_pingPongBackward;
        next = m_currentPhase - step;
    }
    return static_cast<uint8_t>(std::clamp(next, 0, std::max(m_phaseCount - 1, 0)));
}

uint8_t Animator::nextLoopPhase()
{
    if (m_currentPhase + 1 < m_phaseCount)
        return static_cast<uint8_t>(m_currentPhase + 1);
    if (m_loopCount == 0)
        return 0;
    if (m_loopCounter >= m_loopCount - 1)
        return m_currentPhase;
    ++m_loopCounter;
    return 0;
}

void Animator::calculateSynchronous(int64_t now)
{
    std::vector<uint16_t> durations(m_phaseCount);
    int64_t total = 0;
    for (size_t i = 0; i < durations.size(); ++i) {
        durations[i] = phaseDuration(i);
        total += durations[i];
    }
    m_lastPhaseTicks = now;
    // Durations of 0 give no schedule to follow: the phase stays.
    if (total == 0)
        return;

    // The clock can be before the epoch in tests; the schedule starts at 0 either way.
    const int64_t time = ((now % total) + total) % total;
    int64_t start = 0;
    for (size_t i = 0; i < durations.size(); ++i) {
        if (time < start + durations[i]) {
            m_currentPhase = static_cast<uint8_t>(i);
            m_currentDuration = static_cast<uint16_t>(start + durations[i] - time);
            return;
        }
        start += durations[i];
    }
}

uint8_t Animator::getPhaseAt(Timer& timer, float speedFactor) const
{
    // A factor of 0 or below (scripts can pass one) would divide by zero.
    if (!(speedFactor > 0.0f))
        speedFactor = 1.0f;
    const auto elapsed = static_cast<double>(timer.ticksElapsed());
    double total = 0;
    for (size_t i = 0; i < m_phaseDurations.size(); ++i) {
        total = std::trunc(total + m_phaseDurations[i].second / static_cast<double>(speedFactor));
        if (total > elapsed)
            return static_cast<uint8_t>(i);
    }
    timer.restart();
    return static_cast<uint8_t>(std::max(m_phaseCount - 1, 0));
}

int Animator::getTotalDuration() const
{
    uint16_t total = 0;
    for (const auto& duration : m_phaseDurations)
        total = static_cast<uint16_t>(total + duration.second);
    return total * std::max<int>(m_loopCount, 1);
}
