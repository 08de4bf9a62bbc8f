#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onlinegametest.h"
#include "tilemap.h"

namespace
{
    const Position Here(100, 100, 7);
    const Position East1(101, 100, 7);
    const Position East2(102, 100, 7);
    const Position Far(300, 100, 7);

    // The local player of a running session on a map of plain tiles, with
    // path searches answered by the test.
    class LocalPlayerWalkingTest : public OnlineGameTest
    {
    protected:
        void SetUp() override
        {
            OnlineGameTest::SetUp();
            g_mapInterface = &m_tiles;
            g_gameFeatures.storeClientVersion(1100);
            g_game.setServerBeat(50);
            for (int x = 98; x <= 104; ++x)
                m_tiles.addTile({ x, 100, 7 });
            m_player->setPosition(Here);
            m_player->setSpeed(220);
            step(5000);
            run("listen(player, 'onPositionChange', 'onCancelWalk', 'onAutoWalkFail')");
            events();
        }

        // Moves the clock and runs what fell due.
        static void step(int64_t millis)
        {
            advance(millis);
            g_dispatcher.poll();
        }

        // The server moves the player, as the protocol reports it.
        void serverStep(const Position& from, const Position& to)
        {
            m_player->walk(from, to);
            m_player->setPosition(to);
        }

        void answerSearch(uint8_t status, std::vector<Bsq::Direction> path)
        {
            ASSERT_FALSE(m_tiles.searches.empty());
            TileMap::Search search = m_tiles.searches.back();
            m_tiles.searches.clear();
            const auto result = std::make_shared<PathFindResult>(PathFindResult{ status, std::move(path), search.from, search.to });
            search.callback(result);
        }

        TileMap m_tiles;
    };
}

TEST_F(LocalPlayerWalkingTest, APredictedStepIsConfirmedOrReplacedByTheServers)
{
    ASSERT_TRUE(m_player->canWalk());
    m_player->preWalk(Bsq::East);
    EXPECT_EQ(m_player->getPosition(), East1);
    EXPECT_EQ(events(), "onPositionChange 2|{x=101,y=100,z=7},{x=100,y=100,z=7}");
    EXPECT_FALSE(m_player->canWalk()) << "the first step still animates";
    step(m_player->getStepDuration());
    EXPECT_TRUE(m_player->canWalk()) << "one unconfirmed step is allowed";
    m_player->preWalk(Bsq::East);
    step(m_player->getStepDuration());
    EXPECT_FALSE(m_player->canWalk()) << "two are not";
    EXPECT_EQ(m_player->getPosition(), East2);
    events();

    // The server confirms the first: no second position event.
    serverStep(Here, East1);
    EXPECT_EQ(events(), "");
    EXPECT_TRUE(m_player->isPreWalking());
    // Then moves elsewhere: the predictions go and the server's move is heard.
    serverStep(East1, Position(101, 101, 7));
    EXPECT_FALSE(m_player->isPreWalking());
    EXPECT_EQ(events(), "onPositionChange 2|{x=101,y=101,z=7},{x=101,y=100,z=7}");

    // With no steps ahead allowed, any pending prediction stops a new step.
    serverStep(Position(101, 101, 7), East1);
    step(5000);
    g_game.setWalkMaxSteps(0);
    ASSERT_TRUE(m_player->canWalk());
    m_player->preWalk(Bsq::East);
    m_player->stopWalk();
    EXPECT_FALSE(m_player->canWalk());
    g_game.setWalkMaxSteps(1);
}

TEST_F(LocalPlayerWalkingTest, ARefusedStepDropsThePredictionsAndLocksTheWalk)
{
    m_player->preWalk(Bsq::East);
    events();
    g_game.processWalkCancel(Bsq::West);
    EXPECT_FALSE(m_player->isPreWalking());
    EXPECT_EQ(m_player->getPosition(), Here);
    EXPECT_EQ(m_player->getDirection(), Bsq::West);
    EXPECT_EQ(events(), "onCancelWalk 1|3");
    EXPECT_TRUE(m_player->isWalkLocked());
    step(249);
    EXPECT_TRUE(m_player->isWalkLocked());
    step(1);
    EXPECT_FALSE(m_player->isWalkLocked());
}

