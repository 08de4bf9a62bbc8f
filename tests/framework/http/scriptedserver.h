#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <framework/net/asio.h>

#include <boost/asio/ssl.hpp>

// A server on 127.0.0.1 that speaks whatever bytes its test scripts, plain or
// over TLS, one accepted connection at a time on its own thread. The script
// gets the connection and answers true to keep it open until the server ends.
// Every blocking read and write has a time-out, so no script waits without bound.
class ScriptedServer
{
public:
    using tcp = asio::ip::tcp;

    class Peer
    {
    public:
        Peer(tcp::socket socket, asio::ssl::context* tls)
        {
            const timeval limit{ 5, 0 };
            ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
            ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
            if (!tls)
                m_plain.emplace(std::move(socket));
            else {
                m_tls.emplace(std::move(socket), *tls);
                boost::system::error_code error;
                m_tls->handshake(asio::ssl::stream_base::server, error);
                m_ok = !error;
            }
        }

        bool handshakeSucceeded() const { return m_ok; }

        // The request's head and as much of its body as its Content-Length names; empty on failure.
        std::string readRequest()
        {
            std::string request;
            char chunk[4096];
            size_t bodyStart = std::string::npos;
            size_t wanted = 0;
            while (m_ok) {
                boost::system::error_code error;
                const size_t got = readSome(chunk, sizeof(chunk), error);
                if (error)
                    return request;
                request.append(chunk, got);
                if (bodyStart == std::string::npos) {
                    const size_t end = request.find("\r\n\r\n");
                    if (end == std::string::npos)
                        continue;
                    bodyStart = end + 4;
                    if (const size_t length = lowered(request.substr(0, end)).find("content-length:"); length != std::string::npos)
                        wanted = std::stoul(request.substr(length + 15));
                }
                if (request.size() >= bodyStart + wanted)
                    return request;
            }
            return request;
        }

        bool write(std::string_view bytes)
        {
            boost::system::error_code error;
            if (m_tls)
                asio::write(*m_tls, asio::buffer(bytes.data(), bytes.size()), error);
            else
                asio::write(*m_plain, asio::buffer(bytes.data(), bytes.size()), error);
            return !error;
        }

        // True when the client closes its end within the time-out (a plain connection's).
        bool closedByClient(int timeoutMs = 5000)
        {
            pollfd watched{ lowest().native_handle(), POLLIN, 0 };
            char byte = 0;
            while (::poll(&watched, 1, timeoutMs) == 1) {
                const ssize_t got = ::recv(watched.fd, &byte, 1, 0);
                if (got <= 0)
                    return got == 0 || errno == ECONNRESET;
            }
            return false;
        }

        // Ends the connection at once with a reset, so that the client's next write fails.
        void reset()
        {
            const linger now{ 1, 0 };
            ::setsockopt(lowest().native_handle(), SOL_SOCKET, SO_LINGER, &now, sizeof(now));
            boost::system::error_code ignored;
            lowest().close(ignored);
        }

        static std::string lowered(std::string text)
        {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        }

    private:
        size_t readSome(char* into, size_t size, boost::system::error_code& error)
        {
            if (m_tls)
                return m_tls->read_some(asio::buffer(into, size), error);
            return m_plain->read_some(asio::buffer(into, size), error);
        }
        tcp::socket& lowest() { return m_tls ? m_tls->next_layer() : *m_plain; }

        std::optional<tcp::socket> m_plain;
        std::optional<asio::ssl::stream<tcp::socket>> m_tls;
        bool m_ok{ true };
    };

    using Script = std::function<bool(const std::shared_ptr<Peer>&)>;

    explicit ScriptedServer(Script script) : m_script(std::move(script)) { start(); }
    ScriptedServer(Script script, const std::string& certificate, const std::string& key,
                   std::optional<int> maxTlsVersion = std::nullopt)
        : m_script(std::move(script))
    {
        m_tls.emplace(asio::ssl::context::tls_server);
        m_tls->use_certificate_chain_file(certificate);
        m_tls->use_private_key_file(key, asio::ssl::context::pem);
        if (maxTlsVersion) {
            SSL_CTX_set_min_proto_version(m_tls->native_handle(), TLS1_VERSION);
            SSL_CTX_set_max_proto_version(m_tls->native_handle(), *maxTlsVersion);
            SSL_CTX_set_security_level(m_tls->native_handle(), 0);
        }
        start();
    }
    ~ScriptedServer()
    {
        asio::post(m_io, [this] {
            boost::system::error_code ignored;
            m_acceptor.close(ignored);
        });
        m_io.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    std::string url(const std::string& scheme, const std::string& path = "/") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int connections() const
    {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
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
            {
                std::lock_guard lock(m_mutex);
                ++m_connections;
            }
            auto peer = std::make_shared<Peer>(std::move(socket), m_tls ? &*m_tls : nullptr);
            if (peer->handshakeSucceeded() && m_script(peer)) {
                std::lock_guard lock(m_mutex);
                m_held.push_back(peer);
            }
            accept();
        });
    }

    Script m_script;
    asio::io_context m_io;
    std::optional<asio::ssl::context> m_tls;
    tcp::acceptor m_acceptor{ m_io };
    int m_port{ 0 };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    int m_connections{ 0 };
    std::vector<std::shared_ptr<Peer>> m_held;
};
