#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocoltestsupport.h"

using namespace protocoltest;

namespace
{
    // A frame as the server writes it: the body's size, then the body.
    std::vector<uint8_t> frame(const std::string& body)
    {
        std::vector<uint8_t> out{ static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8) };
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    // One frame from the server's side of the connection: its body.
    std::string readFrame(nettest::LoopbackPeer& server)
    {
        const auto header = server.read(2);
        if (header.size() != 2)
            return {};
        const auto body = server.read(header[0] | (header[1] << 8));
        return { body.begin(), body.end() };
    }
}

class GameSessionProtocolTest : public ProtocolGameTest
{
protected:
    void SetUp() override
    {
        ProtocolGameTest::SetUp();
        prepareSession();
        g_lua.registerClass("ProtocolGame", "Protocol");
        run("events = '' for _, name in ipairs({ 'onGameStart', 'onGameEnd', 'onConnectionError', 'onLoginError' }) do "
            "g_game[name] = function() events = events .. name .. ';' end end");
        // The program's own factory: a protocol on a real connection.
        g_game.setProtocolGameFactory([] { return std::make_shared<ProtocolGame>(); });
    }
};

TEST_F(GameSessionProtocolTest, TheGameLogsInOverItsProtocolStartsAndEndsWithTheConnection)
{
    useVersion(1100, { 2 });
    g_game.loginWorld("player", "secret", "World", "127.0.0.1", server.port(), "Knight", "", "", "");
    ASSERT_TRUE(server.waitAccepted());

    // The login message, in the clear without the cipher feature.
    BodyReader login(readFrame(server));
    EXPECT_EQ(login.number(1), 10u);
    EXPECT_EQ(login.number(2), 10u);
    EXPECT_EQ(login.number(2), 1100u);
    EXPECT_EQ(login.number(1), 0u);
    EXPECT_EQ(login.string(), "player");
    EXPECT_EQ(login.string(), "Knight");
    EXPECT_EQ(login.string(), "secret");
    EXPECT_FALSE(g_game.isOnline());

    // The first opcode above 50 starts the game through the session: it is
    // online and tells the server its fight modes before the scripts hear of it.
    server.write(frame(bytes({ 154 })));
    ASSERT_TRUE(nettest::pollUntil([] { return g_game.isOnline(); }));
    EXPECT_EQ(readFrame(server), bytes({ 160, 2, 0, 1 }));
    EXPECT_EQ(global("events"), "onGameStart;");
    EXPECT_TRUE(g_game.isActionAllowed());

    // Calls of the model reach the wire through the interface.
    g_game.getProtocolGame()->sendJoinChannel(0x0203);
    EXPECT_EQ(readFrame(server), bytes({ 152, 3, 2 }));

    // The server going away ends the session; a closed connection is no error to report.
    server.close();
    ASSERT_TRUE(nettest::pollUntil([] { return !g_game.getProtocolGame(); }));
    EXPECT_FALSE(g_game.isOnline());
    EXPECT_EQ(global("events"), "onGameStart;onGameEnd;");
}

TEST_F(GameSessionProtocolTest, AConnectionErrorReachesTheScriptsThroughTheSession)
{
    useVersion(1100, { 2, 61, 35 });
    g_game.loginWorld("player", "secret", "World", "127.0.0.1", server.port(), "Knight", "", "", "");
    ASSERT_TRUE(server.waitAccepted());
    readFrame(server);
    // A first message whose size field disagrees with its body.
    server.write(frame(bytes({ 9, 0, 237, 2, 0, 0 })));
    ASSERT_TRUE(nettest::pollUntil([] { return !g_game.getProtocolGame(); }));
    EXPECT_EQ(global("events"), "onConnectionError;");
}
