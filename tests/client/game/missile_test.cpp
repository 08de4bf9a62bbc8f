#include <gtest/gtest.h>

#include <cmath>

#include <client/game/missile.h>
#include <client/game/session/client.h>

#include "transientthings.h"

// Missiles with the setup's defaults: 75 ms a frame, 32-pixel sprites.
class MissileTest : public TransientThingTest
{
protected:
    static MissilePtr missile(uint16_t id = 1)
    {
        auto created = std::make_shared<Missile>();
        created->setId(id);
        return created;
    }
};

TEST_F(MissileTest, APathFixesDirectionFlightTimeAndPixelsAndTheMissileLeavesWhenItLands)
{
    MissilePtr subject = missile();
    subject->setPath(Position(100, 100, 7), Position(103, 104, 7));
    EXPECT_EQ(subject->getPosition(), Position(100, 100, 7));
    EXPECT_EQ(subject->getDirection(), Position::getDirectionFromPositions(Position(100, 100, 7), Position(103, 104, 7)));
    EXPECT_FLOAT_EQ(subject->getDuration(), std::sqrt(5.0f) * 2 * 75);
    EXPECT_EQ(subject->getDelta(), Point(3 * 32, 4 * 32));
    EXPECT_EQ(subject->getDistance(), 5);

    // √5 × 150 is 335.4 ms.
    const std::weak_ptr<Missile> watch = subject;
    subject.reset();
    advance(334);
    EXPECT_TRUE(m_map.removedThings.empty());
    ASSERT_FALSE(watch.expired()) << "the removal holds the missile";
    advance(1);
    ASSERT_EQ(m_map.removedThings.size(), 1u);
    EXPECT_EQ(m_map.removedThings[0], watch.lock());
}

TEST_F(MissileTest, AMissileGoingNowhereLeavesAtTheNextPollUnchanged)
{
    const MissilePtr subject = missile();
    subject->setPath(Position(100, 100, 7), Position(100, 100, 7));
    EXPECT_EQ(subject->getDirection(), Bsq::InvalidDirection);
    EXPECT_EQ(subject->getPatternX(), 0);
    EXPECT_EQ(subject->getDuration(), 0.0f);
    g_dispatcher.poll();
    ASSERT_EQ(m_map.removedThings.size(), 1u);
    EXPECT_EQ(m_map.removedThings[0], subject);
}

TEST_F(MissileTest, TheDirectionPicksItsCellOfTheGrid)
{
    struct Case
    {
        Bsq::Direction direction;
        int x, y;
    };
    const Case cases[] = {
        { Bsq::NorthWest, 0, 0 }, { Bsq::North, 1, 0 }, { Bsq::NorthEast, 2, 0 },
        { Bsq::West, 0, 1 }, { Bsq::InvalidDirection, 1, 1 }, { Bsq::East, 2, 1 },
        { Bsq::SouthWest, 0, 2 }, { Bsq::South, 1, 2 }, { Bsq::SouthEast, 2, 2 },
    };
    const MissilePtr subject = missile();
    for (const auto& c : cases) {
        subject->setDirection(c.direction);
        EXPECT_EQ(subject->getPatternX(), c.x) << int(c.direction);
        EXPECT_EQ(subject->getPatternY(), c.y) << int(c.direction);
    }
}

TEST_F(MissileTest, OnlyTheIdsOfLoadedMissileTypesAreKept)
{
    const MissilePtr subject = missile(MissileCount);
    EXPECT_EQ(subject->getId(), MissileCount);
    for (const uint32_t id : { 0u, uint32_t{ MissileCount } + 1 }) {
        subject->setId(MissileCount);
        subject->setId(id);
        EXPECT_EQ(subject->getId(), 0u) << id;
        EXPECT_FALSE(subject->canDraw()) << id;
    }
}

TEST_F(MissileTest, TheSpriteMovesAlongThePathInThePoolsPixels)
{
    g_atlas.init(0);
    const MissilePtr subject = missile();
    subject->setPath(Position(100, 100, 7), Position(103, 104, 7));
    // The flight takes 335.4 ms; 168 ms is just past half-way.
    struct Case
    {
        int64_t at;
        float scale;
        Point offset;
    };
    const Case cases[] = {
        { 0, 1.0f, { 0, 0 } }, { 168, 1.0f, { 48, 64 } }, { 168, 2.0f, { 96, 128 } },
        { 503, 1.0f, { 143, 191 } }, // not held at the target
    };
    int64_t elapsed = 0;
    for (const auto& c : cases) {
        m_clock.advance(c.at - elapsed);
        elapsed = c.at;
        Point offset;
        g_atlas.preDraw(DrawPoolType::MAP, [&] {
            g_atlas.getCurrentPool()->setScaleFactorValue(c.scale);
            offset = subject->getDrawOffset();
            g_atlas.getCurrentPool()->setScaleFactorValue(1.0f);
        });
        EXPECT_EQ(offset, c.offset) << c.at << " " << c.scale;
    }
    g_atlas.terminate();
}

TEST_F(MissileTest, TheSourceChoosesTheOpacity)
{
    g_client.setMissileAlpha(0.5f);
    g_client.setOtherPlayerSpellEffectAlpha(0.25f);
    const MissilePtr subject = missile();
    struct Case
    {
        uint8_t source;
        float alpha;
    };
    for (const Case c : { Case{ 0, 0.5f }, Case{ 2, 0.25f }, Case{ 3, 1.0f }, Case{ 5, 1.0f } }) {
        subject->setSource(c.source);
        EXPECT_FLOAT_EQ(subject->getSourceAlpha(), c.alpha) << int(c.source);
    }
    g_client.setMissileAlpha(1.0f);
    g_client.setOtherPlayerSpellEffectAlpha(1.0f);
}
