#include "loopbackgameserver.h"

#include <fmt/format.h>

#include <client/game/session/game.h>
#include <framework/core/crypt.h>
#include <framework/net/connection.h>
#include <framework/net/xtea.h>
#include <framework/stdext/checksum.h>

#include "framework/net/nettestsupport.h"
#include "protocoltestsupport.h"

namespace protocoltest
{
    namespace
    {
        constexpr uint16_t BlockFramingVersion = 1405;
        constexpr uint16_t WorldNameLineVersion = 1200;
        constexpr size_t MaxWorldNameLine = 256;

        uint32_t wireNumber(const std::string& bytes, size_t at, int width)
        {
            uint32_t value = 0;
            for (int i = 0; i < width; ++i)
                value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
            return value;
        }

        std::string wireBytes(uint32_t value, int width)
        {
            std::string bytes;
            for (int i = 0; i < width; ++i)
                bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
            return bytes;
        }

        uint32_t adlerOf(const std::string& bytes) { return stdext::adler32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }

        uint8_t* writable(std::string& bytes) { return reinterpret_cast<uint8_t*>(bytes.data()); }
    }

    LoopbackGameServer::LoopbackGameServer(const RsaParts& key)
        : m_key(key), m_acceptor(Connection::getIoContext(), { asio::ip::make_address("127.0.0.1"), 0 }), m_socket(Connection::getIoContext())
    {
    }

    LoopbackGameServer::~LoopbackGameServer()
    {
        close();
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
        // Let the cancelled operations complete while their buffers exist.
        for (int i = 0; i < 5; ++i)
            Connection::poll();
    }

    uint16_t LoopbackGameServer::port() const { return m_acceptor.local_endpoint().port(); }

    bool LoopbackGameServer::accept()
    {
        auto accepted = std::make_shared<int>(0);
        m_acceptor.async_accept(m_socket, [accepted](const boost::system::error_code& error) { *accepted = error ? -1 : 1; });
        if (!nettest::pollUntil([&] { return *accepted != 0; }) || *accepted < 0)
            return false;

        m_version = g_game.getClientVersion();
        m_checksum = g_game.getFeature(Bsq::GameProtocolChecksum);
        m_firstSizeChecked = g_game.getFeature(Bsq::GameMessageSizeCheck) && m_version < BlockFramingVersion;
        m_encryptedAfterLogin = g_game.getFeature(Bsq::GameLoginEncryption);
        m_sequencedAfterLogin = g_game.getFeature(Bsq::GameSequencedPackets);
        m_sequenced = m_version >= WorldNameLineVersion;
        if (m_version < WorldNameLineVersion)
            return true;
        while (m_worldName.size() < MaxWorldNameLine) {
            const auto byte = readBytes(1, std::chrono::seconds(5));
            if (!byte)
                return false;
            if (*byte == "\n")
                return true;
            m_worldName += *byte;
        }
        return false;
    }

    void LoopbackGameServer::sendChallenge(uint32_t timestamp, uint8_t random)
    {
        std::string body = "\x1F" + wireBytes(timestamp, 4) + static_cast<char>(random);
        if (m_version >= BlockFramingVersion)
            body += '\0';
        play({ body });
    }

    std::optional<LoopbackGameServer::Login> LoopbackGameServer::readLogin()
    {
        const auto body = readFrame(std::chrono::seconds(5));
        Crypt crypt;
        crypt.rsaSetPublicKey(m_key.n, m_key.e);
        crypt.rsaSetPrivateKey(m_key.p, m_key.q, m_key.d);
        const auto blockSize = static_cast<size_t>(crypt.rsaGetSize());
        if (!body || body->size() < blockSize || (*body)[0] != 10)
            return std::nullopt;
        Login login{ body->substr(0, body->size() - blockSize), body->substr(body->size() - blockSize), {} };
        if (m_encryptedAfterLogin) {
            if (!crypt.rsaDecrypt(writable(login.block), login.block.size()) || login.block[0] != 0)
                return std::nullopt;
            for (size_t i = 0; i < login.xteaKey.size(); ++i)
                login.xteaKey[i] = wireNumber(login.block, 1 + 4 * i, 4);
            m_xteaKey = login.xteaKey;
            m_encrypted = true;
        }
        if (m_sequencedAfterLogin)
            m_sequenced = true;
        return login;
    }

    void LoopbackGameServer::play(const std::vector<std::string>& bodies)
    {
        for (const auto& body : bodies) {
            const std::string bytes = frame(body);
            boost::system::error_code error;
            asio::write(m_socket, asio::buffer(bytes), error);
        }
    }

