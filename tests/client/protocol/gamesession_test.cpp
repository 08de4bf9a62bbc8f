#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocoltestsupport.h"

using namespace protocoltest;

class GameSessionProtocolTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        run("events = '' for _, name in ipairs({ 'onGameStart', 'onGameEnd', 'onConnectionError' }) do "
            "g_game[name] = function() events = events .. name .. ';' end end");
    }
};

TEST_F(GameSessionProtocolTest, TheGameLogsInOverItsProtocolStartsAndEndsWithTheConnection)
{
    for (const uint16_t version : { 1100, 1405 }) {
        useTableVersion(version);
        run("events = ''");
        ASSERT_TRUE(connect());
        EXPECT_EQ(g_game.getProtocolGame(), session);
        if (g_game.getFeature(Bsq::GameChallengeOnLogin))
            server->sendChallenge(0x12345678, 9);
        const auto login = server->readLogin();
        ASSERT_TRUE(login) << version;
        EXPECT_EQ(login->clear.substr(0, 1), bytes({ 10 }));
        EXPECT_FALSE(g_game.isOnline());

        // The server's pending game is entered, and its enter-game message
        // starts the game through the session: it is online and tells the
        // server its fight modes as the scripts hear of it.
        server->play({ bytes({ 10 }), bytes({ 15 }) });
        ASSERT_TRUE(nettest::pollUntil([] { return g_game.isOnline(); })) << version;
        ASSERT_TRUE(server->waitReceived(2)) << version;
        EXPECT_EQ(server->received()[0], bytes({ 15 })) << version;
        EXPECT_EQ(server->received()[1].substr(0, 1), bytes({ 160 })) << version;
        EXPECT_EQ(global("events"), "onGameStart;");
        EXPECT_TRUE(g_game.isActionAllowed());

        // The model's calls reach the wire through the interface.
        g_game.getProtocolGame()->sendJoinChannel(0x0203);
        ASSERT_TRUE(server->waitReceived(3)) << version;
        EXPECT_EQ(server->received()[2], bytes({ 152, 3, 2 })) << version;
        EXPECT_EQ(server->frameError(), "");

        // The server going away unasked ends the session as a lost connection.
        server->close();
        ASSERT_TRUE(nettest::pollUntil([] { return !g_game.getProtocolGame(); })) << version;
        EXPECT_FALSE(g_game.isOnline());
        EXPECT_EQ(global("events"), "onGameStart;onConnectionError;onGameEnd;") << version;
    }
}

TEST_F(GameSessionProtocolTest, AServerThatClosesAfterTheLogoutEndsTheGameWithoutAnError)
{
    useTableVersion(1100);
    ASSERT_TRUE(connect());
    if (g_game.getFeature(Bsq::GameChallengeOnLogin))
        server->sendChallenge(1, 2);
    ASSERT_TRUE(server->readLogin());
    // The pending game entered and started, as a 1100 server does it.
    server->play({ bytes({ 10 }), bytes({ 15 }) });
    ASSERT_TRUE(nettest::pollUntil([] { return g_game.isOnline(); }));
    ASSERT_TRUE(server->waitReceived(2));
    run("events = ''");
    g_game.safeLogout();
    ASSERT_TRUE(server->waitReceived(3));
    EXPECT_EQ(server->received()[2], bytes({ 20 }));
    server->close();
    ASSERT_TRUE(nettest::pollUntil([] { return !g_game.getProtocolGame(); }));
    EXPECT_EQ(global("events"), "onGameEnd;");
}
