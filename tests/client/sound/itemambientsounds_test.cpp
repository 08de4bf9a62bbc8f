#include <AL/al.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "gamesoundfixture.h"

TEST_F(GameSoundTest, AFireplaceSoundsByTheDistanceToIt)
{
    g_sounds.getChannel(ItemAmbientSounds::AmbientChannel)->setGain(0.5f);
    struct Case
    {
        int dx;
        bool plays;
        float gain;
        int pan;
    };
    const Case cases[] = {
        { 3, true, 0.625f * 0.5f, 0 }, { 8, true, 0.1f * 0.5f, 1 }, { -8, true, 0.1f * 0.5f, -1 }, { 0, true, 0.5f, 0 }, { 9, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        const ItemPtr fireplace = put(Coin, Center.translated(c.dx, 0));
        pollLater();
        const SoundSourcePtr source = ambientSource(Fireplaces);
        ASSERT_EQ(source != nullptr, c.plays);
        if (!c.plays) {
            EXPECT_EQ(state(Fireplaces), nullptr);
        } else {
            ASSERT_NE(state(Fireplaces), nullptr);
            EXPECT_EQ(state(Fireplaces)->itemCount, 1u);
            EXPECT_DOUBLE_EQ(state(Fireplaces)->nearestDistance, std::abs(c.dx));
            EXPECT_NEAR(source->getGain(), c.gain, 1e-6);
            EXPECT_EQ(source->getPosition(), Point(c.pan, 0));
            EXPECT_TRUE(source->isLooping());
            EXPECT_TRUE(source->isPlaying());
            EXPECT_EQ(source->getChannel(), ItemAmbientSounds::AmbientChannel);
        }

        g_map.removeThing(fireplace);
        pollLater();
        EXPECT_EQ(ambientSource(Fireplaces), nullptr);
        if (source) {
            EXPECT_FALSE(source->isPlaying());
        }
    }
}

TEST_F(GameSoundTest, TheCountPicksTheLoopingSound)
{
    std::vector<ItemPtr> fireplaces;
    for (int dx : { 1, 2, 3 })
        fireplaces.push_back(put(Coin, Center.translated(dx, 0)));
    // A fountain beyond its own range of 4 counts for nothing.
    put(Table, Center.translated(0, 5));
    pollLater();
    ASSERT_NE(state(Fireplaces), nullptr);
    EXPECT_EQ(state(Fireplaces)->itemCount, 3u);
    EXPECT_EQ(ambients().getSources().at(Fireplaces).loopingSoundId, CrackleLoud);
    EXPECT_EQ(state(Fountains), nullptr);
    const SoundSourcePtr loud = ambientSource(Fireplaces);

    // Two on one tile count twice; removing the nearest moves the nearest.
    g_map.removeThing(fireplaces[0]);
    g_map.removeThing(fireplaces[2]);
    pollLater();
    EXPECT_EQ(state(Fireplaces)->itemCount, 1u);
    EXPECT_DOUBLE_EQ(state(Fireplaces)->nearestDistance, 2.0);
    EXPECT_EQ(ambients().getSources().at(Fireplaces).loopingSoundId, Crackle);
    EXPECT_FALSE(loud->isPlaying());
    EXPECT_TRUE(ambientSource(Fireplaces)->isPlaying());

    put(Coin, Center.translated(2, 0));
    put(Coin, Center.translated(2, 0));
    pollLater();
    EXPECT_EQ(state(Fireplaces)->itemCount, 3u);
    EXPECT_EQ(ambients().getSources().at(Fireplaces).loopingSoundId, CrackleLoud);
}

TEST_F(GameSoundTest, StepsAreIncrementalAndJumpsRescan)
{
    put(Coin, Center.translated(5, 5));
    put(Table, Center.translated(-3, 0));
    pollLater();
    ASSERT_NE(state(Fireplaces), nullptr);

    struct Case
    {
        Position to;
        bool rescan;
    };
    const Case cases[] = {
        { Center.translated(1, 1), false },  { Center.translated(1, 1), false }, { Center.translated(1, 2), false },
        { Center.translated(3, 2), true },   { { Center.x + 3, Center.y + 2, 6 }, true },
        { { Center.x + 3, Center.y + 2, 7 }, true }, { Position(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.toString());
        m_player->setPosition(c.to);
        EXPECT_EQ(g_sounds.isAllAmbientsRefreshDue(), c.rescan);
        if (!c.rescan && c.to.isValid()) {
            // Already followed: the nearest distance is the new one.
            ASSERT_NE(state(Fireplaces), nullptr);
            EXPECT_DOUBLE_EQ(state(Fireplaces)->nearestDistance, std::hypot(Center.x + 5 - c.to.x, Center.y + 5 - c.to.y));
        }
        pollLater();
    }
    // An invalid position forgets everything.
    EXPECT_FALSE(ambients().isTracking());
    EXPECT_TRUE(ambients().getSources().empty());
}

// Steps in every direction over a field of ambient items give what a full
// rescan gives, each time.
TEST_F(GameSoundTest, IncrementalStepsAgreeWithAFullRescan)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> offset(-12, 12);
    for (int i = 0; i < 40; ++i)
        put(i % 3 == 0 ? Table : Coin, Center.translated(offset(random), offset(random)));
    pollLater();

    const auto snapshot = [] { return ambientStates(); };
    std::uniform_int_distribution<int> direction(-1, 1);
    Position at = Center;
    for (int step = 0; step < 60; ++step) {
        const Position next = at.translated(direction(random), direction(random));
        m_player->setPosition(next);
        at = next;
        ASSERT_FALSE(g_sounds.isAllAmbientsRefreshDue());
        const auto incremental = snapshot();
        g_sounds.requestAllAmbientsRefresh();
        pollLater();
        ASSERT_EQ(incremental, snapshot()) << "after step " << step << " to " << at.toString();
    }
}

// A long walk of steps alone (items near both ranges, some tiles holding
// both kinds) gives at each step what the same walk with a full rescan after
// every step gives.
TEST_F(GameSoundTest, AWalkOfStepsAloneAgreesWithRescansAtEveryStep)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> offset(-10, 10);
    for (int i = 0; i < 40; ++i) {
        const Position at = Center.translated(offset(random), offset(random));
        put(i % 2 == 0 ? Table : Coin, at);
        if (i % 5 == 0)
            put(i % 2 == 0 ? Coin : Table, at);
    }
    std::uniform_int_distribution<int> direction(-1, 1);
    std::vector<Position> path;
    Position at = Center;
    for (int step = 0; step < 80; ++step)
        path.push_back(at = at.translated(direction(random), step % 7 == 0 ? 1 : direction(random)));

    const auto walk = [&](bool rescanEachStep) {
        m_player->setPosition(Center);
        g_sounds.requestAllAmbientsRefresh();
        pollLater();
        std::vector<std::map<uint32_t, std::pair<uint32_t, double>>> states;
        for (const Position& next : path) {
            m_player->setPosition(next);
            EXPECT_FALSE(g_sounds.isAllAmbientsRefreshDue());
            if (rescanEachStep) {
                g_sounds.requestAllAmbientsRefresh();
                pollLater();
            }
            states.push_back(ambientStates());
        }
        return states;
    };
    const auto stepped = walk(false);
    const auto rescanned = walk(true);
    ASSERT_EQ(stepped.size(), rescanned.size());
    for (size_t i = 0; i < stepped.size(); ++i)
        ASSERT_EQ(stepped[i], rescanned[i]) << "after step " << i << " to " << path[i].toString();
}