    std::string LoopbackGameServer::frame(std::string body)
    {
        if (!m_firstSent && m_firstSizeChecked)
            body = wireBytes(m_claimedFirstSize.value_or(static_cast<uint16_t>(body.size())), 2) + body;
        m_firstSent = true;

        const bool blocks = m_version >= BlockFramingVersion;
        std::string payload;
        if (blocks) {
            const auto padding = static_cast<char>(7 - body.size() % 8);
            payload = padding + body + std::string(static_cast<size_t>(padding), '\0');
        } else if (m_encrypted) {
            payload = wireBytes(static_cast<uint32_t>(body.size()), 2) + body;
            payload.append((8 - payload.size() % 8) % 8, '\0');
        } else {
            payload = body;
        }
        if (m_encrypted)
            xtea::encrypt(writable(payload), payload.size(), m_xteaKey);

        std::string check;
        if (m_sequenced)
            check = wireBytes(m_serverSequence++, 4);
        else if (m_checksum)
            check = wireBytes(adlerOf(payload), 4);
        const auto size = blocks ? payload.size() / 8 : check.size() + payload.size();
        return wireBytes(static_cast<uint32_t>(size), 2) + check + payload;
    }

    bool LoopbackGameServer::waitReceived(size_t count, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_received.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            auto body = readFrame(left);
            if (!body)
                return false;
            m_received.push_back(std::move(*body));
        }
        return true;
    }

    bool LoopbackGameServer::waitClosed(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!m_closed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (auto body = readFrame(left))
                m_received.push_back(std::move(*body));
        }
        return true;
    }

    std::optional<std::string> LoopbackGameServer::readFrame(std::chrono::milliseconds limit)
    {
        const bool blocks = m_version >= BlockFramingVersion;
        const auto header = readBytes(2, limit);
        if (!header)
            return std::nullopt;
        const uint32_t count = wireNumber(*header, 0, 2);
        auto frame = readBytes(blocks ? count * 8 + 4 : count, limit);
        if (!frame)
            return std::nullopt;

        std::string payload = *frame;
        if (m_checksum || m_sequenced) {
            if (payload.size() < 4) {
                frameError("a frame shorter than its check word");
                return std::nullopt;
            }
            const uint32_t word = wireNumber(payload, 0, 4);
            payload.erase(0, 4);
            if (m_sequenced && word != m_clientSequence)
                frameError(fmt::format("sequence number {} where {} was due", word, m_clientSequence));
            else if (!m_sequenced && word != adlerOf(payload))
                frameError("a bad checksum");
            ++m_clientSequence;
        }
        if (m_encrypted) {
            if (payload.empty() || payload.size() % 8 != 0) {
                frameError("an encrypted payload of whole blocks");
                return std::nullopt;
            }
            xtea::decrypt(writable(payload), payload.size(), m_xteaKey);
        }
        if (blocks) {
            const auto padding = payload.empty() ? 0u : static_cast<uint8_t>(payload[0]);
            if (payload.empty() || padding > 7 || padding + 1u > payload.size()) {
                frameError("a bad padding count");
                return std::nullopt;
            }
            return payload.substr(1, payload.size() - 1 - padding);
        }
        if (m_encrypted) {
            const uint32_t length = wireNumber(payload, 0, 2);
            if (length + 2 > payload.size()) {
                frameError("an inner length past the payload");
                return std::nullopt;
            }
            return payload.substr(2, length);
        }
        return payload;
    }

    std::optional<std::string> LoopbackGameServer::readBytes(size_t count, std::chrono::milliseconds limit)
    {
        if (m_closed || !m_socket.is_open())
            return std::nullopt;
        auto bytes = std::make_shared<std::string>(count, '\0');
        auto state = std::make_shared<int>(0); // 0 waiting, 1 read, -1 failed
        asio::async_read(m_socket, asio::buffer(bytes->data(), count), [bytes, state](const boost::system::error_code& error, size_t) { *state = error ? -1 : 1; });
        if (!nettest::pollUntil([&] { return *state != 0; }, limit)) {
            boost::system::error_code ignored;
            m_socket.cancel(ignored);
            nettest::pollUntil([&] { return *state != 0; });
            return std::nullopt;
        }
        if (*state < 0) {
            m_closed = true;
            return std::nullopt;
        }
        return *bytes;
    }

    void LoopbackGameServer::frameError(std::string what)
    {
        if (m_frameError.empty())
            m_frameError = std::move(what);
    }

    void LoopbackGameServer::close()
    {
        boost::system::error_code ignored;
        m_socket.close(ignored);
    }
}
