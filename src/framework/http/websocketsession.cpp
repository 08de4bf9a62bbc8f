#include "websocketsession.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <framework/http/httpclient.h>
#include <framework/http/tlsverification.h>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

WebSocketSession::WebSocketSession(HttpClient& client, Settings settings, Handlers handlers)
    : m_client(client), m_settings(std::move(settings)), m_handlers(std::move(handlers))
{}

void WebSocketSession::start()
{
    asio::co_spawn(m_client.getIoContext(), [self = shared_from_this()]() -> asio::awaitable<void> { co_await self->run(); },
                   asio::detached);
}

void WebSocketSession::send(std::string data)
{
    asio::post(m_client.getIoContext(), [self = shared_from_this(), data = std::move(data)]() mutable {
        if (self->m_finished)
            return;
        self->m_outbox.push_back(std::move(data));
        self->flush();
    });
}

void WebSocketSession::stop()
{
    asio::post(m_client.getIoContext(), [self = shared_from_this()] {
        if (self->m_finished)
            return;
        const bool again = self->m_stopRequested;
        self->m_stopRequested = true;
        if (self->m_close && !again)
            self->m_close();
    });
}

void WebSocketSession::release()
{
    m_close = nullptr;
    m_writeFront = nullptr;
    m_outbox.clear();
}

void WebSocketSession::flush()
{
    if (m_open && !m_writing && !m_outbox.empty() && m_writeFront) {
        m_writing = true;
        m_writeFront();
    }
}

void WebSocketSession::finish(bool failed, const std::string& reason)
{
    if (m_finished)
        return;
    m_finished = true;
    m_outbox.clear();
    if (failed && !m_stopRequested) {
        if (m_handlers.onError)
            m_handlers.onError(reason);
    } else if (m_handlers.onClose)
        m_handlers.onClose();
}

asio::awaitable<void> WebSocketSession::run()
{
    const auto self = shared_from_this();
    const std::optional<HttpUrl> url = HttpUrl::parse(m_settings.url);
    if (!url || !url->isWebSocket()) {
        finish(true, "invalid URL");
        co_return;
    }
    asio::io_context& io = m_client.getIoContext();
    if (url->isSecure())
        co_await converse(std::make_shared<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(io, m_client.getTlsContext()), *url);
    else
        co_await converse(std::make_shared<websocket::stream<beast::tcp_stream>>(io), *url);
}

template<typename Stream>
asio::awaitable<void> WebSocketSession::converse(std::shared_ptr<Stream> stream, const HttpUrl& url)
{
    constexpr bool secure = !std::is_same_v<Stream, websocket::stream<beast::tcp_stream>>;
    asio::io_context& io = m_client.getIoContext();
    beast::tcp_stream& tcp = beast::get_lowest_layer(*stream);
    m_close = [&tcp] { tcp.socket().close(); };
    const auto handshakeTimeout = std::chrono::seconds(std::max(1, m_settings.handshakeTimeout));

    error_code error;
    asio::ip::tcp::resolver resolver(io);
    m_close = [&resolver] { resolver.cancel(); };
    const auto endpoints = co_await resolver.async_resolve(url.host, url.port, asio::redirect_error(asio::use_awaitable, error));
    m_close = [&tcp] { tcp.socket().close(); };
    if (m_stopRequested)
        error = asio::error::operation_aborted;
    if (!error) {
        tcp.expires_after(handshakeTimeout);
        co_await tcp.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, error));
    }
    if constexpr (secure) {
        if (!error && !TlsVerification::prepare(stream->next_layer().native_handle(), url.host))
            error = asio::error::invalid_argument;
        if (!error) {
            co_await stream->next_layer().async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
            if (error) {
                m_close = nullptr;
                finish(true, TlsVerification::describe(stream->next_layer().native_handle(), error.message()));
                co_return;
            }
        }
    }
    if (!error) {
        // The WebSocket stream keeps its own time-outs from here on.
        tcp.expires_never();
        websocket::stream_base::timeout timeouts{ handshakeTimeout, std::chrono::seconds(std::max(1, m_settings.pingInterval) * 2), true };
        stream->set_option(timeouts);
        stream->set_option(websocket::stream_base::decorator([headers = m_settings.headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers.fields())
                request.set(name, value);
        }));
        stream->read_message_max(m_settings.maxMessageSize);
        co_await stream->async_handshake(url.hostHeader(), url.target, asio::redirect_error(asio::use_awaitable, error));
    }
    if (error || m_stopRequested) {
        m_close = nullptr;
        finish(true, error ? error.message() : std::string());
        co_return;
    }

    m_open = true;
    m_close = [stream] {
        stream->async_close(websocket::close_reason(websocket::close_code::normal, "Normal closure"), [stream](const error_code&) {});
    };
    m_writeFront = [this, stream] {
        stream->text(true);
        stream->async_write(asio::buffer(m_outbox.front()), [weak = weak_from_this(), stream](const error_code& writeError, size_t) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->m_writing = false;
            if (writeError || self->m_finished)
                return;
            self->m_outbox.pop_front();
            self->flush();
        });
    };
    if (m_handlers.onOpen)
        m_handlers.onOpen();
    flush();

    beast::flat_buffer buffer;
    for (;;) {
        buffer.clear();
        co_await stream->async_read(buffer, asio::redirect_error(asio::use_awaitable, error));
        if (error)
            break;
        if (m_handlers.onMessage)
            m_handlers.onMessage(beast::buffers_to_string(buffer.data()));
    }
    m_open = false;
    m_close = nullptr;
    m_writeFront = nullptr;
    finish(error != websocket::error::closed, error.message());
}