TEST_F(GameSoundTest, DisablingTheAmbientChannelStopsTheSourcesAtOnce)
{
    put(Coin, Center.translated(2, 0));
    pollLater();
    const SoundSourcePtr source = ambientSource(Fireplaces);
    ASSERT_NE(source, nullptr);

    g_sounds.getChannel(ItemAmbientSounds::AmbientChannel)->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    put(Coin, Center.translated(3, 0));
    pollLater();
    EXPECT_TRUE(ambients().getSources().empty());

    g_sounds.getChannel(ItemAmbientSounds::AmbientChannel)->setEnabled(true);
    put(Coin, Center.translated(4, 0));
    pollLater();
    ASSERT_NE(ambientSource(Fireplaces), nullptr);
    EXPECT_TRUE(ambientSource(Fireplaces)->isPlaying());
}

TEST_F(GameSoundTest, TheMapsCleanForgetsTheAmbiences)
{
    put(Coin, Center.translated(1, 0));
    pollLater();
    const SoundSourcePtr source = ambientSource(Fireplaces);
    ASSERT_NE(source, nullptr);

    g_map.clean();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(ambients().getSources().empty());
    EXPECT_FALSE(ambients().isTracking());
}

// A step trusts the sources it started; a source the device ended behind
// its back is seen at the next poll and played again by the next update.
TEST_F(GameSoundTest, ASourceTheDeviceEndedPlaysAgain)
{
    put(Coin, Center.translated(2, 0));
    pollLater();
    struct Case
    {
        const char* name;
        bool rescan;
    };
    for (const Case& c : { Case{ "a step after the poll", false }, Case{ "a rescan", true } }) {
        SCOPED_TRACE(c.name);
        const SoundSourcePtr ended = ambientSource(Fireplaces);
        ASSERT_NE(ended, nullptr);
        alSourceStop(ended->getSourceId());
        ASSERT_FALSE(ended->isPlaying());
        if (c.rescan) {
            g_sounds.requestAllAmbientsRefresh();
            pollLater();
        } else {
            pollLater();
            m_player->setPosition(m_player->getPosition().translated(0, 1));
            ASSERT_FALSE(g_sounds.isAllAmbientsRefreshDue());
        }
        const SoundSourcePtr again = ambientSource(Fireplaces);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, ended);
        EXPECT_TRUE(again->isPlaying());
        EXPECT_EQ(again->getChannel(), ItemAmbientSounds::AmbientChannel);
    }

    // Ended, and then gone out of range: forgotten, nothing plays.
    const SoundSourcePtr ended = ambientSource(Fireplaces);
    alSourceStop(ended->getSourceId());
    pollLater();
    for (int dy = 1; dy <= 9; ++dy)
        m_player->setPosition(m_player->getPosition().translated(0, 1));
    ASSERT_FALSE(g_sounds.isAllAmbientsRefreshDue());
    EXPECT_EQ(state(Fireplaces), nullptr);
    EXPECT_TRUE(ambients().getSources().empty());
    EXPECT_FALSE(ended->isPlaying());
}

