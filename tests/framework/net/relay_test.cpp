#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <framework/net/proxy.h>
#include <framework/net/relaycontext.h>
#include <framework/net/relayframe.h>
#include <framework/net/session.h>

#include "relaytestserver.h"

using namespace std::chrono_literals;

namespace
{
    // The proxy thread's side, run by the test: one context for the relay and
    // the test server, and a clock that moves only when told.
    class RelayTest : public testing::Test
    {
    protected:
        RelayTest() { context.setClock([this] { return now; }); }
        ~RelayTest() override
        {
            for (const auto& proxy : proxies)
                proxy->terminate();
            poll(50ms);
        }

        bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s)
        {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            while (!condition()) {
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                io.poll();
                io.restart();
                std::this_thread::sleep_for(1ms);
            }
            return true;
        }
        void poll(std::chrono::milliseconds span) { pollUntil([] { return false; }, span); }

        // A started proxy on the test server that has answered its first ping.
        std::shared_ptr<Proxy> activeProxy(int priority)
        {
            auto proxy = std::make_shared<Proxy>(context, "127.0.0.1", server.port(), priority);
            proxy->start();
            proxies.push_back(proxy);
            EXPECT_TRUE(pollUntil([&] { return proxy->isActive(); }));
            return proxy;
        }

        asio::io_context io;
        RelayContext context{ io };
        RelayContext::TimePoint now = std::chrono::steady_clock::now();
        nettest::RelayTestServer server{ io };
        std::vector<std::shared_ptr<Proxy>> proxies;
    };

    std::string hex(const RelayPacket& bytes)
    {
        std::string out;
        for (const uint8_t b : bytes)
            out += fmt::format("{:02x}", b);
        return out;
    }

    RelayPacketPtr gamePacket(std::string_view body)
    {
        auto packet = std::make_shared<RelayPacket>();
        packet->push_back(static_cast<uint8_t>(body.size()));
        packet->push_back(static_cast<uint8_t>(body.size() >> 8));
        packet->insert(packet->end(), body.begin(), body.end());
        return packet;
    }
}

TEST(RelayFrame, BuildsAndParsesEveryKind)
{
    EXPECT_EQ(hex(*RelayFrame::ping(0x01020304, 5000)), "1000" "00000000" "00000000" "04030201" "88130000");
    EXPECT_EQ(hex(*RelayFrame::openSession(7, 7171)), "0c00" "07000000" "00000000" "031c0000");
    EXPECT_EQ(hex(*RelayFrame::closeSession(7)), "0c00" "07000000" "ffffffff" "00000000");
    EXPECT_EQ(hex(*RelayFrame::data(7, 1, 0, *gamePacket("ab"))), "1000" "07000000" "01000000" "00000000" "02006162");

    const auto body = [](const RelayPacketPtr& frame) { return RelayPacket(frame->begin() + 2, frame->end()); };
    const RelayPacket ping = body(RelayFrame::openSession(0, 0));
    EXPECT_EQ(RelayFrame::parse(ping.data(), 12)->kind, RelayFrame::Kind::Ping);
    EXPECT_FALSE(RelayFrame::parse(ping.data(), 11));
    EXPECT_EQ(RelayFrame::parse(body(RelayFrame::closeSession(3)).data(), 12)->kind, RelayFrame::Kind::SessionClosed);

    RelayPacket data = body(RelayFrame::data(3, 2, 1, *gamePacket("xyz")));
    const auto parsed = RelayFrame::parse(data.data(), data.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->packetSize, 5u);
    // A data frame without room for its inner length, or whose inner length claims more than it carries.
    EXPECT_FALSE(RelayFrame::parse(data.data(), 13));
    data[12] = 4;
    EXPECT_FALSE(RelayFrame::parse(data.data(), data.size()));
}

TEST_F(RelayTest, ProxyConnectsPingsAndTimesOut)
{
    auto proxy = std::make_shared<Proxy>(context, "127.0.0.1", server.port(), 10);
    server.answerPings = false;
    proxy->start();
    proxies.push_back(proxy);
    ASSERT_TRUE(pollUntil([&] { return proxy->getState() == Proxy::Connected && !server.frames.empty(); }));
    EXPECT_EQ(server.frames[0].sessionId, 0u);
    EXPECT_EQ(server.frames[0].third, RelayContext::instanceId());

    // No answer: still connected at 12,450 ms, gone after.
    now += 12450ms;
    proxy->check({});
    EXPECT_EQ(proxy->getState(), Proxy::Connected);
    now += 1ms;
    proxy->check({});
    EXPECT_EQ(proxy->getState(), Proxy::Disconnected);
    EXPECT_EQ(proxy->getPing(), 5000u);
    EXPECT_NE(proxy->getDebugInfo().find("P: 5010 RP: 5000 In: 0 (0)  Out: 1 (18) Conns: 1 Sess: 0 R: 127.0.0.1"), std::string::npos) << proxy->getDebugInfo();

    // The next check reconnects; an answer after 40 ms makes it active with that ping.
    server.answerPings = true;
    server.onFrame = [&](const nettest::RelayTestServer::Frame&) { now += 40ms; };
    proxy->check({});
    ASSERT_TRUE(pollUntil([&] { return proxy->isActive(); }));
    EXPECT_EQ(proxy->getPing(), 40u);
    EXPECT_EQ(proxy->getPriority(), 50u);

    // Active: a check pings; an answer missing for 7,451 ms disconnects.
    server.onFrame = nullptr;
    server.answerPings = false;
    proxy->check({});
    now += 7451ms;
    proxy->check({});
    EXPECT_EQ(proxy->getState(), Proxy::Disconnected);
}