// Predictions the server never answers go after the step duration (or the
// ping) and 100 ms, at most 1000 ms.
TEST_F(LocalPlayerWalkingTest, UnansweredPredictionsAreDroppedInTime)
{
    for (const uint16_t speed : { 220, 100 }) {
        m_player->setSpeed(speed);
        m_player->preWalk(Bsq::East);
        const int64_t duration = m_player->getStepDuration();
        const int64_t delay = std::min<int64_t>(duration + 100, 1000);
        EXPECT_EQ(delay == 1000, speed == 100) << duration;
        step(delay - 1);
        EXPECT_TRUE(m_player->isPreWalking()) << speed;
        step(1);
        EXPECT_FALSE(m_player->isPreWalking()) << speed;
        EXPECT_EQ(m_player->getPosition(), Here) << speed;
        step(5000);
    }
}

// A change of speed while predictions wait starts their wait again at the new pace.
TEST_F(LocalPlayerWalkingTest, ASpeedChangeRestartsTheWaitForPredictions)
{
    m_player->preWalk(Bsq::East);
    const int64_t firstDelay = std::min<int64_t>(m_player->getStepDuration() + 100, 1000);
    ASSERT_LT(firstDelay, 900);
    step(50);
    m_player->setSpeed(100);
    const int64_t secondDelay = std::min<int64_t>(m_player->getStepDuration(false, Bsq::InvalidDirection) + 100, 1000);
    step(firstDelay);
    EXPECT_TRUE(m_player->isPreWalking());
    step(secondDelay - firstDelay - 1);
    EXPECT_TRUE(m_player->isPreWalking());
    step(1);
    EXPECT_FALSE(m_player->isPreWalking());
}

TEST_F(LocalPlayerWalkingTest, AnAutoWalkSearchesSendsRetriesAndFails)
{
    // To its own position: nothing to search.
    EXPECT_TRUE(m_player->autoWalk(Here));
    EXPECT_FALSE(m_player->isAutoWalking());
    EXPECT_TRUE(m_tiles.searches.empty());

    EXPECT_TRUE(m_player->autoWalk(East2));
    ASSERT_EQ(m_tiles.searches.size(), 1u);
    EXPECT_EQ(m_tiles.searches[0].from, Here);
    EXPECT_TRUE(m_player->isWalkLocked());
    answerSearch(0, { Bsq::East, Bsq::East });
    EXPECT_EQ(sent(), "sendAutoWalk [1,1]");
    EXPECT_EQ(events(), "onAutoWalk 2|LocalPlayer,{1=1,2=1}");

    // A refused step retries after 200 ms, four times, then gives up and is heard.
    for (int retry = 1; retry <= 4; ++retry) {
        g_game.processWalkCancel(Bsq::East);
        EXPECT_EQ(events(), "") << "no cancel heard while retrying";
        EXPECT_EQ(sent(), "sendStop");
        step(199);
        EXPECT_TRUE(m_tiles.searches.empty());
        step(1);
        ASSERT_EQ(m_tiles.searches.size(), 1u) << retry;
        answerSearch(0, { Bsq::East, Bsq::East });
        sent();
        events();
    }
    g_game.processWalkCancel(Bsq::East);
    EXPECT_EQ(events(), "onCancelWalk 1|1");
    EXPECT_FALSE(m_player->isAutoWalking());

    // A failed search is heard at once, with its status, when no retry is under way.
    m_player->autoWalk(Far);
    answerSearch(3, {});
    EXPECT_EQ(events(), "onAutoWalkFail 1|3");
    EXPECT_FALSE(m_player->isAutoWalking());

    // During a retry it is searched again after retries × 100 + 200 ms.
    m_player->autoWalk(Far);
    answerSearch(0, { Bsq::East });
    sent();
    g_game.processWalkCancel(Bsq::East);
    step(200);
    answerSearch(3, {});
    EXPECT_EQ(events().find("onAutoWalkFail"), std::string::npos);
    step(299);
    EXPECT_TRUE(m_tiles.searches.empty());
    step(1);
    EXPECT_EQ(m_tiles.searches.size(), 1u);

    // An answer for an older destination is ignored.
    m_tiles.searches.clear();
    m_player->autoWalk(East2);
    const auto stale = std::make_shared<PathFindResult>(PathFindResult{ 0, { Bsq::East }, Here, Far });
    m_tiles.searches.back().callback(stale);
    EXPECT_EQ(sent(), "sendStop");
}

