#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <framework/net/asio.h>
#include <framework/net/relaycontext.h>
#include <framework/net/relaypacket.h>

// The client's TCP connection to one relay proxy. It connects and reconnects
// by itself, measures its round trip with pings, reads relay frames and hands
// them to their sessions, and writes the frames sessions give it, one at a
// time and in order. After construction everything runs on the proxy thread;
// the statistics are atomic so the logic thread can read them.
class Proxy : public std::enable_shared_from_this<Proxy>
{
public:
    enum State : uint8_t { Disconnected = 0, Connecting = 1, Connected = 2, Active = 3 };

    static constexpr std::chrono::milliseconds CheckPeriod{ 2500 };
    static constexpr int64_t TimeoutMargin = 50;
    static constexpr int64_t ConnectTimeout = 12500;
    static constexpr int64_t PingTimeout = 7500;
    static constexpr uint32_t DisconnectedPing = 5000;
    static constexpr int SocketBufferSize = 65536;

    Proxy(RelayContext& context, std::string host, uint16_t port, int priority);

    void start();
    // From any thread.
    void terminate();

    void send(const RelayPacketPtr& frame);
    void addSession(uint32_t sessionId, uint16_t port);
    void removeSession(uint32_t sessionId);

    // The timer handler; runs the state's time-outs against the context's clock.
    void check(const boost::system::error_code& error);

    const std::string& getHost() const { return m_host; }
    uint16_t getPort() const { return m_port; }
    uint32_t getPing() const { return m_ping; }
    // The score sessions prefer lowest: priority plus ping.
    uint32_t getPriority() const { return static_cast<uint32_t>(m_priority) + m_ping; }
    State getState() const { return m_state; }
    bool isActive() const { return m_state == Active; }
    std::string getDebugInfo() const;

private:
    void connect();
    void onResolve(const boost::system::error_code& error, const asio::ip::tcp::resolver::results_type& results);
    void onConnect(const boost::system::error_code& error);
    void ping();
    void onPing();
    void readHeader();
    void onHeader(const boost::system::error_code& error, size_t count);
    void onPacket(const boost::system::error_code& error, size_t count);
    void writeFront();
    void onSent(const boost::system::error_code& error, size_t count);
    void disconnect();
    int64_t elapsedSinceSend() const;

    RelayContext& m_context;
    asio::steady_timer m_timer;
    asio::ip::tcp::socket m_socket;
    std::unique_ptr<asio::ip::tcp::resolver> m_resolver;
    std::atomic<State> m_state{ Disconnected };
    const std::string m_host;
    const uint16_t m_port;
    std::atomic<bool> m_terminated{ false };
    std::array<uint8_t, 65536> m_receiveBuffer{};
    std::deque<RelayPacketPtr> m_sendQueue;
    bool m_waitingPing{ false };
    std::atomic<uint32_t> m_ping{ 0 };
    const int m_priority;
    RelayContext::TimePoint m_lastSend{};
    std::atomic<uint32_t> m_packetsIn{ 0 };
    std::atomic<uint32_t> m_packetsOut{ 0 };
    std::atomic<uint32_t> m_bytesIn{ 0 };
    std::atomic<uint32_t> m_bytesOut{ 0 };
    std::atomic<uint32_t> m_connections{ 0 };
    std::atomic<int32_t> m_sessions{ 0 };
    mutable std::mutex m_addressMutex;
    std::string m_resolvedAddress;
};

using ProxyPtr = std::shared_ptr<Proxy>;
