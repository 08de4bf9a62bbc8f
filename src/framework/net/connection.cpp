#include "connection.h"

#include <framework/net/initorder.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>
#include <framework/stdext/statsample.h>
#include <framework/stdext/time.h>

namespace
{
    struct ConnectionContext
    {
        asio::io_context ioContext;
        // Output buffers of finished writes, reused by the next ones.
        std::vector<std::shared_ptr<Connection::Buffer>> outputPool;
        // Connections that collected bytes since the last poll, in order.
        std::vector<std::weak_ptr<Connection>> pendingFlushes;
    };

    ConnectionContext s_context BRISQUEL_INIT_ORDER(InitOrder::ConnectionContext);

    constexpr int PollStatType = 1;

    bool aborted(const boost::system::error_code& error) { return error == asio::error::operation_aborted; }
}

asio::io_context& Connection::getIoContext() { return s_context.ioContext; }

bool Connection::poll()
{
    const bool measured = !g_stats.isPaused();
    const int64_t start = stdext::micros();
    // Each connection's bytes since the last poll leave first, in one write.
    // Flushed here rather than from a posted handler, the poll runs the
    // network once instead of again for the handler and its completion.
    std::vector<std::weak_ptr<Connection>> flushes;
    flushes.swap(s_context.pendingFlushes);
    for (const auto& entry : flushes) {
        if (const auto connection = entry.lock())
            connection->guarded("write", [&] { connection->onDelayedWrite(); });
    }
    // poll() leaves the context stopped when it ran out of work.
    s_context.ioContext.restart();
    bool ran = !flushes.empty();
    while (s_context.ioContext.poll_one() > 0) {
        ran = true;
        if (stdext::micros() - start >= PollBudget.count())
            break;
    }
    if (measured) {
        auto sample = std::make_unique<StatSample>();
        sample->duration = static_cast<uint64_t>(stdext::micros() - start);
        sample->name = "PollConnection";
        g_stats.add(PollStatType, std::move(sample));
    }
    return ran;
}

void Connection::terminate()
{
    s_context.ioContext.stop();
    s_context.outputPool.clear();
    s_context.pendingFlushes.clear();
}

Connection::Connection()
    : m_readTimer(s_context.ioContext), m_writeTimer(s_context.ioContext),
      m_resolver(s_context.ioContext), m_socket(s_context.ioContext), m_lastActivity(stdext::micros())
{}

Connection::~Connection() { close(); }

template<typename F>
void Connection::guarded(const char* where, F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        g_logger.error("connection {} handler failed: {}", where, e.what());
        handleError(boost::system::errc::make_error_code(boost::system::errc::bad_message));
    }
}

void Connection::restartTimer(asio::steady_timer& timer)
{
    timer.cancel();
    timer.expires_after(m_timeout);
    timer.async_wait([self = sharedFromThis<Connection>()](const boost::system::error_code& error) { self->onTimeout(error); });
}

void Connection::connect(const std::string& host, uint16_t port, ConnectCallback callback)
{
    m_connecting = true;
    m_connected = false;
    m_error = {};
    m_connectCallback = std::move(callback);
    using resolver = asio::ip::tcp::resolver;
    m_resolver.async_resolve(host, std::to_string(port), resolver::address_configured,
                             [self = sharedFromThis<Connection>()](const boost::system::error_code& error, const resolver::results_type& results) {
                                 self->guarded("resolve", [&] { self->onResolve(error, results); });
                             });
    restartTimer(m_readTimer);
}

void Connection::onResolve(const boost::system::error_code& error, const asio::ip::tcp::resolver::results_type& results)
{
    m_readTimer.cancel();
    if (aborted(error) || !m_connecting)
        return;
    if (error)
        return handleError(error);
    if (results.empty())
        return handleError(asio::error::host_not_found);
    internalConnect(results.begin()->endpoint());
}

void Connection::internalConnect(const asio::ip::tcp::endpoint& endpoint)
{
    boost::system::error_code error;
    if (!m_socket.is_open() && m_socket.open(endpoint.protocol(), error))
        return handleError(error);
    m_socket.async_connect(endpoint, [self = sharedFromThis<Connection>()](const boost::system::error_code& error) {
        self->guarded("connect", [&] { self->onConnect(error); });
    });
    restartTimer(m_readTimer);
}

void Connection::onConnect(const boost::system::error_code& error)
{
    m_readTimer.cancel();
    m_lastActivity = stdext::micros();
    if (aborted(error))
        return;
    if (error) {
        handleError(error);
        m_connecting = false;
        return;
    }
    m_connected = true;
    boost::system::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    if (m_connectCallback)
        m_connectCallback();
    m_connecting = false;
}

void Connection::write(const uint8_t* bytes, size_t size)
{
    if (!m_connected)
        return;
    if (!m_outputBuffer) {
        if (!s_context.outputPool.empty()) {
            m_outputBuffer = std::move(s_context.outputPool.front());
            s_context.outputPool.erase(s_context.outputPool.begin());
        } else {
            m_outputBuffer = std::make_shared<Buffer>();
        }
        // Flushed by the next poll; no timer, whose arming costs a system call
        // on every batch.
        s_context.pendingFlushes.push_back(sharedFromThis<Connection>());
    }
    m_outputBuffer->insert(m_outputBuffer->end(), bytes, bytes + size);
}

void Connection::onDelayedWrite()
{
    // A connection closed since finds nothing to write.
    if (!m_connected)
        return;
    internalWrite();
}

