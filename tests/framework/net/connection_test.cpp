#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <framework/net/connection.h>

#include "nettestsupport.h"

using nettest::bytesOf;
using nettest::pollUntil;

namespace
{
    struct Events
    {
        int connects = 0;
        std::vector<boost::system::error_code> errors;
        std::vector<std::vector<uint8_t>> reads;
    };

    ConnectionPtr connectTo(nettest::LoopbackPeer& peer, Events& events)
    {
        auto connection = std::make_shared<Connection>();
        connection->setErrorCallback([&events](const boost::system::error_code& error) { events.errors.push_back(error); });
        connection->connect("127.0.0.1", peer.port(), [&events] { ++events.connects; });
        EXPECT_TRUE(pollUntil([&] { return events.connects == 1 || !events.errors.empty(); }));
        EXPECT_TRUE(peer.waitAccepted());
        return connection;
    }
}

TEST(NetConnection, ConnectsWritesCoalescedAndReadsExactly)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = connectTo(peer, events);
    ASSERT_TRUE(connection->isConnected());
    EXPECT_FALSE(connection->isConnecting());
    EXPECT_EQ(static_cast<uint32_t>(connection->getIp()), 0x0100007Fu);

    // Three writes between two polls leave together, in order.
    for (const char* part : { "one", "two", "three" })
        connection->write(reinterpret_cast<const uint8_t*>(part), std::strlen(part));
    EXPECT_EQ(peer.read(11), bytesOf("onetwothree"));

    // A read of 4 waits for all four bytes, whatever the peer's chunks.
    connection->read(4, [&](const uint8_t* bytes, uint16_t size) { events.reads.emplace_back(bytes, bytes + size); });
    peer.write(bytesOf("ab"));
    for (int i = 0; i < 20; ++i)
        Connection::poll();
    EXPECT_TRUE(events.reads.empty());
    peer.write(bytesOf("cdef"));
    ASSERT_TRUE(pollUntil([&] { return !events.reads.empty(); }));
    EXPECT_EQ(events.reads[0], bytesOf("abcd"));

    // The next read starts from inside the callback and gets the rest.
    connection->read(1, [&](const uint8_t* bytes, uint16_t size) {
        events.reads.emplace_back(bytes, bytes + size);
        connection->read(1, [&](const uint8_t* more, uint16_t count) { events.reads.emplace_back(more, more + count); });
    });
    ASSERT_TRUE(pollUntil([&] { return events.reads.size() == 3; }));
    EXPECT_EQ(events.reads[1], bytesOf("e"));
    EXPECT_EQ(events.reads[2], bytesOf("f"));
    EXPECT_TRUE(events.errors.empty());
}

TEST(NetConnection, WritesBeforeTheConnectAreDropped)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = std::make_shared<Connection>();
    connection->connect("127.0.0.1", peer.port(), [&events] { ++events.connects; });
    connection->write(reinterpret_cast<const uint8_t*>("early"), 5);
    ASSERT_TRUE(pollUntil([&] { return events.connects == 1; }));
    connection->write(reinterpret_cast<const uint8_t*>("late"), 4);
    ASSERT_TRUE(peer.waitAccepted());
    EXPECT_EQ(peer.readAvailable(), bytesOf("late"));
}

TEST(NetConnection, ReadTimeOutReportsOnceAndCloses)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = connectTo(peer, events);
    connection->setTimeout(std::chrono::milliseconds(100));
    bool called = false;
    connection->read(2, [&](const uint8_t*, uint16_t) { called = true; });
    peer.write(bytesOf("x"));
    ASSERT_TRUE(pollUntil([&] { return !events.errors.empty(); }));
    for (int i = 0; i < 50; ++i)
        Connection::poll();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0], asio::error::timed_out);
    EXPECT_FALSE(called);
    EXPECT_FALSE(connection->isConnected());
    EXPECT_FALSE(connection->isConnecting());
}

