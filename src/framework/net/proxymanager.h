#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include <framework/net/asio.h>
#include <framework/net/relaypacket.h>

// The relay proxies and the game sessions relayed through them. The relay
// connections run on a thread of their own with their own I/O context.
class ProxyManager
{
public:
    using ReceiveCallback = std::function<void(const RelayPacketPtr&)>;
    using DisconnectCallback = std::function<void(const boost::system::error_code&)>;

    ProxyManager();
    ~ProxyManager();
    ProxyManager(const ProxyManager&) = delete;
    ProxyManager& operator=(const ProxyManager&) = delete;

    void init();
    void terminate();

    bool isRunning() const { return m_running; }
    // True while relay proxies are configured.
    bool isActive() const { return false; }
    int getMaxActiveProxies() const { return m_maxActiveProxies; }
    void setMaxActiveProxies(int count) { m_maxActiveProxies = count < 1 ? 1 : count; }

    // A relayed game session; its callbacks run on the proxy thread.
    uint32_t addSession(uint16_t port, ReceiveCallback receive, DisconnectCallback disconnect);
    void removeSession(uint32_t sessionId);
    void send(uint32_t sessionId, const RelayPacketPtr& packet);

private:
    asio::io_context m_ioContext;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_guard;
    bool m_running{ false };
    std::thread m_thread;
    int m_maxActiveProxies{ 2 };
    uint32_t m_lastSessionId{ 0 };
};

extern ProxyManager g_proxy;