// Items come and go beyond the range while the player is followed, some
// while a reset has the index wait for the next rescan: a walk into them by
// steps alone finds what a full rescan finds.
TEST_F(GameSoundTest, StepsFindTheItemsPutBeyondTheRange)
{
    pollLater();
    ASSERT_TRUE(ambients().isTracking());
    // Put just beyond the range right after a step, it is in range one step on.
    m_player->setPosition(Center.translated(1, 0));
    const ItemPtr ahead = put(Coin, Center.translated(10, 0));
    m_player->setPosition(Center.translated(2, 0));
    ASSERT_NE(state(Fireplaces), nullptr);
    EXPECT_EQ(state(Fireplaces)->itemCount, 1u);
    m_player->setPosition(Center.translated(1, 0));
    m_player->setPosition(Center);
    ASSERT_FALSE(g_sounds.isAllAmbientsRefreshDue());
    EXPECT_EQ(state(Fireplaces), nullptr);
    g_map.removeThing(ahead);

    std::vector<ItemPtr> far;
    for (int dx : { 10, 12, 14, 16 })
        far.push_back(put(dx % 4 == 0 ? Coin : Table, Center.translated(dx, dx % 3 - 1)));
    g_map.removeThing(far[1]);
    g_map.cleanTile(Center.translated(14, 1));
    put(Coin, Center.translated(13, -2));
    pollLater();
    EXPECT_EQ(ambients().getTileIndex().size(), 3u);

    // Audio off and on again: a reset, then a rescan.
    g_sounds.setAudioEnabled(false);
    put(Table, Center.translated(18, 0));
    put(Coin, Center.translated(19, 3));
    g_sounds.setAudioEnabled(true);
    pollLater();
    ASSERT_TRUE(ambients().isTracking());
    EXPECT_EQ(ambients().getTileIndex().size(), 5u);

    Position at = Center;
    for (int step = 0; step < 24; ++step) {
        at = at.translated(1, step % 4 == 1 ? 1 : (step % 4 == 3 ? -1 : 0));
        m_player->setPosition(at);
        ASSERT_FALSE(g_sounds.isAllAmbientsRefreshDue());
        const auto stepped = ambientStates();
        g_sounds.requestAllAmbientsRefresh();
        pollLater();
        ASSERT_EQ(stepped, ambientStates()) << "after step " << step << " to " << at.toString();
    }
    EXPECT_FALSE(ambientStates().empty());
}

// A fireplace on the range's edge leaves with one step and comes back with
// the next, in both directions of the walk.
TEST_F(GameSoundTest, AnItemLeavingTheRangeComesBackWithTheStepBack)
{
    for (const int side : { 1, -1 }) {
        SCOPED_TRACE(side);
        m_player->setPosition(Center);
        const ItemPtr fireplace = put(Coin, Center.translated(7 * side, 0));
        g_sounds.requestAllAmbientsRefresh();
        pollLater();
        const uint32_t counts[] = { 1, 0, 1, 0, 1 };
        const int steps[] = { -1, -1, 1, -1, 1 };
        Position at = Center;
        for (size_t i = 0; i < std::size(steps); ++i) {
            at = at.translated(steps[i] * side, 0);
            m_player->setPosition(at);
            ASSERT_FALSE(g_sounds.isAllAmbientsRefreshDue());
            EXPECT_EQ(state(Fireplaces) ? state(Fireplaces)->itemCount : 0u, counts[i]) << "after step " << i << " to " << at.toString();
        }
        g_map.removeThing(fireplace);
    }
}