TEST(NetConnection, CloseSendsCollectedBytesThenNothingMore)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = connectTo(peer, events);
    connection->read(2, [&](const uint8_t*, uint16_t) { events.reads.emplace_back(); });
    connection->write(reinterpret_cast<const uint8_t*>("bye"), 3);
    connection->close();
    connection->close();
    EXPECT_EQ(peer.readAvailable(), bytesOf("bye"));
    peer.write(bytesOf("zz"));
    for (int i = 0; i < 50; ++i)
        Connection::poll();
    EXPECT_TRUE(events.reads.empty());
    EXPECT_TRUE(events.errors.empty()) << "cancelled operations report nothing";
}

TEST(NetConnection, RefusedConnectReportsTheError)
{
    uint16_t port = 0;
    {
        nettest::LoopbackPeer closed;
        port = closed.port();
    }
    Events events;
    auto connection = std::make_shared<Connection>();
    connection->setErrorCallback([&events](const boost::system::error_code& error) { events.errors.push_back(error); });
    connection->connect("127.0.0.1", port, [&events] { ++events.connects; });
    ASSERT_TRUE(pollUntil([&] { return !events.errors.empty(); }));
    EXPECT_EQ(events.errors[0], asio::error::connection_refused);
    EXPECT_EQ(events.connects, 0);
    EXPECT_FALSE(connection->isConnecting());
}

TEST(NetConnection, AThrowingReadCallbackBecomesAnErrorNotAnEscape)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = connectTo(peer, events);
    connection->read(1, [](const uint8_t*, uint16_t) { throw std::runtime_error("bad bytes"); });
    peer.write(bytesOf("x"));
    ASSERT_TRUE(pollUntil([&] { return !events.errors.empty(); }));
    EXPECT_EQ(events.errors[0], boost::system::errc::bad_message);
    EXPECT_FALSE(connection->isConnected());
}

namespace
{
    // More than the loopback socket buffers hold, so that writes queue behind a full socket.
    constexpr int FillChunks = 256;
    constexpr size_t FillChunkSize = 1 << 16;

    std::vector<uint8_t> writeFillingChunks(Connection& connection)
    {
        std::vector<uint8_t> sent;
        std::vector<uint8_t> chunk(FillChunkSize);
        for (int i = 0; i < FillChunks; ++i) {
            std::fill(chunk.begin(), chunk.end(), static_cast<uint8_t>(i * 7 + 1));
            connection.write(chunk.data(), chunk.size());
            sent.insert(sent.end(), chunk.begin(), chunk.end());
            Connection::poll();
        }
        return sent;
    }
}

TEST(NetConnection, WritesBehindAFullSocketLeaveWholeAndInOrder)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = connectTo(peer, events);
    const std::vector<uint8_t> sent = writeFillingChunks(*connection);
    const std::vector<uint8_t> got = peer.read(sent.size(), std::chrono::seconds(30));
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "the chunks arrive one after the other, none cut into another";
    EXPECT_TRUE(events.errors.empty());
}

TEST(NetConnection, AWriteThePeerNeverTakesTimesOutOnce)
{
    nettest::LoopbackPeer peer;
    Events events;
    auto connection = connectTo(peer, events);
    connection->setTimeout(std::chrono::milliseconds(100));
    writeFillingChunks(*connection);
    ASSERT_TRUE(pollUntil([&] { return !events.errors.empty(); }));
    for (int i = 0; i < 50; ++i)
        Connection::poll();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0], asio::error::timed_out);
    EXPECT_FALSE(connection->isConnected());
}

TEST(NetConnection, APollStopsAfterItsBudgetAndTheNextGoesOnInOrder)
{
    // Handlers of a millisecond or more each, ready all at once, as the
    // reads of a burst that sits whole in the socket are.
    constexpr int Ready = 200;
    std::vector<int> ran;
    for (int i = 0; i < Ready; ++i)
        asio::post(Connection::getIoContext(), [&ran, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ran.push_back(i);
        });
    EXPECT_TRUE(Connection::poll());
    const size_t first = ran.size();
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, static_cast<size_t>(Connection::PollBudget / std::chrono::milliseconds(1)) + 1) << "one poll took them all";
    int polls = 1;
    while (ran.size() < Ready && polls < 10 * Ready) {
        Connection::poll();
        ++polls;
    }
    ASSERT_EQ(ran.size(), static_cast<size_t>(Ready));
    EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
    EXPECT_GE(polls, Ready / static_cast<int>(first));
}
