#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <framework/net/asio.h>

namespace protocoltest
{
    struct RsaParts;

    // A game server on 127.0.0.1 for the protocol's tests, on the game
    // connections' own context, so each wait polls it with a limit. It frames
    // as a server does for the session's version and features: a size or a
    // block count, a checksum or a sequence number, and XTEA once the login
    // message has given it the key; the features are read from the game when
    // the client connects, as the client reads them.
    class LoopbackGameServer
    {
    public:
        // The login message as the server reads it.
        struct Login
        {
            std::string clear;                  // from the opcode up to the block
            std::string block;                  // the block, decrypted when the session is encrypted
            std::array<uint32_t, 4> xteaKey{};  // taken from the block
        };

        explicit LoopbackGameServer(const RsaParts& key);
        ~LoopbackGameServer();
        LoopbackGameServer(const LoopbackGameServer&) = delete;
        LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

        uint16_t port() const;

        // Waits for the client; from 1200 also for its world-name line.
        bool accept();
        const std::string& worldName() const { return m_worldName; }

        // Frames and sends the challenge: timestamp, random and, from 1405, one more byte.
        void sendChallenge(uint32_t timestamp, uint8_t random);
        // Reads the login message and takes the key from its block; the
        // session's encryption and sequence numbers start after it.
        std::optional<Login> readLogin();

        // Frames (and encrypts) each body as one message.
        void play(const std::vector<std::string>& bodies);
        // The size field of the first message (with its size check) claims
        // this many bytes instead of the true count.
        void claimFirstMessageSize(uint16_t size) { m_claimedFirstSize = size; }

        // Reads client messages until `count` bodies have arrived in all,
        // the client closes or the limit passes.
        bool waitReceived(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
        const std::vector<std::string>& received() const { return m_received; }
        // True when the client has closed its side; nothing more arrives.
        bool waitClosed(std::chrono::milliseconds limit = std::chrono::seconds(5));
        // What went wrong with a frame the client sent (a bad checksum or
        // sequence number, a bad length); empty while all was sound.
        const std::string& frameError() const { return m_frameError; }

        void close();

    private:
        std::optional<std::string> readBytes(size_t count, std::chrono::milliseconds limit);
        std::optional<std::string> readFrame(std::chrono::milliseconds limit);
        std::string frame(std::string body);
        void frameError(std::string what);

        const RsaParts& m_key;
        asio::ip::tcp::acceptor m_acceptor;
        asio::ip::tcp::socket m_socket;
        std::string m_worldName;
        std::vector<std::string> m_received;
        std::string m_frameError;
        std::optional<uint16_t> m_claimedFirstSize;
        bool m_closed{ false };

        // The session's framing.
        uint16_t m_version{ 0 };
        bool m_checksum{ false };
        bool m_sequenced{ false };
        bool m_sequencedAfterLogin{ false };
        bool m_encryptedAfterLogin{ false };
        bool m_encrypted{ false };
        bool m_firstSizeChecked{ false };
        bool m_firstSent{ false };
        uint32_t m_clientSequence{ 0 };
        uint32_t m_serverSequence{ 0 };
        std::array<uint32_t, 4> m_xteaKey{};
    };
}
