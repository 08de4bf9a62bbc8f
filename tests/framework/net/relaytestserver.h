#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <framework/net/asio.h>
#include <framework/net/relaypacket.h>

namespace nettest
{
    // A relay proxy on 127.0.0.1 for tests: it accepts any number of relay
    // connections, records every frame it receives, answers pings (unless
    // told not to) and can send frames of its own.
    class RelayTestServer
    {
    public:
        struct Frame
        {
            int connection;
            uint32_t sessionId, packetId, third;
            RelayPacket payload;
        };
        // Called for each frame after it is recorded.
        std::function<void(const Frame&)> onFrame;
        bool answerPings = true;
        std::vector<Frame> frames;

        explicit RelayTestServer(asio::io_context& io) : m_io(io), m_acceptor(io, { asio::ip::make_address("127.0.0.1"), 0 }) { accept(); }
        ~RelayTestServer()
        {
            boost::system::error_code ignored;
            m_acceptor.close(ignored);
            for (auto& peer : m_peers)
                peer->socket.close(ignored);
        }

        uint16_t port() const { return m_acceptor.local_endpoint().port(); }
        size_t connections() const { return m_peers.size(); }

        void send(int connection, const RelayPacket& frame)
        {
            auto copy = std::make_shared<RelayPacket>(frame);
            asio::async_write(m_peers[connection]->socket, asio::buffer(*copy), [copy](const boost::system::error_code&, size_t) {});
        }
        void closeConnection(int connection)
        {
            boost::system::error_code ignored;
            m_peers[connection]->socket.close(ignored);
        }

        int countFrames(uint32_t sessionId, uint32_t packetId) const
        {
            int count = 0;
            for (const Frame& frame : frames)
                count += frame.sessionId == sessionId && frame.packetId == packetId;
            return count;
        }

    private:
        struct Peer
        {
            explicit Peer(asio::io_context& io) : socket(io) {}
            asio::ip::tcp::socket socket;
            std::vector<uint8_t> buffer = std::vector<uint8_t>(65537);
        };

        void accept()
        {
            auto peer = std::make_shared<Peer>(m_io);
            m_acceptor.async_accept(peer->socket, [this, peer](const boost::system::error_code& error) {
                if (error)
                    return;
                m_peers.push_back(peer);
                readHeader(static_cast<int>(m_peers.size() - 1));
                accept();
            });
        }

        void readHeader(int index)
        {
            auto peer = m_peers[index];
            asio::async_read(peer->socket, asio::buffer(peer->buffer.data(), 2), [this, index, peer](const boost::system::error_code& error, size_t) {
                if (error)
                    return;
                const size_t length = peer->buffer[0] | (peer->buffer[1] << 8);
                asio::async_read(peer->socket, asio::buffer(peer->buffer.data(), length), [this, index, peer](const boost::system::error_code& error, size_t got) {
                    if (error || got < 12)
                        return;
                    const auto word = [&](size_t at) { return peer->buffer[at] | (peer->buffer[at + 1] << 8) | (peer->buffer[at + 2] << 16) | (static_cast<uint32_t>(peer->buffer[at + 3]) << 24); };
                    Frame frame{ index, word(0), word(4), word(8), RelayPacket(peer->buffer.begin() + 12, peer->buffer.begin() + static_cast<long>(got)) };
                    frames.push_back(frame);
                    if (frame.sessionId == 0 && answerPings)
                        send(index, { 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
                    if (onFrame)
                        onFrame(frame);
                    readHeader(index);
                });
            });
        }

        asio::io_context& m_io;
        asio::ip::tcp::acceptor m_acceptor;
        std::vector<std::shared_ptr<Peer>> m_peers;
    };
}
