#include "proxymanager.h"

#include <framework/net/initorder.h>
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
        try {
            m_ioContext.run();
        } catch (const std::exception& e) {
            g_logger.error("Proxy thread stopped: {}", e.what());
        }
    });
}

void ProxyManager::terminate()
{
    if (!m_running)
        return;
    m_running = false;
    m_guard.reset();
    m_ioContext.stop();
    if (m_thread.joinable())
        m_thread.join();
}

uint32_t ProxyManager::addSession(uint16_t, ReceiveCallback, DisconnectCallback disconnect)
{
    // No relay proxy can carry a session yet: it ends at once, on the proxy thread.
    asio::post(m_ioContext, [disconnect = std::move(disconnect)] { disconnect(asio::error::not_connected); });
    return ++m_lastSessionId;
}

void ProxyManager::removeSession(uint32_t) {}

void ProxyManager::send(uint32_t, const RelayPacketPtr&) {}
