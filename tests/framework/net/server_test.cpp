#include <gtest/gtest.h>

#include <framework/net/server.h>

#include "framework/luaengine/luatestsupport.h"
#include "nettestsupport.h"

TEST(NetServer, ListensClosesOnceAndRefusesABusyPort)
{
    nettest::LuaRuntime lua;
    auto server = Server::create(0);
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->isOpen());
    const int port = server->getPort();
    EXPECT_GT(port, 0);

    // The low 16 bits of the number are the port; a busy one gives nil.
    LogCapture log;
    EXPECT_FALSE(Server::create(65536 + port));
    EXPECT_NE(log.text().find("Failed to initialize server: bind"), std::string::npos);

    // A client gets in while an accept is pending.
    server->acceptNext();
    auto client = std::make_shared<Connection>();
    bool connected = false;
    client->connect("127.0.0.1", static_cast<uint16_t>(port), [&] { connected = true; });
    EXPECT_TRUE(nettest::pollUntil([&] { return connected; }));

    server->close();
    EXPECT_FALSE(server->isOpen());
    EXPECT_THROW(server->close(), boost::system::system_error);
    EXPECT_FALSE(server->isOpen());
    // An accept after close completes with an error instead of throwing.
    EXPECT_NO_THROW(server->acceptNext());
    for (int i = 0; i < 20; ++i)
        Connection::poll();
}
