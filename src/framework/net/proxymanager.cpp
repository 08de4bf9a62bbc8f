#include "proxymanager.h"

#include <algorithm>

#include <framework/net/initorder.h>
#include <framework/net/proxy.h>
#include <framework/net/session.h>
#include <framework/stdext/logger.h>

ProxyManager g_proxy BRISQUEL_INIT_ORDER(InitOrder::Proxy);

ProxyManager::ProxyManager() : m_guard(asio::make_work_guard(m_ioContext)) {}

ProxyManager::~ProxyManager() { terminate(); }

void ProxyManager::init()
{
    if (m_running)
        return;
    m_running = true;
    if (!m_guard)
        m_guard.emplace(asio::make_work_guard(m_ioContext));
    m_ioContext.restart();
    m_thread = std::thread([this] {
        // A failing step is logged and the loop goes on: relay errors never end the thread.
        for (;;) {
            try {
                m_ioContext.run();
                return;
            } catch (const std::exception& e) {
                g_logger.error("Proxy thread step failed: {}", e.what());
            }
        }
    });
}

void ProxyManager::terminate()
{
    if (!m_running)
        return;
    m_running = false;
    clear();
    m_guard.reset();
    if (m_thread.joinable()) {
        // The terminations just posted send their close frames meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_ioContext.stop();
        m_thread.join();
    }
}

void ProxyManager::addProxy(const std::string& host, uint16_t port, int priority)
{
    for (const auto& entry : m_proxies) {
        if (const auto proxy = entry.lock(); proxy && proxy->getHost() == host && proxy->getPort() == port)
            return;
    }
    auto proxy = std::make_shared<Proxy>(m_relay, host, port, priority);
    proxy->start();
    m_proxies.push_back(proxy);
}

void ProxyManager::removeProxy(const std::string& host, uint16_t port)
{
    std::erase_if(m_proxies, [&](const std::weak_ptr<Proxy>& entry) {
        const auto proxy = entry.lock();
        if (!proxy)
            return true;
        if (proxy->getHost() != host || proxy->getPort() != port)
            return false;
        proxy->terminate();
        return true;
    });
}

void ProxyManager::clear()
{
    for (const auto& entry : m_sessions) {
        if (const auto session = entry.lock())
            session->terminate(asio::error::eof);
    }
    m_sessions.clear();
    for (const auto& entry : m_proxies) {
        if (const auto proxy = entry.lock())
            proxy->terminate();
    }
    m_proxies.clear();
}

std::map<std::string, uint32_t> ProxyManager::getProxies()
{
    std::map<std::string, uint32_t> result;
    for (const auto& entry : m_proxies) {
        if (const auto proxy = entry.lock())
            result[proxy->getHost() + ":" + std::to_string(proxy->getPort())] = proxy->getPing();
    }
    return result;
}

std::map<std::string, std::string> ProxyManager::getProxiesDebugInfo()
{
    std::map<std::string, std::string> result;
    for (const auto& entry : m_proxies) {
        if (const auto proxy = entry.lock())
            result[proxy->getHost() + ":" + std::to_string(proxy->getPort())] = proxy->getDebugInfo();
    }
    return result;
}

int ProxyManager::getPing()
{
    uint32_t best = 0;
    for (const auto& entry : m_proxies) {
        const auto proxy = entry.lock();
        if (proxy && proxy->getPing() != 0 && (best == 0 || proxy->getPing() < best))
            best = proxy->getPing();
    }
    return static_cast<int>(best);
}

uint32_t ProxyManager::addSession(uint16_t port, ReceiveCallback receive, DisconnectCallback disconnect)
{
    auto session = std::make_shared<Session>(m_relay, port, std::move(receive), std::move(disconnect));
    session->start(m_maxActiveProxies);
    m_sessions.push_back(session);
    return session->getId();
}

void ProxyManager::removeSession(uint32_t sessionId)
{
    std::erase_if(m_sessions, [&](const std::weak_ptr<Session>& entry) {
        const auto session = entry.lock();
        if (!session)
            return true;
        if (session->getId() != sessionId)
            return false;
        session->terminate(asio::error::eof);
        return true;
    });
}

void ProxyManager::send(uint32_t sessionId, const RelayPacketPtr& packet)
{
    for (const auto& entry : m_sessions) {
        if (const auto session = entry.lock(); session && session->getId() == sessionId) {
            session->send(packet);
            return;
        }
    }
}