TEST_F(RelayTest, ShortFramesDisconnect)
{
    auto proxy = activeProxy(0);
    server.send(0, { 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    ASSERT_TRUE(pollUntil([&] { return proxy->getState() == Proxy::Disconnected; }));

    auto second = activeProxy(0);
    // A data frame whose inner game packet claims more than the frame carries.
    server.send(1, { 16, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 200, 0, 1, 2 });
    ASSERT_TRUE(pollUntil([&] { return second->getState() == Proxy::Disconnected; }));
}

TEST_F(RelayTest, SessionsPickProxiesByScoreAndResendToAJoiningOne)
{
    auto best = activeProxy(100);
    auto middle = activeProxy(150);
    auto worst = activeProxy(200);
    boost::system::error_code ended;
    auto session = std::make_shared<Session>(context, 7171, nullptr, [&](const boost::system::error_code& error) { ended = error; });
    session->send(gamePacket("early"));
    session->start(2);
    ASSERT_TRUE(pollUntil([&] { return session->countProxies() == 1; }));
    EXPECT_TRUE(session->usesProxy(best));
    session->selectProxies();
    EXPECT_TRUE(session->usesProxy(middle));
    session->selectProxies();
    EXPECT_EQ(session->countProxies(), 2u);
    EXPECT_FALSE(session->usesProxy(worst)) << "200 is not more than 20 below 150";

    // Both members got the open frame and the packet sent before they joined.
    ASSERT_TRUE(pollUntil([&] { return server.countFrames(session->getId(), 1) == 2; }));
    EXPECT_EQ(server.countFrames(session->getId(), 0), 2);

    session->terminate(asio::error::eof);
    ASSERT_TRUE(pollUntil([&] { return server.countFrames(session->getId(), RelayFrame::ClosePacketId) == 2; }));
    EXPECT_EQ(ended, asio::error::eof);
}

TEST_F(RelayTest, SessionsDeliverInOrderOnceAndPruneAcknowledged)
{
    std::vector<std::string> delivered;
    boost::system::error_code ended;
    auto session = std::make_shared<Session>(
        context, 7171, [&](const RelayPacketPtr& packet) { delivered.emplace_back(packet->begin() + 2, packet->end()); },
        [&](const boost::system::error_code& error) { ended = error; });
    session->start(2);
    for (int i = 0; i < 6; ++i)
        session->send(gamePacket("out"));
    poll(20ms);
    EXPECT_EQ(session->countUnacknowledged(), 6u);

    session->onProxyPacket(1, 5, gamePacket("one"));
    EXPECT_EQ(session->countUnacknowledged(), 1u);
    session->onProxyPacket(3, 0, gamePacket("three"));
    session->onProxyPacket(Session::ReorderWindow + 2, 0, gamePacket("too far ahead"));
    session->onProxyPacket(2, 0, gamePacket("two"));
    session->onProxyPacket(2, 0, gamePacket("two again"));
    session->onProxyPacket(4, 0, gamePacket("four"));
    EXPECT_EQ(delivered, (std::vector<std::string>{ "one", "two", "three", "four" }));

    // Thirty seconds of silence end the session.
    now += 30001ms;
    session->check({});
    poll(20ms);
    EXPECT_EQ(ended, asio::error::timed_out);
}

TEST_F(RelayTest, SessionsRefuseOversizedPackets)
{
    boost::system::error_code ended;
    auto session = std::make_shared<Session>(context, 1, nullptr, [&](const boost::system::error_code& error) { ended = error; });
    session->start(1);
    session->send(std::make_shared<RelayPacket>(65521, 0));
    poll(20ms);
    EXPECT_FALSE(ended);
    session->send(std::make_shared<RelayPacket>(65522, 0));
    poll(20ms);
    EXPECT_EQ(ended, asio::error::eof);
}

TEST_F(RelayTest, RelayClosingASessionEndsIt)
{
    auto proxy = activeProxy(0);
    boost::system::error_code ended;
    auto session = std::make_shared<Session>(context, 1, nullptr, [&](const boost::system::error_code& error) { ended = error; });
    session->start(1);
    ASSERT_TRUE(pollUntil([&] { return session->countProxies() == 1; }));
    server.send(0, *RelayFrame::closeSession(session->getId()));
    ASSERT_TRUE(pollUntil([&] { return static_cast<bool>(ended); }));
    EXPECT_EQ(ended, asio::error::eof);
}

TEST_F(RelayTest, AFullSetSwapsItsWorstMemberForAMuchBetterProxy)
{
    auto good = activeProxy(100);
    auto poor = activeProxy(300);
    auto session = std::make_shared<Session>(context, 7171, nullptr, [](const boost::system::error_code&) {});
    session->start(2);
    ASSERT_TRUE(pollUntil([&] { return session->countProxies() == 1; }));
    session->selectProxies();
    ASSERT_EQ(session->countProxies(), 2u);
    session->send(gamePacket("unacknowledged"));
    ASSERT_TRUE(pollUntil([&] { return server.countFrames(session->getId(), 1) == 2; }));

    // 300 is more than 20 above 250: the newcomer takes its place and gets what is unacknowledged.
    auto better = activeProxy(250);
    session->selectProxies();
    EXPECT_TRUE(session->usesProxy(good));
    EXPECT_TRUE(session->usesProxy(better));
    EXPECT_FALSE(session->usesProxy(poor));
    EXPECT_EQ(session->countProxies(), 2u);
    ASSERT_TRUE(pollUntil([&] { return server.countFrames(session->getId(), 1) == 3; }));
    EXPECT_EQ(server.countFrames(session->getId(), 0), 3);
    EXPECT_TRUE(pollUntil([&] { return server.countFrames(session->getId(), RelayFrame::ClosePacketId) == 1; }));
    session->terminate(asio::error::eof);
    poll(50ms);
}
