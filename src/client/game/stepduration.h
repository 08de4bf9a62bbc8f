#pragma once

#include <cstdint>

// How long one walk step of a creature lasts, cached for the speed and the
// ground speed it was worked out for: drawing and the walk updates ask every
// frame, and only a change of either rebuilds it.
class StepDuration
{
public:
    // The divisor under the speed law of the login reply's constants: at
    // least 1 whatever the constants, and at most 65535.
    static uint16_t calculateStepSpeed(uint16_t speed, double a, double b, double c);

    bool isFor(uint16_t speed, uint16_t groundSpeed) const { return speed == m_speed && groundSpeed == m_groundSpeed; }
    // The game's version, features and beat and the game setup decide the
    // rounding and the diagonal factor. Durations that do not fit 16 bits
    // are kept at 65535 ms.
    void rebuild(uint16_t speed, uint16_t divisor, uint16_t groundSpeed, bool player);

    uint16_t get(bool diagonal) const { return diagonal ? m_diagonal : m_step; }
    uint16_t getWalkUpdateInterval() const { return m_walkUpdateInterval; }

private:
    uint16_t m_speed{ 0 };
    uint16_t m_groundSpeed{ 0 };
    uint16_t m_step{ 0 };
    uint16_t m_walkUpdateInterval{ 0 };
    uint16_t m_diagonal{ 0 };
};
