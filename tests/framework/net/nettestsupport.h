#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/net/asio.h>
#include <framework/net/connection.h>
#include <framework/net/netgameinfo.h>

namespace nettest
{
    // Polls the game connections' context until the condition holds or the limit passes.
    inline bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Connection::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The server side of a loopback test on 127.0.0.1, on the same context.
    class LoopbackPeer
    {
    public:
        LoopbackPeer() : m_acceptor(Connection::getIoContext(), { asio::ip::make_address("127.0.0.1"), 0 }), m_socket(Connection::getIoContext())
        {
            m_acceptor.async_accept(m_socket, [accepted = m_accepted](const boost::system::error_code& error) { *accepted = !error; });
        }
        ~LoopbackPeer()
        {
            boost::system::error_code ignored;
            m_acceptor.close(ignored);
            m_socket.close(ignored);
            // Let the cancelled operations complete while their buffers exist.
            for (int i = 0; i < 5; ++i)
                Connection::poll();
        }

        uint16_t port() const { return m_acceptor.local_endpoint().port(); }
        bool waitAccepted() { return pollUntil([this] { return *m_accepted; }); }

        // Exactly n bytes, or fewer when the limit passes.
        std::vector<uint8_t> read(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5))
        {
            std::vector<uint8_t> bytes(n);
            bool done = false;
            asio::async_read(m_socket, asio::buffer(bytes), [&](const boost::system::error_code&, size_t got) {
                bytes.resize(got);
                done = true;
            });
            if (!pollUntil([&] { return done; }, limit)) {
                m_socket.cancel();
                pollUntil([&] { return done; });
            }
            return bytes;
        }

        // What arrives within the limit, up to the peer closing.
        std::vector<uint8_t> readAvailable(std::chrono::milliseconds limit = std::chrono::milliseconds(300))
        {
            std::vector<uint8_t> all;
            const auto deadline = std::chrono::steady_clock::now() + limit;
            while (std::chrono::steady_clock::now() < deadline) {
                Connection::poll();
                boost::system::error_code error;
                const size_t ready = m_socket.available(error);
                if (error)
                    break;
                if (ready > 0) {
                    std::vector<uint8_t> chunk(ready);
                    m_socket.read_some(asio::buffer(chunk), error);
                    all.insert(all.end(), chunk.begin(), chunk.end());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return all;
        }

        void write(const std::vector<uint8_t>& bytes) { asio::write(m_socket, asio::buffer(bytes)); }
        void close()
        {
            boost::system::error_code ignored;
            m_socket.close(ignored);
        }
        asio::ip::tcp::socket& socket() { return m_socket; }

    private:
        asio::ip::tcp::acceptor m_acceptor;
        asio::ip::tcp::socket m_socket;
        std::shared_ptr<bool> m_accepted = std::make_shared<bool>(false);
    };

    // The Lua state the protocols' events are raised in, for one test.
    class LuaRuntime
    {
    public:
        // The network classes and the tests' own protocol classes are declared.
        LuaRuntime()
        {
            g_lua.init();
            luafunctions::registerNet();
            g_lua.registerClass("nettest::TestProtocol", "Protocol");
        }
        ~LuaRuntime() { g_lua.terminate(); }
        LuaRuntime(const LuaRuntime&) = delete;
        LuaRuntime& operator=(const LuaRuntime&) = delete;
    };

    // Sets the client version for one test and puts 0 back afterwards.
    class ClientVersion
    {
    public:
        explicit ClientVersion(uint16_t version, std::string worldName = {}) { NetGameInfo::set(version, std::move(worldName)); }
        ~ClientVersion() { NetGameInfo::set(0); }
    };

    inline std::vector<uint8_t> bytesOf(std::string_view text) { return { text.begin(), text.end() }; }
}
