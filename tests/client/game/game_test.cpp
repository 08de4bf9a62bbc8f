#include <gtest/gtest.h>

#include <stdexcept>

#include <client/game/session/game.h>
#include <client/game/sessioninterface.h>

TEST(Game, StartUpModesAndFlags)
{
    EXPECT_EQ(g_game.getFightMode(), 2);
    EXPECT_EQ(g_game.getChaseMode(), 0);
    EXPECT_EQ(g_game.getPVPMode(), 0);
    EXPECT_TRUE(g_game.isSafeFight());
    EXPECT_EQ(g_game.getCustomOs(), 0);
    EXPECT_FALSE(g_game.isTileThingLuaCallbackEnabled());
    EXPECT_FALSE(g_game.isOnline());
    EXPECT_FALSE(g_game.isDead());
    EXPECT_FALSE(g_game.canReportBugs());
    EXPECT_FALSE(g_game.canExivaOptions());
}

TEST(Game, StartUpNumbers)
{
    EXPECT_EQ(g_game.getWalkMaxSteps(), 1);
    EXPECT_EQ(g_game.getOpenPvpSituations(), 0);
    EXPECT_EQ(g_game.getServerBeat(), 50);
    EXPECT_EQ(g_game.getPingDelay(), 1000);
    EXPECT_EQ(g_game.getProtocolVersion(), 0);
    EXPECT_EQ(g_game.getClientVersion(), 0);
    EXPECT_EQ(g_game.getPing(), -1);
    EXPECT_EQ(g_game.getPingsSent(), 0u);
    EXPECT_EQ(g_game.getPingsReceived(), 0u);
}

TEST(Game, StartUpSessionIsEmpty)
{
    EXPECT_EQ(g_game.getCharacterName(), "");
    EXPECT_EQ(g_game.getWorldName(), "");
    EXPECT_TRUE(g_game.getGMActions().empty());
    EXPECT_FALSE(g_game.isGM());
    EXPECT_TRUE(g_game.getContainers().empty());
    EXPECT_TRUE(g_game.getVips().empty());
    EXPECT_EQ(g_game.getLocalPlayer(), nullptr);
    EXPECT_EQ(g_game.getAttackingCreature(), nullptr);
    EXPECT_EQ(g_game.getFollowingCreature(), nullptr);
    EXPECT_EQ(g_game.getProtocolGame(), nullptr);
}

TEST(Game, FeaturesStartClearAndEndAtTheLastBit)
{
    EXPECT_FALSE(g_game.getFeature(0));
    EXPECT_FALSE(g_game.getFeature(137));
    EXPECT_THROW(g_game.getFeature(138), std::out_of_range);
}

TEST(Game, SettersOfTheStartUpValues)
{
    Game game;
    game.setCustomOs(11);
    game.setPingDelay(250);
    EXPECT_EQ(game.getCustomOs(), 11);
    EXPECT_EQ(game.getPingDelay(), 250);
}

// The model reaches the game whose start ran last, as it reaches the map
// whose start ran last, until that game stops or goes: building, stopping
// or dropping another game changes nothing of it.
TEST(Game, TheModelReachesAGameFromItsStartToItsStop)
{
    const auto reached = [](const Game& game) { return g_sessionInterface && &g_sessionInterface->getContainers() == &game.getContainers(); };
    g_game.init();
    ASSERT_TRUE(reached(g_game));
    {
        Game other;
        EXPECT_TRUE(reached(g_game)) << "another game built";
        other.terminate();
        EXPECT_TRUE(reached(g_game)) << "another game stopped before it started";
    }
    EXPECT_TRUE(reached(g_game)) << "another game dropped";

    {
        Game other;
        other.init();
        EXPECT_TRUE(reached(other)) << "another game started";
        other.terminate();
        EXPECT_EQ(g_sessionInterface, nullptr) << "its stop leaves the model no game, not a stopped one";
        g_game.init();
        EXPECT_TRUE(reached(g_game));
        other.init();
    }
    EXPECT_EQ(g_sessionInterface, nullptr) << "a started game dropped leaves the model no game";

    g_game.init();
    g_game.terminate();
    EXPECT_EQ(g_sessionInterface, nullptr);
}
