#include "proxy.h"

#include <fmt/format.h>

#include <framework/net/relayframe.h>
#include <framework/net/session.h>
#include <framework/stdext/logger.h>

Proxy::Proxy(RelayContext& context, std::string host, uint16_t port, int priority)
    : m_context(context), m_timer(context.getIoContext()), m_socket(context.getIoContext()),
      m_resolver(std::make_unique<asio::ip::tcp::resolver>(context.getIoContext())), m_host(std::move(host)), m_port(port), m_priority(priority)
{}

void Proxy::start()
{
    asio::post(m_context.getIoContext(), [self = shared_from_this()] {
        self->m_context.getStartedProxies().insert(self);
        self->check({});
    });
}

void Proxy::terminate()
{
    if (m_terminated.exchange(true))
        return;
    asio::post(m_context.getIoContext(), [self = shared_from_this()] {
        self->m_context.getStartedProxies().erase(self);
        self->disconnect();
        self->m_timer.cancel();
    });
}

int64_t Proxy::elapsedSinceSend() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_context.now() - m_lastSend).count();
}

void Proxy::check(const boost::system::error_code& error)
{
    if (error || m_terminated)
        return;
    const int64_t elapsed = elapsedSinceSend() + TimeoutMargin;
    switch (m_state.load()) {
        case Disconnected:
            connect();
            break;
        case Connecting:
            if (elapsed > ConnectTimeout)
                disconnect();
            break;
        case Connected:
            if (m_waitingPing && elapsed > ConnectTimeout)
                disconnect();
            break;
        case Active:
            if (!m_waitingPing)
                ping();
            else if (elapsed > PingTimeout)
                disconnect();
            break;
    }
    m_timer.expires_after(CheckPeriod);
    m_timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) { self->check(error); });
}

void Proxy::connect()
{
    m_sendQueue.clear();
    m_waitingPing = false;
    m_state = Connecting;
    ++m_connections;
    m_sessions = 0;
    m_resolver = std::make_unique<asio::ip::tcp::resolver>(m_context.getIoContext());
    m_resolver->async_resolve(m_host, "http",
                              [self = shared_from_this()](const boost::system::error_code& error, const asio::ip::tcp::resolver::results_type& results) {
                                  self->onResolve(error, results);
                              });
}

void Proxy::onResolve(const boost::system::error_code& error, const asio::ip::tcp::resolver::results_type& results)
{
    if (m_terminated)
        return;
    asio::ip::tcp::endpoint endpoint;
    if (error || results.empty()) {
        boost::system::error_code parseError;
        const auto address = asio::ip::make_address_v4(m_host, parseError);
        if (parseError) {
            m_state = Disconnected;
            return;
        }
        endpoint = { address, m_port };
    } else {
        endpoint = results.begin()->endpoint();
        endpoint.port(m_port);
    }
    {
        const std::lock_guard lock(m_addressMutex);
        boost::system::error_code textError;
        m_resolvedAddress = endpoint.address().to_string(textError);
    }
    boost::system::error_code ignored;
    m_socket.close(ignored);
    m_socket = asio::ip::tcp::socket(m_context.getIoContext());
    m_lastSend = m_context.now();
    boost::system::error_code openError;
    if (m_socket.open(endpoint.protocol(), openError)) {
        m_state = Disconnected;
        return;
    }
    m_socket.async_connect(endpoint, [self = shared_from_this()](const boost::system::error_code& error) { self->onConnect(error); });
}

void Proxy::onConnect(const boost::system::error_code& error)
{
    if (error) {
        m_state = Disconnected;
        return;
    }
    boost::system::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    m_socket.set_option(asio::socket_base::send_buffer_size(SocketBufferSize), ignored);
    m_socket.set_option(asio::socket_base::receive_buffer_size(SocketBufferSize), ignored);
    m_state = Connected;
    readHeader();
    ping();
}

void Proxy::ping()
{
    m_lastSend = m_context.now();
    m_waitingPing = true;
    send(RelayFrame::ping(RelayContext::instanceId(), m_ping));
}

