#include "session.h"

#include <framework/net/proxy.h>
#include <framework/net/relayframe.h>

namespace
{
    uint32_t newSessionId()
    {
        const auto id = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return id == 0 ? 1 : id;
    }
}

Session::Session(RelayContext& context, uint16_t port, ReceiveCallback receive, DisconnectCallback disconnect)
    : m_context(context), m_timer(context.getIoContext()), m_id(newSessionId()), m_port(port), m_receiveCallback(std::move(receive)),
      m_disconnectCallback(std::move(disconnect))
{}

void Session::start(int proxyLimit)
{
    m_proxyLimit = proxyLimit;
    asio::post(m_context.getIoContext(), [self = shared_from_this()] {
        self->m_context.registerSession(self->m_id, self);
        self->m_lastActivity = self->m_context.now();
        self->check({});
    });
}

void Session::check(const boost::system::error_code& error)
{
    if (error || m_terminated)
        return;
    if (std::chrono::duration_cast<std::chrono::milliseconds>(m_context.now() - m_lastActivity).count() > SilenceTimeout) {
        terminate(asio::error::timed_out);
        return;
    }
    selectProxies();
    m_timer.expires_after(CheckPeriod);
    m_timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) { self->check(error); });
}

void Session::selectProxies()
{
    ProxyPtr candidate, best, worst;
    for (const ProxyPtr& proxy : m_context.getStartedProxies()) {
        if (!proxy->isActive()) {
            m_proxies.erase(proxy);
            continue;
        }
        const uint32_t score = proxy->getPriority();
        if (!m_proxies.contains(proxy)) {
            if (!candidate || score < candidate->getPriority())
                candidate = proxy;
            continue;
        }
        if (!best || score < best->getPriority())
            best = proxy;
        if (!worst || score > worst->getPriority())
            worst = proxy;
    }
    if (!candidate)
        return;
    const bool replace = worst && worst != best && worst->getPriority() > candidate->getPriority() + ReplaceMargin;
    if (static_cast<int64_t>(m_proxies.size()) != m_proxyLimit || replace) {
        candidate->addSession(m_id, m_port);
        m_proxies.insert(candidate);
        for (const auto& [id, frame] : m_sentPackets)
            candidate->send(frame);
    }
    if (static_cast<int64_t>(m_proxies.size()) > m_proxyLimit && worst) {
        worst->removeSession(m_id);
        m_proxies.erase(worst);
    }
}

void Session::send(const RelayPacketPtr& packet)
{
    if (!packet || packet->empty() || packet->size() + FrameOverhead > RelayFrame::MaxBody) {
        terminate(asio::error::eof);
        return;
    }
    asio::post(m_context.getIoContext(), [self = shared_from_this(), packet] {
        const uint32_t packetId = self->m_nextOutId++;
        auto frame = RelayFrame::data(self->m_id, packetId, self->m_nextInId - 1, *packet);
        self->m_sentPackets[packetId] = frame;
        for (const ProxyPtr& proxy : self->m_proxies)
            proxy->send(frame);
    });
}

void Session::onProxyPacket(uint32_t packetId, uint32_t acknowledgement, const RelayPacketPtr& packet)
{
    if (packetId < m_nextInId)
        return;
    // A bounded reorder buffer: a packet too far ahead is not kept.
    if (packetId - m_nextInId >= ReorderWindow)
        return;
    while (!m_sentPackets.empty() && m_sentPackets.begin()->first <= acknowledgement)
        m_sentPackets.erase(m_sentPackets.begin());
    m_lastActivity = m_context.now();
    if (!m_receivedPackets.emplace(packetId, packet).second)
        return;
    if (packetId != m_nextInId)
        return;
    while (!m_receivedPackets.empty() && m_receivedPackets.begin()->first == m_nextInId) {
        ++m_nextInId;
        const RelayPacketPtr ready = m_receivedPackets.begin()->second;
        m_receivedPackets.erase(m_receivedPackets.begin());
        if (m_receiveCallback)
            m_receiveCallback(ready);
    }
}

void Session::terminate(const boost::system::error_code& error)
{
    if (m_terminated.exchange(true))
        return;
    asio::post(m_context.getIoContext(), [self = shared_from_this(), error] {
        self->m_context.unregisterSession(self->m_id);
        if (self->m_disconnectCallback)
            self->m_disconnectCallback(error);
        for (const ProxyPtr& proxy : self->m_proxies)
            proxy->removeSession(self->m_id);
        self->m_proxies.clear();
    });
}
