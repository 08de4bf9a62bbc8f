#include <gtest/gtest.h>

#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

#include "client/protocol/protocoltestsupport.h"

// A whole game through g_game, as the scripts drive it, against the loopback
// game server: login, the game online, a request on the wire, logout.
class GameSingletonSessionTest : public protocoltest::SessionTest
{
protected:
    void SetUp() override
    {
        protocoltest::SessionTest::SetUp();
        luafunctions::clearBindingListing();
        luafunctions::registerGameSingletons();
        run("events = '' for _, name in ipairs({ 'onGameStart', 'onGameEnd' }) do "
            "g_game[name] = function() events = events .. name .. ';' end end");
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        protocoltest::SessionTest::TearDown();
    }
};

TEST_F(GameSingletonSessionTest, ScriptsLogInPlayAndLogOut)
{
    for (const uint16_t version : { 1100, 1405 }) {
        SCOPED_TRACE(version);
        useTableVersion(version);
        leaveSession();
        server = std::make_unique<protocoltest::LoopbackGameServer>(protocoltest::testKey());
        session = std::make_shared<ProtocolGame>();
        g_lua.pushObject(session);
        g_lua.setGlobal("session");
        prepareSession();
        g_game.setProtocolGameFactory([this] { return session; });
        run("events = '' g_game.loginWorld('player', 'secret', 'Aurel', '127.0.0.1', " + std::to_string(server->port()) +
            ", 'Knight', 'token', 'session', '')");
        EXPECT_EQ(eval("return tostring(g_game.isLogging()) .. tostring(g_game.isOnline()) .. g_game.getCharacterName() .. g_game.getWorldName()"),
                  "truefalseKnightAurel");
        EXPECT_EQ(eval("return g_game.getPing()"), "-1");
        // A second login while this one runs is refused.
        EXPECT_NE(eval("local ok, err = pcall(g_game.loginWorld, 'a', 'b', 'c', '127.0.0.1', 1, 'd', '', '', '') return err")
                      .find("Unable to login into a world while already online or logging."),
                  std::string::npos);
        ASSERT_TRUE(server->accept());
        if (g_game.getFeature(Bsq::GameChallengeOnLogin))
            server->sendChallenge(0x12345678, 9);
        ASSERT_TRUE(server->readLogin());

        // The pending game is entered; the server's enter-game message starts it.
        server->play({ protocoltest::bytes({ 10 }), protocoltest::bytes({ 15 }) });
        ASSERT_TRUE(nettest::pollUntil([] { return g_game.isOnline(); }));
        EXPECT_EQ(global("events"), "onGameStart;");
        EXPECT_EQ(eval("return tostring(g_game.isLogging()) .. tostring(g_game.getLocalPlayer() ~= nil) .. tostring(g_game.getProtocolGame() == session)"),
                  "falsetruetrue");
        EXPECT_NE(eval("return g_game.getRecivedPacketsCount()"), "0");
        ASSERT_TRUE(server->waitReceived(2)); // the entering of the pending game, the fight modes the game start sends

        // A request goes out on the wire: the channel join.
        run("g_game.joinChannel(0x0203)");
        ASSERT_TRUE(server->waitReceived(3));
        EXPECT_EQ(server->received()[2], protocoltest::bytes({ 152, 3, 2 }));

        // Logging out tells the server, ends the game and releases the protocol.
        run("g_game.forceLogout()");
        ASSERT_TRUE(server->waitReceived(4));
        EXPECT_EQ(server->received()[3], protocoltest::bytes({ 20 }));
        EXPECT_EQ(global("events"), "onGameStart;onGameEnd;");
        EXPECT_EQ(eval("return tostring(g_game.isOnline()) .. tostring(g_game.getProtocolGame()) .. tostring(g_game.getLocalPlayer()) .. g_game.getCharacterName()"),
                  "falsenilnil");
        EXPECT_EQ(server->frameError(), "");
    }
}