void Proxy::onPing()
{
    if (m_state == Connected)
        m_state = Active;
    m_waitingPing = false;
    m_ping = static_cast<uint32_t>(std::max<int64_t>(elapsedSinceSend(), 0));
}

void Proxy::readHeader()
{
    asio::async_read(m_socket, asio::buffer(m_receiveBuffer.data(), RelayFrame::LengthSize),
                     [self = shared_from_this()](const boost::system::error_code& error, size_t count) { self->onHeader(error, count); });
}

void Proxy::onHeader(const boost::system::error_code& error, size_t count)
{
    if (error || count != RelayFrame::LengthSize)
        return disconnect();
    ++m_packetsIn;
    m_bytesIn += 2;
    const size_t length = m_receiveBuffer[0] | (m_receiveBuffer[1] << 8);
    if (length < RelayFrame::MinBody)
        return disconnect();
    asio::async_read(m_socket, asio::buffer(m_receiveBuffer.data(), length),
                     [self = shared_from_this()](const boost::system::error_code& error, size_t count) { self->onPacket(error, count); });
}

void Proxy::onPacket(const boost::system::error_code& error, size_t count)
{
    if (error || count < RelayFrame::MinBody)
        return disconnect();
    m_bytesIn += static_cast<uint32_t>(count);
    const auto frame = RelayFrame::parse(m_receiveBuffer.data(), count);
    if (!frame)
        return disconnect();
    switch (frame->kind) {
        case RelayFrame::Kind::Ping:
            readHeader();
            onPing();
            return;
        case RelayFrame::Kind::SessionClosed:
            if (const auto session = m_context.findSession(frame->sessionId))
                session->terminate(asio::error::eof);
            break;
        case RelayFrame::Kind::Data:
            if (const auto session = m_context.findSession(frame->sessionId))
                session->onProxyPacket(frame->packetId, frame->third, std::make_shared<RelayPacket>(frame->packet, frame->packet + frame->packetSize));
            break;
    }
    readHeader();
}

void Proxy::send(const RelayPacketPtr& frame)
{
    m_sendQueue.push_back(frame);
    if (m_sendQueue.size() == 1)
        writeFront();
}

void Proxy::writeFront()
{
    const RelayPacketPtr frame = m_sendQueue.front();
    asio::async_write(m_socket, asio::buffer(*frame),
                      [self = shared_from_this(), frame](const boost::system::error_code& error, size_t count) { self->onSent(error, count); });
}

void Proxy::onSent(const boost::system::error_code& error, size_t count)
{
    if (error)
        return disconnect();
    ++m_packetsOut;
    m_bytesOut += static_cast<uint32_t>(count);
    if (!m_sendQueue.empty())
        m_sendQueue.pop_front();
    if (!m_sendQueue.empty())
        writeFront();
}

void Proxy::addSession(uint32_t sessionId, uint16_t port)
{
    send(RelayFrame::openSession(sessionId, port));
    ++m_sessions;
}

void Proxy::removeSession(uint32_t sessionId)
{
    send(RelayFrame::closeSession(sessionId));
    --m_sessions;
}

void Proxy::disconnect()
{
    if (m_socket.is_open()) {
        boost::system::error_code ignored;
        m_socket.close(ignored);
    }
    m_ping = DisconnectedPing;
    m_state = Disconnected;
}

std::string Proxy::getDebugInfo() const
{
    std::string address;
    {
        const std::lock_guard lock(m_addressMutex);
        address = m_resolvedAddress;
    }
    return fmt::format("P: {} RP: {} In: {} ({})  Out: {} ({}) Conns: {} Sess: {} R: {}", static_cast<int32_t>(getPriority()), static_cast<int32_t>(m_ping.load()),
                       m_packetsIn.load(), m_bytesIn.load(), m_packetsOut.load(), m_bytesOut.load(), m_connections.load(), m_sessions.load(), address);
}
