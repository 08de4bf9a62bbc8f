#include <gtest/gtest.h>

#include <client/game/effect.h>
#include <client/game/session/client.h>

#include "framework/luaengine/luatestsupport.h"
#include "transientthings.h"

// Magic effects with the setup's default of 75 ms a frame.
class EffectTest : public TransientThingTest
{
protected:
    void TearDown() override
    {
        g_app.forceEffectOptimization(m_forced);
        TransientThingTest::TearDown();
    }

    static EffectPtr effect(uint16_t id, const Position& position = Position(100, 100, 7))
    {
        auto created = std::make_shared<Effect>();
        created->setId(id);
        created->setPosition(position);
        return created;
    }

    bool m_forced = g_app.isForcedEffectOptimization();
};

TEST_F(EffectTest, AnEffectLivesByItsFramesOrItsPhaseTimingAndThenLeavesTheMap)
{
    struct Case
    {
        bool phaseTiming;
        uint16_t id;
        uint32_t lasts; // 0: never removed by itself
        const char* what;
    };
    const Case cases[] = {
        { false, 1, 750, "10 phases of 75 ms" },
        { false, 33, 3000, "effect 33's frames are four times as long" },
        { true, 1, 1000, "10 timed phases of 100 ms" },
        { true, 3, 300, "3 timed phases" },
    };
    for (const auto& c : cases) {
        load(c.phaseTiming);
        EffectPtr subject = effect(c.id);
        subject->onAppear();
        EXPECT_EQ(subject->getDuration(), c.lasts) << c.what;
        EXPECT_FALSE(subject->isPermanent()) << c.what;
        const std::weak_ptr<Effect> watch = subject;
        subject.reset();
        advance(c.lasts - 1);
        EXPECT_TRUE(m_map.removedThings.empty()) << c.what;
        ASSERT_FALSE(watch.expired()) << "the removal holds the effect: " << c.what;
        advance(1);
        ASSERT_EQ(m_map.removedThings.size(), 1u) << c.what;
        EXPECT_EQ(m_map.removedThings[0], watch.lock()) << c.what;
        m_map.removedThings.clear();
        EXPECT_TRUE(watch.expired()) << c.what;
    }
}

TEST_F(EffectTest, PermanentEffectsAndEffectsWithoutTimingStay)
{
    // Set by the scripts.
    const EffectPtr permanent = effect(1);
    permanent->setPermanent(true);
    permanent->onAppear();

    // Endless or back-and-forth phase timing.
    load(true);
    std::vector<EffectPtr> looping;
    for (const int32_t loopType : { 0, -1 }) {
        const EffectPtr subject = effect(1);
        Animator* animator = subject->getThingType()->getIdleAnimator();
        animator->setup(animator->getPhaseDurations(), animator->isAsync(), animator->getLoopCount(), animator->getStartPhase(), loopType);
        subject->onAppear();
        EXPECT_TRUE(subject->isPermanent()) << loopType;
        looping.push_back(subject);
    }

    // A one-phase type has no phase timing: no duration, no removal, nothing drawn.
    const EffectPtr untimed = effect(2);
    untimed->onAppear();
    EXPECT_EQ(untimed->getDuration(), 0u);
    EXPECT_EQ(untimed->getAnimationPhase(), -1);

    advance(100000);
    EXPECT_TRUE(m_map.removedThings.empty());
}

TEST_F(EffectTest, OnlyTheIdsOfLoadedEffectTypesAreTaken)
{
    const EffectPtr subject = effect(5);
    for (const uint32_t id : { 0u, uint32_t{ EffectCount } + 1, 70000u }) {
        subject->setId(id);
        EXPECT_EQ(subject->getId(), 5u) << id;
    }
    subject->setId(EffectCount);
    EXPECT_EQ(subject->getId(), EffectCount);
}

TEST_F(EffectTest, ThePositionSetsThePatternsAndAnEffectWithoutPatternsIsReported)
{
    const EffectPtr subject = effect(1, Position(101, 102, 7));
    EXPECT_EQ(subject->getPosition(), Position(101, 102, 7));
    EXPECT_EQ(subject->getPatternX(), 1);
    EXPECT_EQ(subject->getPatternY(), 0);

    LogCapture log;
    const EffectPtr bare = effect(2, Position(101, 101, 7));
    EXPECT_EQ(log.count("Failed to send magic effect 2. No sprites declared."), 1);
    EXPECT_EQ(bare->getPatternX(), 0);
    EXPECT_EQ(bare->getDrawPatterns(), Point(0, 0));

    // Without an id the position is not taken.
    const auto unset = std::make_shared<Effect>();
    unset->setPosition(Position(101, 101, 7));
    EXPECT_FALSE(unset->getPosition().isDefined());
}

