#include <gtest/gtest.h>

#include <client/game/player.h>
#include <client/game/session/game.h>

#include "creaturetestsupport.h"

namespace
{
    const Position Here(100, 100, 7);
    const Position South(100, 101, 7);
}

class CreatureWalkingTest : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        g_gameFeatures.storeClientVersion(1100);
        g_game.setServerBeat(50);
        WalkingSettingsScope::setConfig("game/creature", "diagonal-walk-speed", 3.0);
    }

    // Moves the clock and runs what fell due.
    void advance(int64_t millis)
    {
        m_clock.advance(millis);
        g_dispatcher.poll();
    }
};

TEST_F(CreatureWalkingTest, StepDurationsComeFromTheGroundAndAreCachedBySpeed)
{
    const auto creature = make();
    m_map.addTile(Here, 150);
    m_map.addTile(South, 0);
    creature->setPosition(Here);
    EXPECT_EQ(creature->getStepDuration(), 0);  // no speed yet
    creature->setSpeed(220);
    // Before any step: the ground under the creature.
    EXPECT_EQ(creature->getStepDuration(true, Bsq::InvalidDirection), 700);
    creature->walk(South, Here);
    EXPECT_EQ(creature->getStepDuration(), 700);
    EXPECT_EQ(creature->getStepDuration(true), 700);
    // Towards a tile of ground speed 0 (150 then), or one without a tile (150).
    EXPECT_EQ(creature->getStepDuration(false, Bsq::South), 700);
    EXPECT_EQ(creature->getStepDuration(false, Bsq::North), 700);

    // A diagonal last step takes the diagonal duration from the same cache.
    creature->stopWalk();
    creature->walk(Position(101, 101, 7), Here);
    EXPECT_EQ(creature->getStepDuration(), 2100);
    EXPECT_EQ(creature->getStepDuration(true), 700);

    // The cache follows the speed and the ground, and only them.
    m_map.fake(m_map.getTile(Here))->groundSpeed = 100;
    EXPECT_EQ(creature->getStepDuration(true), 500);
    creature->setSpeed(100);
    EXPECT_EQ(creature->getStepDuration(true), 1000);
    WalkingSettingsScope::setConfig("game/creature", "diagonal-walk-speed", 1.0);
    EXPECT_EQ(creature->getStepDuration(), 3000);  // still cached

    // Players walk diagonally at the player section's pace.
    const auto player = make<Player>("player");
    WalkingSettingsScope::setConfig("game/player", "diagonal-walk-speed", 1.5);
    player->setPosition(Here);
    player->setSpeed(200);
    player->walk(Position(99, 99, 7), Here);
    EXPECT_EQ(player->getStepDuration(), 750);
}

TEST_F(CreatureWalkingTest, TheNewSpeedLawDividesOnlyWithAllItsConstants)
{
    const auto creature = make();
    creature->setPosition(Here);
    m_map.addTile(Here, 150);
    g_game.enableFeature(Bsq::GameNewSpeedLaw);
    g_game.setSpeedFormula(0, 261.29, -4795.01);
    creature->setSpeed(220);
    EXPECT_EQ(creature->getStepDuration(true, Bsq::North), 700);
    g_game.setSpeedFormula(857.36, 261.29, -4795.01);
    creature->setSpeed(221);
    const uint16_t divisor = StepDuration::calculateStepSpeed(221, 857.36, 261.29, -4795.01);
    EXPECT_EQ(creature->getCalculatedStepSpeed(), divisor);
    EXPECT_EQ(creature->getStepDuration(true, Bsq::North), (150000 / divisor + 49) / 50 * 50);
}

TEST_F(CreatureWalkingTest, AStepWalksPixelByPixelFromTheOldTileAndEnds)
{
    const auto creature = make();
    run("listen(creature, 'onWalk')");
    m_map.addTile(Here, 150);
    m_map.addTile(South, 150);
    creature->setPosition(Here);
    creature->setSpeed(220);
    creature->walk(South, Here);
    EXPECT_TRUE(creature->isWalking());
    EXPECT_EQ(creature->getDirection(), Bsq::North);
    EXPECT_EQ(creature->getWalkOffset(), Point(0, 32));
    // The tile that draws it is the one it comes from.
    ASSERT_TRUE(creature->getWalkingTile());
    EXPECT_EQ(m_map.fake(creature->getWalkingTile())->position, South);
    EXPECT_EQ(m_map.fake(creature->getWalkingTile())->walkingCreatures.size(), 1u);

    // A turn waits for the end of the step.
    creature->turn(Bsq::West);
    advance(350);
    EXPECT_EQ(creature->getWalkedPixels(), 16);
    EXPECT_EQ(creature->getWalkOffset(), Point(0, 16));
    EXPECT_EQ(creature->getDirection(), Bsq::North);

    advance(350);
    EXPECT_FALSE(creature->isWalking());
    EXPECT_EQ(creature->getWalkOffset(), Point(0, 0));
    EXPECT_FALSE(creature->getWalkingTile());
    EXPECT_TRUE(m_map.fake(m_map.getTile(South))->walkingCreatures.empty());
    EXPECT_EQ(creature->getDirection(), Bsq::West);

    // Turning while standing is at once.
    creature->turn(Bsq::East);
    EXPECT_EQ(creature->getDirection(), Bsq::East);
}

