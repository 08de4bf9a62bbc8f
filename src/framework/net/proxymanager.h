#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <framework/net/asio.h>
#include <framework/net/relaycontext.h>
#include <framework/net/relaypacket.h>

class Proxy;
class Session;

// The relay proxies that scripts configure (g_proxy) and the game sessions
// relayed through them. The relay connections run on a thread of their own
// with their own I/O context; the lists here belong to the logic thread, and
// every call that reaches a proxy or a session is posted to the proxy thread.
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

    void addProxy(const std::string& host, uint16_t port, int priority);
    void removeProxy(const std::string& host, uint16_t port);
    void clear();
    void setMaxActiveProxies(int limit) { m_maxActiveProxies = limit < 1 ? 1 : limit; }
    int getMaxActiveProxies() const { return m_maxActiveProxies; }
    std::map<std::string, uint32_t> getProxies();
    std::map<std::string, std::string> getProxiesDebugInfo();
    int getPing();
    // True while relay proxies are configured (expired entries included).
    bool isActive() const { return !m_proxies.empty(); }

    // A relayed game session; its callbacks run on the proxy thread.
    uint32_t addSession(uint16_t port, ReceiveCallback receive, DisconnectCallback disconnect);
    void removeSession(uint32_t sessionId);
    void send(uint32_t sessionId, const RelayPacketPtr& packet);

    RelayContext& getRelayContext() { return m_relay; }

private:
    asio::io_context m_ioContext;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_guard;
    RelayContext m_relay{ m_ioContext };
    bool m_running{ false };
    std::thread m_thread;
    int m_maxActiveProxies{ 2 };
    std::vector<std::weak_ptr<Proxy>> m_proxies;
    std::vector<std::weak_ptr<Session>> m_sessions;
};

extern ProxyManager g_proxy;