void Connection::internalWrite()
{
    // One write at a time: two in flight on a stream may interleave their
    // parts. What collects meanwhile follows when the first one is done.
    if (!m_connected || !m_outputBuffer || m_writing)
        return;
    std::shared_ptr<Buffer> buffer = std::move(m_outputBuffer);
    m_outputBuffer.reset();
    // Most batches fit the socket's buffer at once: written straight away,
    // they need no completion round through the I/O loop.
    boost::system::error_code error;
    if (!m_socket.non_blocking())
        m_socket.non_blocking(true, error);
    const size_t written = error ? 0 : m_socket.write_some(asio::buffer(*buffer), error);
    if (error == asio::error::would_block || error == asio::error::try_again)
        error = {};
    if (error)
        return handleError(error);
    if (written == buffer->size()) {
        buffer->clear();
        s_context.outputPool.push_back(std::move(buffer));
        return;
    }
    buffer->erase(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(written));
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(*buffer),
                      [self = sharedFromThis<Connection>(), buffer](const boost::system::error_code& error, size_t bytes) {
                          self->guarded("write", [&] { self->onWrite(error, bytes, buffer); });
                      });
    // The timer is armed once and moves with the deadline, instead of being
    // set again (a system call) for every write.
    m_writeDeadline = std::chrono::steady_clock::now() + m_timeout;
    if (!m_writeTimerArmed)
        armWriteTimer();
}

void Connection::armWriteTimer()
{
    m_writeTimerArmed = true;
    m_writeTimer.expires_at(m_writeDeadline);
    // Weak: a timer left armed past the last write must not keep the connection.
    m_writeTimer.async_wait([weakSelf = std::weak_ptr<Connection>(sharedFromThis<Connection>())](const boost::system::error_code& error) {
        if (const auto self = weakSelf.lock())
            self->guarded("write", [&] { self->onWriteTimer(error); });
    });
}

void Connection::onWriteTimer(const boost::system::error_code& error)
{
    if (aborted(error))
        return;
    m_writeTimerArmed = false;
    if (!m_writing || !m_connected)
        return;
    if (std::chrono::steady_clock::now() < m_writeDeadline) {
        armWriteTimer();
        return;
    }
    handleError(asio::error::timed_out);
}

void Connection::onWrite(const boost::system::error_code& error, size_t bytes, const std::shared_ptr<Buffer>& buffer)
{
    if (aborted(error))
        return;
    m_writing = false;
    buffer->erase(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(std::min(bytes, buffer->size())));
    s_context.outputPool.push_back(buffer);
    if (m_connected && error) {
        handleError(error);
        return;
    }
    internalWrite();
}

void Connection::read(uint16_t size, ReadCallback callback)
{
    if (!m_connected)
        return;
    m_readCallback = std::move(callback);
    m_inputBuffer.resize(size);
    asio::async_read(m_socket, asio::buffer(m_inputBuffer.data(), size), asio::transfer_exactly(size),
                     [self = sharedFromThis<Connection>()](const boost::system::error_code& error, size_t bytes) {
                         self->guarded("read", [&] { self->onRead(error, bytes); });
                     });
    restartTimer(m_readTimer);
}

void Connection::onRead(const boost::system::error_code& error, size_t bytes)
{
    m_readTimer.cancel();
    m_lastActivity = stdext::micros();
    if (aborted(error) || !m_connected)
        return;
    if (error)
        return handleError(error);
    if (m_readCallback) {
        // The callback may start the next read: it reads into the other buffer.
        std::swap(m_inputBuffer, m_receivedBuffer);
        ReadCallback callback = m_readCallback;
        callback(m_receivedBuffer.data(), static_cast<uint16_t>(std::min(bytes, m_receivedBuffer.size())));
    }
}

void Connection::onTimeout(const boost::system::error_code& error)
{
    if (aborted(error))
        return;
    handleError(asio::error::timed_out);
}

void Connection::handleError(const boost::system::error_code& error)
{
    if (aborted(error))
        return;
    m_error = error;
    if (m_errorCallback) {
        // The callback may drop the last other owner of this connection.
        const auto keep = weak_from_this().lock();
        ErrorCallback callback = m_errorCallback;
        try {
            callback(error);
        } catch (const std::exception& e) {
            g_logger.error("connection error callback failed: {}", e.what());
        }
    }
    if (m_connected || m_connecting)
        close();
}

void Connection::close()
{
    if (m_connected) {
        // Collected bytes are handed to the socket before it is shut down,
        // without waiting for room in it; not behind a write still in flight,
        // whose rest the shutdown cuts off.
        if (!m_error && !m_writing && m_outputBuffer && !m_outputBuffer->empty()) {
            boost::system::error_code ignored;
            m_socket.non_blocking(true, ignored);
            m_socket.write_some(asio::buffer(*m_outputBuffer), ignored);
        }
    } else if (!m_connecting) {
        return;
    }
    m_connected = false;
    m_connecting = false;
    m_connectCallback = nullptr;
    m_errorCallback = nullptr;
    m_readCallback = nullptr;
    m_outputBuffer.reset();
    m_resolver.cancel();
    m_readTimer.cancel();
    m_writeTimer.cancel();
    m_writeTimerArmed = false;
    m_writing = false;
    if (m_socket.is_open()) {
        boost::system::error_code ignored;
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }
}

void Connection::setAccepted(bool accepted)
{
    if (accepted) {
        m_connected = true;
        m_connecting = false;
        m_lastActivity = stdext::micros();
    } else {
        m_connecting = true;
    }
}

int Connection::getIp()
{
    boost::system::error_code error;
    const auto endpoint = m_socket.remote_endpoint(error);
    if (error || !endpoint.address().is_v4()) {
        g_logger.error("Getting remote ip");
        return 0;
    }
    const auto bytes = endpoint.address().to_v4().to_bytes();
    return static_cast<int>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
                            (static_cast<uint32_t>(bytes[3]) << 24));
}