// A path longer than 127 steps is cut; the walk goes on from the end of the
// cut path when the player gets there.
TEST_F(LocalPlayerWalkingTest, ALongAutoWalkContinuesAfterItsFirst127Steps)
{
    m_player->autoWalk(Far);
    answerSearch(0, std::vector<Bsq::Direction>(200, Bsq::East));
    const std::string sentPath = sent();
    EXPECT_EQ(std::count(sentPath.begin(), sentPath.end(), ','), 126) << "127 steps sent";
    const Position cutEnd(100 + 127, 100, 7);
    EXPECT_EQ(m_player->getLastAutoWalkPosition(), cutEnd);

    m_player->setPosition(Position(100 + 126, 100, 7));
    EXPECT_TRUE(m_tiles.searches.empty());
    m_player->setPosition(cutEnd);
    ASSERT_EQ(m_tiles.searches.size(), 1u);
    EXPECT_EQ(m_tiles.searches[0].from, cutEnd);
    EXPECT_EQ(m_tiles.searches[0].to, Far);

    // Arriving stops the walk.
    answerSearch(0, std::vector<Bsq::Direction>(73, Bsq::East));
    m_player->setPosition(Far);
    EXPECT_FALSE(m_player->isAutoWalking());
}

TEST_F(LocalPlayerWalkingTest, TheGameSendsAutoWalksOfAtMost127StepsAndPreWalksTheFirst)
{
    LogCapture log;
    g_game.autoWalk(std::vector<Bsq::Direction>(128, Bsq::East), Here);
    EXPECT_EQ(sent(), "");
    EXPECT_NE(log.text().find("Auto walk path too great"), std::string::npos);

    g_game.autoWalk(std::vector<Bsq::Direction>(127, Bsq::East), Here);
    EXPECT_NE(sent(), "");
    EXPECT_FALSE(m_player->isPreWalking()) << "no prediction to go on from";

    // A prediction that has ended its step and waits for the server: the first step is predicted too.
    m_player->preWalk(Bsq::East);
    step(m_player->getStepDuration());
    events();
    g_game.autoWalk({ Bsq::East, Bsq::East }, East1);
    EXPECT_EQ(m_player->getPosition(), East2);
    EXPECT_EQ(events(), "onPositionChange 2|{x=102,y=100,z=7},{x=101,y=100,z=7};onAutoWalk 2|LocalPlayer,{1=1,2=1}");
    EXPECT_EQ(sent(), "sendAutoWalk [1,1]");
}

// A creature that does not let others pass, on the predicted tile, cancels the prediction.
TEST_F(LocalPlayerWalkingTest, ABlockingCreatureOnThePredictedTileCancelsThePreWalk)
{
    const CreaturePtr rat = creature(5);
    rat->setPosition(East1);
    m_tiles.fake(m_tiles.getTile(East1))->walkingCreatures.push_back(rat);
    m_player->preWalk(Bsq::East);
    EXPECT_FALSE(m_player->isPreWalking());
    EXPECT_EQ(m_player->getPosition(), Here);
    EXPECT_EQ(events(), "onCancelWalk 1|8");
    EXPECT_EQ(m_tiles.minimapTellings, 1);
}

TEST_F(LocalPlayerWalkingTest, TheFollowedPlayersStepsStretchWithThePendingPredictions)
{
    const uint16_t plain = m_player->getStepDuration(true);
    ASSERT_GT(plain, 0);
    m_player->setCameraFollowing(true);
    EXPECT_EQ(m_player->getStepDuration(true), plain + 10) << "at least one pending step counts";
    m_player->preWalk(Bsq::East);
    step(m_player->getStepDuration());
    m_player->preWalk(Bsq::East);
    ASSERT_EQ(m_player->getPreWalks().size(), 2u);
    EXPECT_EQ(m_player->getStepDuration(true), plain + 20);
    m_player->setCameraFollowing(false);
    EXPECT_EQ(m_player->getStepDuration(true), plain) << "a player the camera does not follow walks at its speed";
}
