#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <framework/net/asio.h>
#include <framework/net/relaycontext.h>
#include <framework/net/relaypacket.h>

// One game connection carried over relay proxies. Its packets are numbered,
// sent through every proxy of its set and kept until acknowledged; incoming
// packets are delivered once and in order. Every 500 ms it revises its set of
// proxies by their scores; 30 seconds without an incoming packet end it.
// Everything but send() and terminate() runs on the proxy thread.
class Session : public std::enable_shared_from_this<Session>
{
public:
    using ReceiveCallback = std::function<void(const RelayPacketPtr&)>;
    using DisconnectCallback = std::function<void(const boost::system::error_code&)>;

    static constexpr std::chrono::milliseconds CheckPeriod{ 500 };
    static constexpr int64_t SilenceTimeout = 30000;
    static constexpr uint32_t ReplaceMargin = 20;
    // Packets further ahead of the expected one than this are dropped.
    static constexpr uint32_t ReorderWindow = 1024;
    static constexpr size_t FrameOverhead = 14;

    Session(RelayContext& context, uint16_t port, ReceiveCallback receive, DisconnectCallback disconnect);

    void start(int proxyLimit);
    uint32_t getId() const { return m_id; }
    // From any thread.
    void send(const RelayPacketPtr& packet);
    void terminate(const boost::system::error_code& error);

    void onProxyPacket(uint32_t packetId, uint32_t acknowledgement, const RelayPacketPtr& packet);
    void check(const boost::system::error_code& error);
    void selectProxies();

    // Proxy thread.
    size_t countProxies() const { return m_proxies.size(); }
    bool usesProxy(const std::shared_ptr<class Proxy>& proxy) const { return m_proxies.contains(proxy); }
    size_t countUnacknowledged() const { return m_sentPackets.size(); }

private:
    RelayContext& m_context;
    asio::steady_timer m_timer;
    const uint32_t m_id;
    const uint16_t m_port;
    std::atomic<bool> m_terminated{ false };
    ReceiveCallback m_receiveCallback;
    DisconnectCallback m_disconnectCallback;
    std::set<std::shared_ptr<class Proxy>> m_proxies;
    int64_t m_proxyLimit{ 2 };
    std::map<uint32_t, RelayPacketPtr> m_receivedPackets;
    std::map<uint32_t, RelayPacketPtr> m_sentPackets;
    uint32_t m_nextInId{ 1 };
    uint32_t m_nextOutId{ 1 };
    RelayContext::TimePoint m_lastActivity{};
};

using SessionPtr = std::shared_ptr<Session>;
