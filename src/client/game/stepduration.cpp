#include "stepduration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/base/sessionpace.h>

namespace
{
    constexpr double MaxDuration = std::numeric_limits<uint16_t>::max();

    // NaN and what lies outside [low, high] land on the nearer end (NaN on low).
    uint16_t clampToU16(double value, double low)
    {
        if (!(value >= low))
            return static_cast<uint16_t>(low);
        return static_cast<uint16_t>(std::min(value, MaxDuration));
    }
}

uint16_t StepDuration::calculateStepSpeed(uint16_t speed, double a, double b, double c)
{
    // The speed doubled in 16 bits and halved again.
    const double s = static_cast<uint16_t>(speed * 2) / 2.0;
    if (!(s + b > 0))
        return 1;
    return clampToU16(std::floor(a * std::log(s + b) + c + 0.5), 1);
}

void StepDuration::rebuild(uint16_t speed, uint16_t divisor, uint16_t groundSpeed, bool player)
{
    m_speed = speed;
    m_groundSpeed = groundSpeed;

    const uint64_t interval = uint64_t{ groundSpeed } * 1000;
    uint64_t step = interval / std::max<uint16_t>(divisor, 1);
    const bool newFormula = g_gameConfig.isForcingNewWalkingFormula();
    if (newFormula || g_gameFeatures.getClientVersion() >= 860) {
        const uint64_t beat = std::max<uint16_t>(g_sessionPace.getServerBeat(), 1);
        step = (step + beat - 1) / beat * beat;
    }
    m_step = clampToU16(static_cast<double>(step), 0);

    const uint8_t spriteSize = std::max<uint8_t>(g_gameConfig.getSpriteSize(), 1);
    m_walkUpdateInterval = std::min<uint16_t>(m_step / spriteSize, 16);

    double factor = 2.0;
    if (g_gameFeatures.getClientVersion() > 810 || newFormula)
        factor = player ? g_gameConfig.getPlayerDiagonalWalkSpeed() : g_gameConfig.getCreatureDiagonalWalkSpeed();
    m_diagonal = clampToU16(std::trunc(m_step * factor), 0);
}
