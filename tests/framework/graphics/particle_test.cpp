#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/particle.h>
#include <framework/graphics/particlemath.h>
#include <framework/graphics/particletype.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/exception.h>

namespace
{
    ParticleType loadType(const std::string& body)
    {
        const QVMLDocumentPtr doc = QVMLDocument::parseText("Particle\n" + body, "/test.qvps");
        ParticleType type;
        type.load(doc->at("Particle"));
        return type;
    }

    std::string loadError(const std::string& body)
    {
        try {
            loadType(body);
        } catch (const stdext::exception& e) {
            return e.what();
        }
        return {};
    }

    ParticlePtr makeParticle(float duration, const std::vector<Color>& colors = { Color::white }, const std::vector<float>& stops = { 0 },
                             PointF velocity = {}, float ignorePhysicsAfter = -1, Size start = Size(4, 4), Size final = Size(4, 4))
    {
        return std::make_shared<Particle>(Point(0, 0), start, final, velocity, PointF(), duration, ignorePhysicsAfter, colors, stops, 0,
                                          nullptr, nullptr);
    }

    TEST(ParticleTypeTest, ANameAloneGivesTheDefaults)
    {
        const ParticleType type = loadType("  name: dot\n");
        EXPECT_EQ(type.name, "dot");
        ASSERT_EQ(type.colors.size(), 1u);
        EXPECT_EQ(type.colors[0].rgba(), Color(255, 255, 255, 128).rgba());
        EXPECT_EQ(type.colorsStops, std::vector<float>{ 0.0f });
        ASSERT_TRUE(type.colorRamp) << "the table its particles share";
        EXPECT_EQ(type.colorRamp->getColors().size(), 1u);
        EXPECT_EQ(type.startSize, Size(32, 32));
        EXPECT_EQ(type.texture, nullptr);
        EXPECT_EQ(type.maxVelocityAngle, 360.0f);
    }

    TEST(ParticleTypeTest, KeysAreReadInOrderAndAnglesInDegrees)
    {
        const ParticleType type = loadType(
            "  position-angle: 90\n  min-velocity: 5\n  velocity: 7\n  max-duration: 2\n  size: 8 6\n  final-size: 1 2\n"
            "  colors: red #00ff00ff\n  colors-stops: 0 0.5\n  composition-mode: screen\n  random-size-multiplier: 0.5 2\n");
        EXPECT_NEAR(type.minPositionAngle, 1.5708f, 1e-4f);
        EXPECT_NEAR(type.maxPositionAngle, 1.5708f, 1e-4f);
        EXPECT_EQ(type.minVelocity, 7.0f);
        EXPECT_EQ(type.maxVelocity, 7.0f);
        EXPECT_EQ(type.minDuration, 0.0f);
        EXPECT_EQ(type.maxDuration, 2.0f);
        EXPECT_EQ(type.startSize, Size(8, 6));
        EXPECT_EQ(type.finalSize, Size(1, 2));
        EXPECT_EQ(type.colors.size(), 2u);
        EXPECT_EQ(type.compositionMode, ParticleType::CompositionNormal);
        EXPECT_EQ(type.randomSizeMultiplier, PointF(0.5f, 2.0f));
        EXPECT_EQ(loadType("  composition-mode: addition\n").compositionMode, ParticleType::CompositionAddition);
    }

    TEST(ParticleTypeTest, BadValuesEndTheLoad)
    {
        EXPECT_EQ(loadError("  colors: red blue\n"), "particle colors must be equal to colorstops-1");
        EXPECT_FALSE(loadError("  colors: notacolour\n  colors-stops: 0\n").empty());
        EXPECT_FALSE(loadError("  colors: red\n  colors-stops: zero\n").empty());
        EXPECT_FALSE(loadError("  velocity: fast\n").empty());
    }

    TEST(ParticleTest, TheColourRampIsFollowedOverTheLife)
    {
        const Color a(0.0f, 0.0f, 0.0f, 1.0f);
        const Color b(1.0f, 1.0f, 1.0f, 1.0f);
        const ParticlePtr full = makeParticle(1.0f, { a, b }, { 0, 1 });
        const ParticlePtr half = makeParticle(1.0f, { a, b }, { 0, 0.5f });
        // Each step colours the particle for the time before it: the fourth shows t = 0.375.
        for (int i = 0; i < 4; ++i) {
            full->update(0.125f);
            half->update(0.125f);
        }
        EXPECT_NEAR(full->getColor().r(), 0.375f, 1e-5f);
        EXPECT_NEAR(half->getColor().r(), 0.75f, 1e-5f);
        for (int i = 0; i < 4; ++i) {
            full->update(0.125f);
            half->update(0.125f);
        }
        EXPECT_NEAR(full->getColor().r(), 0.875f, 1e-5f);
        // Past its last stop the ramp holds the last colour.
        EXPECT_EQ(half->getColor().rgba(), b.rgba());
    }

    TEST(ParticleTest, SizeShrinksAtATruncatedIntegerRate)
    {
        // 32 to 0 over 1.5 s: -21 a second, so 11 at exactly 1 s.
        const ParticlePtr p = makeParticle(1.5f, { Color::white }, { 0 }, {}, -1, Size(32, 32), Size(0, 0));
        for (int i = 0; i < 5; ++i)
            p->update(0.25f);
        EXPECT_EQ(p->getSize(), Size(11, 11));
        EXPECT_EQ(p->getRect(), Rect(-5, -5, 11, 11));
    }

    TEST(ParticleTest, PhysicsMovesWithYUpAndStopsWhenIgnored)
    {
        const ParticlePtr p = makeParticle(10.0f, { Color::white }, { 0 }, PointF(10, 10), 0.5f);
        p->update(0.25f);
        EXPECT_EQ(p->getPosition(), PointF(2.5f, -2.5f));
        p->update(0.25f);
        p->update(0.25f);
        p->update(0.25f);
        EXPECT_EQ(p->getPosition(), PointF(5.0f, -5.0f));
        EXPECT_EQ(p->getRect().topLeft(), Point(3, -7));
    }

    TEST(ParticleTest, DurationsEndOrNot)
    {
        const ParticlePtr zero = makeParticle(0.0f);
        zero->update(0.0166f);
        EXPECT_TRUE(zero->hasFinished());
        EXPECT_FALSE(zero->getRect().isValid());

        const ParticlePtr endless = makeParticle(-1.0f);
        for (int i = 0; i < 1000; ++i)
            endless->update(0.0166f);
        EXPECT_FALSE(endless->hasFinished());
        EXPECT_EQ(endless->getSize(), Size(4, 4));
    }

    TEST(ParticleMathTest, TruncationTowardsZeroStaysInRange)
    {
        const float inf = std::numeric_limits<float>::infinity();
        const struct
        {
            float value;
            int expected;
        } cases[] = {
            { 2.7f, 2 }, { -2.7f, -2 }, { 0.0f, 0 }, { 999999936.0f, 999999936 }, { 1.0e9f, 1000000000 }, { -1.0e9f, -1000000000 },
            { 1.0e20f, 1000000000 }, { -1.0e20f, -1000000000 }, { inf, 0 }, { -inf, 0 }, { std::nanf(""), 0 },
        };
        for (const auto& c : cases)
            EXPECT_EQ(particlemath::truncate(c.value), c.expected) << c.value;
    }
}
