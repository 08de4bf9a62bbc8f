#include <gtest/gtest.h>

#include <thread>

#include <framework/net/proxymanager.h>

#include "protocoltestsupport.h"
#include "relaytestserver.h"

using namespace std::chrono_literals;

namespace
{
    // A relay server on a thread of its own that echoes every data frame back
    // to its session as the next packet, acknowledging what it got.
    class EchoRelay
    {
    public:
        EchoRelay()
        {
            server.onFrame = [this](const nettest::RelayTestServer::Frame& frame) {
                if (frame.sessionId == 0 || frame.packetId == 0 || frame.packetId == 0xFFFFFFFF)
                    return;
                RelayPacket reply;
                const auto put16 = [&](size_t v) { reply.push_back(static_cast<uint8_t>(v)); reply.push_back(static_cast<uint8_t>(v >> 8)); };
                const auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) reply.push_back(static_cast<uint8_t>(v >> (8 * i))); };
                put16(12 + frame.payload.size());
                put32(frame.sessionId);
                put32(++m_nextId);
                put32(frame.packetId);
                reply.insert(reply.end(), frame.payload.begin(), frame.payload.end());
                server.send(frame.connection, reply);
            };
            m_thread = std::thread([this] { m_io.run_for(20s); });
        }
        ~EchoRelay()
        {
            m_guard.reset();
            m_io.stop();
            m_thread.join();
        }
        uint16_t port() const { return m_port; }

    private:
        asio::io_context m_io;
        asio::executor_work_guard<asio::io_context::executor_type> m_guard = asio::make_work_guard(m_io);

    public:
        nettest::RelayTestServer server{ m_io };

    private:
        uint16_t m_port = server.port();
        uint32_t m_nextId = 0;
        std::thread m_thread;
    };
}

TEST(NetProxyManager, KeepsOneProxyPerAddressAndBoundsTheLimit)
{
    ProxyManager manager;
    EXPECT_FALSE(manager.isActive());
    EXPECT_EQ(manager.getPing(), 0);
    manager.addProxy("127.0.0.1", 7000, 0);
    manager.addProxy("127.0.0.1", 7000, 5);
    manager.addProxy("127.0.0.1", 7001, 0);
    EXPECT_TRUE(manager.isActive());
    EXPECT_EQ(manager.getProxies(), (std::map<std::string, uint32_t>{ { "127.0.0.1:7000", 0 }, { "127.0.0.1:7001", 0 } }));
    EXPECT_EQ(manager.getPing(), 0) << "proxies that never answered do not count";
    manager.removeProxy("127.0.0.1", 7000);
    EXPECT_EQ(manager.getProxies().size(), 1u);
    manager.setMaxActiveProxies(0);
    EXPECT_EQ(manager.getMaxActiveProxies(), 1);
    manager.setMaxActiveProxies(-4);
    EXPECT_EQ(manager.getMaxActiveProxies(), 1);
    manager.clear();
    EXPECT_FALSE(manager.isActive());
    manager.terminate();
}

TEST(NetProxyManager, ProtocolConnectsThroughAProxyEndToEnd)
{
    nettest::LuaRuntime lua;
    EchoRelay relay;
    g_proxy.init();
    g_proxy.addProxy("127.0.0.1", relay.port(), 0);
    EXPECT_TRUE(nettest::pollUntil([] { return g_proxy.getPing() > 0 || !g_proxy.getProxiesDebugInfo().begin()->second.starts_with("P: 0 RP: 0 In: 0"); }));

    auto protocol = std::make_shared<nettest::TestProtocol>();
    protocol->connect("127.0.0.1", 7171);
    EXPECT_EQ(protocol->connects, 1) << "a relayed session connects at once";
    EXPECT_TRUE(protocol->isConnected());
    EXPECT_FALSE(protocol->isConnecting());
    auto message = std::make_shared<OutputMessage>();
    message->addString("through the relay");
    protocol->send(message);
    ASSERT_TRUE(nettest::pollUntil([&] { return !protocol->bodies.empty(); }, 10s));
    EXPECT_EQ(protocol->bodies[0], std::string("\x11\x00through the relay", 19));
    EXPECT_EQ(protocol->getElapsedTicksSinceLastRead(), -1);

    protocol->disconnect();
    EXPECT_FALSE(protocol->isConnected());
    g_proxy.clear();
    g_proxy.terminate();
    EXPECT_TRUE(protocol->errors.empty());
}

// The same object over a socket after a relayed session: nothing goes to the ended session.
TEST(NetProxyManager, ProtocolForgetsItsRelaySessionOnDisconnect)
{
    nettest::LuaRuntime lua;
    g_proxy.init();
    auto protocol = std::make_shared<nettest::TestProtocol>();
    protocol->connect("proxy", 7171);
    EXPECT_TRUE(protocol->isConnected());
    protocol->disconnect();
    g_proxy.terminate();

    nettest::LoopbackPeer peer;
    protocol->connect("127.0.0.1", peer.port());
    EXPECT_TRUE(nettest::pollUntil([&] { return protocol->connects == 2; }));
    EXPECT_TRUE(peer.waitAccepted());
    auto direct = std::make_shared<OutputMessage>();
    direct->addU8(0x42);
    protocol->send(direct);
    EXPECT_EQ(peer.read(3), (std::vector<uint8_t>{ 1, 0, 0x42 }));
    EXPECT_GE(protocol->getElapsedTicksSinceLastRead(), 0);
    protocol->disconnect();
}
