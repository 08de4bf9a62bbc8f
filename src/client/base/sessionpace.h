#pragma once

#include <cstdint>

// The pace the session sets and the model walks by: the server beat and the
// speed law's constants of the login reply, how many steps a walk sends at
// once, and the last measured ping. `Game` sets them and hands them to the
// scripts; the creatures read them here (g_sessionPace), beside the versions
// and features, without reaching the session.
class SessionPace
{
public:
    static constexpr uint16_t DefaultServerBeat = 50;

    constexpr SessionPace() = default;

    uint16_t getServerBeat() const { return m_serverBeat; }
    // A beat of 0 keeps the one in use, so that no step rounds by zero.
    void setServerBeat(uint16_t beat)
    {
        if (beat > 0)
            m_serverBeat = beat;
    }
    void resetServerBeat() { m_serverBeat = DefaultServerBeat; }

    void setSpeedFormula(double a, double b, double c)
    {
        m_speedA = a;
        m_speedB = b;
        m_speedC = c;
    }
    double getSpeedFormulaA() const { return m_speedA; }
    double getSpeedFormulaB() const { return m_speedB; }
    double getSpeedFormulaC() const { return m_speedC; }
    // The feature is on and none of the three constants is 0.
    bool isUsingNewSpeedLaw() const;

    uint8_t getWalkMaxSteps() const { return m_walkMaxSteps; }
    void setWalkMaxSteps(uint8_t steps) { m_walkMaxSteps = steps; }

    // In ms, -1 before the first answer.
    int64_t getPing() const { return m_ping; }
    void setPing(int64_t ping) { m_ping = ping; }

private:
    double m_speedA = 0;
    double m_speedB = 0;
    double m_speedC = 0;
    int64_t m_ping = -1;
    uint16_t m_serverBeat = DefaultServerBeat;
    uint8_t m_walkMaxSteps = 1;
};

// Constant-initialised, as g_gameFeatures.
extern constinit SessionPace g_sessionPace;
