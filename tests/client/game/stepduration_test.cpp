#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <client/game/stepduration.h>

#include "walkingtestsupport.h"

TEST(StepDuration, BeatRoundingAndTheDiagonalFactor)
{
    const WalkingSettingsScope settings;
    struct Case
    {
        uint16_t version;
        bool forceNewFormula;
        uint16_t beat;
        bool player;
        uint16_t speed, groundSpeed;
        uint16_t step, interval, diagonal;
    };
    const Case cases[] = {
        // 150000 / 220 = 681, up to the next beat of 50; diagonal 3x.
        { 860, false, 50, false, 220, 150, 700, 16, 2100 },
        // Before 860, without the setting: no rounding, diagonal twice.
        { 810, false, 50, false, 220, 150, 681, 16, 1362 },
        { 810, true, 50, false, 220, 150, 700, 16, 2100 },
        // The player's factor.
        { 1100, false, 50, true, 220, 150, 700, 16, 1400 },
        // Short steps update every step / 32 ms.
        { 1100, false, 1, false, 2000, 100, 50, 1, 150 },
        // A beat of 0 from the server keeps the one in use (50).
        { 1100, false, 0, false, 220, 150, 700, 16, 2100 },
        // What does not fit 16 bits stays at 65535.
        { 1100, false, 50, false, 1, 65535, 65535, 16, 65535 },
    };
    for (const Case& c : cases) {
        g_game.setServerBeat(50);
        g_gameFeatures.storeClientVersion(c.version);
        WalkingSettingsScope::setConfig("game/creature", "force-new-walking-formula", c.forceNewFormula);
        WalkingSettingsScope::setConfig("game/player", "diagonal-walk-speed", 2.0);
        g_game.setServerBeat(c.beat);
        StepDuration duration;
        duration.rebuild(c.speed, c.speed, c.groundSpeed, c.player);
        EXPECT_EQ(duration.get(false), c.step) << c.version << " " << c.speed;
        EXPECT_EQ(duration.getWalkUpdateInterval(), c.interval) << c.version << " " << c.speed;
        EXPECT_EQ(duration.get(true), c.diagonal) << c.version << " " << c.speed;
        EXPECT_TRUE(duration.isFor(c.speed, c.groundSpeed));
        EXPECT_FALSE(duration.isFor(c.speed, c.groundSpeed + 1));
    }
}

TEST(StepDuration, TheSpeedLawIsBoundedWhateverItsConstants)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        uint16_t speed;
        double a, b, c;
        uint16_t expected;
    };
    const Case cases[] = {
        { 220, 857.36, 261.29, -4795.01, static_cast<uint16_t>(std::floor(857.36 * std::log(220 + 261.29) - 4795.01 + 0.5)) },
        // The speed is doubled in 16 bits and halved: from 32768 it wraps.
        { 32768 + 220, 857.36, 261.29, -4795.01, static_cast<uint16_t>(std::floor(857.36 * std::log(220 + 261.29) - 4795.01 + 0.5)) },
        // Nothing below 1: a logarithm of 0 or less, or a negative result.
        { 10, 1, -10, 0, 1 },
        { 10, 1, -20, 0, 1 },
        { 10, -100, 1, 0, 1 },
        // Constants that are not finite still give a divisor in range.
        { 10, nan, 1, 1, 1 },
        { 10, inf, 1, 1, 65535 },
        { 10, 1, inf, 1, 65535 },
        { 10, 1, 1, -inf, 1 },
        { 65535, 1e9, 1, 1, 65535 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepDuration::calculateStepSpeed(c.speed, c.a, c.b, c.c), c.expected) << c.speed << " " << c.a << " " << c.b << " " << c.c;
}