TEST_F(EffectTest, DrawnPatternsFollowTheOffsetFromTheMapCentre)
{
    // The map is centred on (100, 100).
    struct Case
    {
        bool centreRelative;
        uint16_t id;
        Position position;
        Point patterns;
    };
    const Case cases[] = {
        // The older layout mirrors x: 1 − r, kept inside the type's patterns.
        { false, 1, { 105, 100, 7 }, { 0, 0 } },
        { false, 1, { 104, 101, 7 }, { 1, 1 } },
        { false, 3, { 102, 100, 7 }, { 2, 0 } }, // 1 − 2 is −1: the last of three patterns
        { false, 3, { 101, 102, 7 }, { 0, 2 } },
        { false, 1, { 99, 99, 7 }, { 0, 1 } },   // the remainders of −1 taken unsigned
        // Relative to the centre, remainders moved into 0 .. n − 1.
        { true, 1, { 99, 98, 7 }, { 1, 0 } },
        { true, 3, { 96, 101, 7 }, { 2, 1 } },
        { true, 3, { 100, 100, 7 }, { 0, 0 } },
    };
    for (const auto& c : cases) {
        g_gameFeatures.setFeature(Bsq::GameCentreRelativeEffectPatterns, c.centreRelative);
        EXPECT_EQ(effect(c.id, c.position)->getDrawPatterns(), c.patterns)
            << c.centreRelative << " " << c.id << " " << c.position.toString();
    }
}

TEST_F(EffectTest, ThePhaseFollowsTheAge)
{
    struct Case
    {
        uint16_t id;
        int64_t age;
        int phase;
    };
    const Case cases[] = {
        { 1, 0, 0 }, { 1, 74, 0 }, { 1, 75, 1 }, { 1, 749, 9 }, { 1, 5000, 9 },
        { 33, 299, 0 }, { 33, 300, 1 },
    };
    for (const auto& c : cases) {
        const EffectPtr subject = effect(c.id);
        subject->onAppear();
        m_clock.advance(c.age);
        EXPECT_EQ(subject->getAnimationPhase(), c.phase) << c.id << " at " << c.age;
        subject->setAnimate(false);
        EXPECT_EQ(subject->getAnimationPhase(), 0) << "not animated";
    }

    load(true);
    const EffectPtr timed = effect(1);
    timed->onAppear();
    m_clock.advance(350);
    EXPECT_EQ(timed->getAnimationPhase(), 3);
}

TEST_F(EffectTest, ANewEffectWaitsBehindAnOlderOneOnlyOnceThatOneIsOldEnough)
{
    // Ten phases: three thirds of 75 ms, so an older effect of 225 ms or less is no reason to wait.
    struct Case
    {
        int64_t olderAge;
        bool optimise;
        bool waits;
        uint32_t delay;
    };
    const Case cases[] = {
        { 225, true, false, 0 },
        { 226, true, true, 500 - 226 },  // a share of 750 / 1.5 of the older one
        { 226, false, true, 250 - 226 }, // 750 / 3
        { 600, true, true, 0 },
    };
    for (const auto& c : cases) {
        g_app.forceEffectOptimization(c.optimise);
        const EffectPtr older = effect(1);
        older->onAppear();
        m_clock.advance(c.olderAge);
        const EffectPtr newer = effect(1);
        EXPECT_EQ(newer->waitFor(older), c.waits) << c.olderAge << " " << c.optimise;
        EXPECT_EQ(newer->getStartDelay(), c.delay) << c.olderAge << " " << c.optimise;
    }
}

TEST_F(EffectTest, TheSourceChoosesTheOpacity)
{
    g_client.setOtherPlayerSpellEffectAlpha(0.25f);
    const EffectPtr subject = effect(1);
    for (const uint8_t source : { 0, 1, 2, 5 }) {
        subject->setSource(source);
        EXPECT_FLOAT_EQ(subject->getSourceAlpha(), source == 2 ? 0.25f : 1.0f) << int(source);
    }
    g_client.setOtherPlayerSpellEffectAlpha(1.0f);
}
