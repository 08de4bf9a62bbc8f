#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <framework/net/asio.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

// A WebSocket server on 127.0.0.1 (plain, or TLS with the given certificate)
// that answers each message with the same message, and closes the
// connection by itself when it receives the text "bye".
class WebSocketEchoServer
{
public:
    WebSocketEchoServer() { start(); }
    WebSocketEchoServer(const std::string& certificate, const std::string& key)
    {
        m_tls.emplace(asio::ssl::context::tls_server);
        m_tls->use_certificate_chain_file(certificate);
        m_tls->use_private_key_file(key, asio::ssl::context::pem);
        start();
    }
    ~WebSocketEchoServer()
    {
        m_io.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const
    {
        return std::string(m_tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // The User-Agent of the last handshake.
    std::string userAgent() const
    {
        std::lock_guard lock(m_mutex);
        return m_userAgent;
    }

private:
    using tcp = asio::ip::tcp;

    void start()
    {
        m_acceptor.open(tcp::v4());
        m_acceptor.bind({ asio::ip::make_address("127.0.0.1"), 0 });
        m_acceptor.listen();
        m_port = m_acceptor.local_endpoint().port();
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    void accept()
    {
        m_acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
            if (error)
                return;
            if (m_tls)
                serve(std::make_shared<boost::beast::websocket::stream<boost::beast::ssl_stream<tcp::socket>>>(std::move(socket), *m_tls), true);
            else
                serve(std::make_shared<boost::beast::websocket::stream<tcp::socket>>(std::move(socket)), false);
            accept();
        });
    }

    template<typename Stream>
    void serve(std::shared_ptr<Stream> stream, bool secure)
    {
        if constexpr (!std::is_same_v<Stream, boost::beast::websocket::stream<tcp::socket>>) {
            stream->next_layer().async_handshake(asio::ssl::stream_base::server, [this, stream](boost::system::error_code error) {
                if (!error)
                    handshake(stream);
            });
        } else
            handshake(stream);
        (void)secure;
    }

    template<typename Stream>
    void handshake(std::shared_ptr<Stream> stream)
    {
        auto request = std::make_shared<boost::beast::http::request<boost::beast::http::string_body>>();
        auto buffer = std::make_shared<boost::beast::flat_buffer>();
        boost::beast::http::async_read(stream->next_layer(), *buffer, *request, [this, stream, request, buffer](boost::system::error_code error, size_t) {
            if (error)
                return;
            {
                std::lock_guard lock(m_mutex);
                m_userAgent = std::string((*request)[boost::beast::http::field::user_agent]);
            }
            stream->async_accept(*request, [this, stream](boost::system::error_code acceptError) {
                if (!acceptError)
                    echo(stream, std::make_shared<boost::beast::flat_buffer>());
            });
        });
    }

    template<typename Stream>
    void echo(std::shared_ptr<Stream> stream, std::shared_ptr<boost::beast::flat_buffer> buffer)
    {
        stream->async_read(*buffer, [this, stream, buffer](boost::system::error_code error, size_t) {
            if (error)
                return;
            const std::string message = boost::beast::buffers_to_string(buffer->data());
            buffer->consume(buffer->size());
            if (message == "bye") {
                stream->async_close(boost::beast::websocket::close_code::going_away, [stream](boost::system::error_code) {});
                return;
            }
            // "zeros" asks for a binary message with zero bytes in it.
            const bool zeros = message == "zeros";
            stream->binary(zeros || !stream->got_text());
            auto copy = std::make_shared<std::string>(zeros ? std::string("a\0b\xff", 4) : message);
            stream->async_write(asio::buffer(*copy), [this, stream, buffer, copy](boost::system::error_code writeError, size_t) {
                if (!writeError)
                    echo(stream, buffer);
            });
        });
    }

    asio::io_context m_io;
    std::optional<asio::ssl::context> m_tls;
    tcp::acceptor m_acceptor{ m_io };
    int m_port{ 0 };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_userAgent;
};