TEST_F(CreatureWalkingTest, OnlyTheCamerasCreatureChangingTilesHasTheMinimapTakeTheTileADescriptionHoldsBack)
{
    m_map.addTile(Here, 150);
    m_map.addTile(South, 150);
    for (const bool followed : { false, true }) {
        const auto creature = make();
        creature->setPosition(Here);
        creature->setSpeed(220);
        creature->setCameraFollowing(followed);
        m_map.minimapTellings = 0;
        // The step is drawn from the tile it comes from, then from the one
        // it goes to; its end draws it on no walking tile.
        creature->walk(South, Here);
        EXPECT_EQ(m_map.minimapTellings, followed ? 1 : 0) << followed;
        advance(700);
        EXPECT_FALSE(creature->isWalking()) << followed;
        EXPECT_EQ(m_map.minimapTellings, followed ? 2 : 0) << followed;
    }
}

TEST_F(CreatureWalkingTest, WalkedPixelsNeverGoBackWhenTheStepGrowsLonger)
{
    const auto creature = make();
    m_map.addTile(Here, 150);
    creature->setPosition(Here);
    creature->setSpeed(220);
    creature->walk(South, Here);
    advance(350);
    ASSERT_EQ(creature->getWalkedPixels(), 16);
    creature->setSpeed(110);  // the step now lasts 1400 ms
    EXPECT_EQ(creature->getWalkedPixels(), 16);
    advance(16);
    EXPECT_EQ(creature->getWalkedPixels(), 16);
}

TEST_F(CreatureWalkingTest, ServerSpeedsAtTheEnds)
{
    const auto creature = make();
    m_map.addTile(Here, 150);
    creature->setPosition(Here);
    // No speed: a step is over at once, without dividing by its duration.
    creature->walk(South, Here);
    EXPECT_FALSE(creature->isWalking());
    EXPECT_EQ(creature->getStepDuration(), 0);
    // The fastest: one beat.
    creature->setSpeed(65535);
    creature->walk(South, Here);
    EXPECT_EQ(creature->getStepDuration(), 50);
    advance(50);
    EXPECT_FALSE(creature->isWalking());
}

TEST_F(CreatureWalkingTest, WalkAnimationCycles)
{
    const auto creature = make();
    m_map.addTile(Here, 150);
    creature->setPosition(Here);
    creature->setOutfit(creatureOutfit(2));  // three phases
    creature->setSpeed(50);                  // a 3000 ms step
    const auto cycle = [&](int interval) {
        std::string phases;
        creature->walk(South, Here);
        for (int i = 0; i < 5; ++i) {
            advance(interval);
            phases += std::to_string(creature->getWalkAnimationPhase());
        }
        creature->stopWalk();
        advance(50);
        EXPECT_EQ(creature->getWalkAnimationPhase(), 0);  // one beat after the end
        return phases;
    };
    // Without enhanced animations the last phase is left out: 205 ms a phase.
    g_game.disableFeature(Bsq::GameEnhancedAnimations);
    EXPECT_EQ(cycle(205), "12121");
    // With them, 3000 / 2 ms clamped to 80.
    g_game.enableFeature(Bsq::GameEnhancedAnimations);
    EXPECT_EQ(cycle(80), "12312");

    // The count of disabling effects saturates instead of wrapping to 0.
    for (int i = 0; i < 256; ++i)
        creature->setDisableWalkAnimation(true);
    EXPECT_TRUE(creature->isDisabledWalkAnimation());
    creature->setDisableWalkAnimation(false);
    EXPECT_TRUE(creature->isDisabledWalkAnimation());
}

TEST_F(CreatureWalkingTest, AJumpPeaksHalfwayAndLands)
{
    const auto creature = make();
    creature->jump(20, 0);
    creature->jump(0, 600);
    EXPECT_EQ(creature->getJumpOffset(), PointF());
    creature->jump(20, 600);
    advance(150);
    EXPECT_NEAR(creature->getJumpOffset().y, 15.0f, 0.01f);
    creature->jump(50, 100);  // ignored while in the air
    advance(150);
    EXPECT_NEAR(creature->getJumpOffset().y, 20.0f, 0.01f);
    EXPECT_EQ(creature->getJumpOffset().x, creature->getJumpOffset().y);
    advance(300);
    EXPECT_EQ(creature->getJumpOffset(), PointF());
}

TEST_F(CreatureWalkingTest, WalkingInPlaceAnimatesWithoutMoving)
{
    g_game.enableFeature(Bsq::GameEnhancedAnimations);
    const auto creature = make();
    creature->setStaticWalking(300);  // no look yet: nothing
    creature->setOutfit(creatureOutfit(2));
    creature->setStaticWalking(300);
    std::string phases;
    for (int i = 0; i < 4; ++i) {
        // Three phases with enhanced animations: 300 / 2 ms, at most 80.
        advance(80);
        phases += std::to_string(creature->getWalkAnimationPhase());
    }
    EXPECT_EQ(phases, "1231");
    EXPECT_FALSE(creature->isWalking());
    EXPECT_EQ(creature->getWalkOffset(), Point(0, 0));
    creature->setStaticWalking(0);
    EXPECT_EQ(creature->getWalkAnimationPhase(), 0);
    advance(80);
    EXPECT_EQ(creature->getWalkAnimationPhase(), 0);
}
