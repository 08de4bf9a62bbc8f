#include "protocol.h"

#include <random>
#include <string>

#include <fmt/format.h>

#include <framework/net/messageheader.h>
#include <framework/net/netgameinfo.h>
#include <framework/net/packetplayer.h>
#include <framework/net/packetrecorder.h>
#include <framework/net/protocolerror.h>
#include <framework/net/proxymanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/time.h>

namespace
{
    constexpr uint32_t CompressedFlag = 1u << 31;
    constexpr uint8_t LineFeed = 10;

    bool blockFraming() { return MessageHeader::usesBlockFraming(NetGameInfo::getClientVersion()); }
}

Protocol::Protocol() : m_inputMessage(std::make_shared<InputMessage>()) {}

Protocol::~Protocol()
{
    // Only the transport is ended here: no event can reach a dying object.
    m_disconnected = true;
    if (m_proxySessionId != 0)
        g_proxy.removeSession(m_proxySessionId);
    if (m_connection)
        m_connection->close();
}

void Protocol::connect(std::string_view host, uint16_t port)
{
    if (host == "proxy" || host == "0.0.0.0" || (host == "127.0.0.1" && g_proxy.isActive())) {
        m_disconnected = false;
        auto self = sharedFromThis<Protocol>();
        m_proxySessionId = g_proxy.addSession(
            port, [self](const RelayPacketPtr& packet) { self->onProxyPacket(packet); },
            [self](const boost::system::error_code& error) { self->onProxyDisconnect(error); });
        onConnect();
        return;
    }

    // A protocol that connects again raises its connect event again.
    m_disconnected = false;
    m_connection = std::make_shared<Connection>();
    const std::weak_ptr<Protocol> weakSelf = sharedFromThis<Protocol>();
    m_connection->setErrorCallback([weakSelf](const boost::system::error_code& error) {
        if (const auto self = weakSelf.lock())
            self->onError(error);
    });
    m_connection->connect(std::string(host), port, [weakSelf] {
        if (const auto self = weakSelf.lock(); self && !self->m_disconnected)
            self->onConnect();
    });
}

void Protocol::disconnect()
{
    m_disconnected = true;
    if (m_proxySessionId != 0) {
        g_proxy.removeSession(m_proxySessionId);
        // Forgotten, so that a later connect over a socket is not routed to the ended session.
        m_proxySessionId = 0;
    } else if (m_connection) {
        m_connection->close();
        m_connection.reset();
    }
}

bool Protocol::isConnected()
{
    if (m_proxySessionId != 0)
        return !m_disconnected;
    return m_connection && m_connection->isConnected();
}

bool Protocol::isConnecting()
{
    if (m_proxySessionId != 0)
        return false;
    return m_connection && m_connection->isConnecting();
}

void Protocol::send(const OutputMessagePtr& message, bool raw)
{
    if (!message)
        return;
    if (m_player) {
        m_player->onOutputPacket(message);
        return;
    }
    if (m_recorder)
        m_recorder->addOutputPacket(message, raw);

    if (!raw) {
        const bool blocks = blockFraming();
        if (blocks)
            message->writePaddingCount();
        if (m_xteaEncryptionEnabled)
            xteaEncrypt(*message);
        if (m_sequencedPackets)
            message->writeSequence(m_packetNumber++);
        else if (m_checksumEnabled)
            message->writeChecksum();
        if (blocks)
            message->writeBlockCount();
        else
            message->writeMessageSize();
    }

    onSend();

    if (m_proxySessionId != 0) {
        const uint8_t* data = message->getDataBuffer();
        g_proxy.send(m_proxySessionId, std::make_shared<RelayPacket>(data, data + message->getMessageSize()));
    } else if (m_connection) {
        m_connection->write(message->getDataBuffer(), message->getMessageSize());
    }
    message->reset();
}

uint16_t Protocol::receiveHeaderSize() const
{
    // A sequence word takes the same room as a checksum.
    const bool checkWord = m_checksumEnabled || m_sequencedPackets;
    if (blockFraming())
        return checkWord ? 7 : 3;
    return static_cast<uint16_t>(2 + (checkWord ? 4 : 0) + (m_xteaEncryptionEnabled ? 2 : 0));
}

void Protocol::recv()
{
    if (m_proxySessionId != 0)
        return;
    m_inputMessage->reset();
    m_inputMessage->setHeaderSize(receiveHeaderSize());
    if (m_connection) {
        m_connection->read(2, [self = sharedFromThis<Protocol>()](const uint8_t* bytes, uint16_t size) { self->internalRecvHeader(bytes, size); });
    }
}

void Protocol::internalRecvHeader(const uint8_t* bytes, uint16_t size)
{
    m_inputMessage->fillBuffer(bytes, size);
    int frameSize = m_inputMessage->getU16();
    if (blockFraming())
        frameSize = frameSize * 8 + 4;
    // A size in range must still fit behind the header in the buffer.
    if (frameSize == 0 || frameSize > 65535 || m_inputMessage->getReadPos() + frameSize > InputMessage::BufferSize) {
        g_logger.error("invalid packet size = {}", frameSize);
        failSession(ProtocolError::InvalidPacketSize);
        return;
    }
    if (m_connection) {
        m_connection->read(static_cast<uint16_t>(frameSize),
                           [self = sharedFromThis<Protocol>()](const uint8_t* data, uint16_t length) { self->internalRecvData(data, length); });
    }
}

void Protocol::internalRecvData(const uint8_t* bytes, uint16_t size)
{
    if (!isConnected()) {
        g_logger.traceError("received data while disconnected");
        return;
    }
    m_inputMessage->fillBuffer(bytes, size);

    bool compressed = false;
    if (m_sequencedPackets) {
        compressed = (m_inputMessage->getU32() & CompressedFlag) != 0;
    } else if (m_checksumEnabled && !m_inputMessage->readChecksum()) {
        std::string header;
        const uint16_t headerSize = receiveHeaderSize();
        for (uint16_t i = 0; i < headerSize; ++i)
            header += fmt::format("{:02X} ", *m_inputMessage->bufferAt(m_inputMessage->getHeaderPos() + i));
        g_logger.traceError("got a network message with invalid checksum, header: {}, size: {}", header, m_inputMessage->getMessageSize());
        failSession(ProtocolError::InvalidChecksum);
        return;
    }

    if (m_xteaEncryptionEnabled && !xteaDecrypt(*m_inputMessage)) {
        g_logger.traceError("failed to decrypt message");
        failSession(ProtocolError::DecryptionFailed);
        return;
    }
    if (compressed && !m_inflater.inflate(*m_inputMessage)) {
        failSession(ProtocolError::DecompressionFailed);
        return;
    }
    if (m_recorder)
        m_recorder->addInputPacket(m_inputMessage);
    onRecv(m_inputMessage);
}

void Protocol::failSession(ProtocolError::Code code)
{
    // No further read follows a dropped frame: a session left like that is ended, not left deaf.
    onError(ProtocolError::make(code));
}

void Protocol::generateXteaKey()
{
    std::random_device device;
    for (uint32_t& word : m_xteaKey)
        word = device();
}

void Protocol::xteaEncrypt(OutputMessage& message)
{
    if (!blockFraming()) {
        message.writeMessageSize();
        if (const int rest = message.getMessageSize() % 8; rest != 0)
            message.addPaddingBytes(8 - rest);
    }
    xtea::encrypt(message.getDataBuffer(), message.getMessageSize(), m_xteaKey);
}

bool Protocol::xteaDecrypt(InputMessage& message)
{
    const int length = message.getUnreadSize();
    if (length <= 0 || length % 8 != 0) {
        g_logger.traceError("invalid encrypted network message");
        return false;
    }
    xtea::decrypt(message.getReadBuffer(), static_cast<size_t>(length), m_xteaKey);

    if (blockFraming()) {
        const uint8_t padding = message.getU8();
        // The count and the padding it names must lie inside the decrypted run.
        if (padding > 7 || padding + 1 > length) {
            g_logger.traceError("invalid decrypted network message");
            return false;
        }
        message.setPaddingCount(padding);
        message.setMessageSize(static_cast<uint16_t>(message.getReadSize() + length - 1 - padding));
        return true;
    }

    const int innerLength = message.peekU16() + 2;
    if (innerLength > length) {
        g_logger.traceError("invalid decrypted network message");
        return false;
    }
    message.getU16();
    message.setMessageSize(static_cast<uint16_t>(message.getMessageSize() - (length - innerLength)));
    return true;
}

void Protocol::playRecord(const std::shared_ptr<PacketPlayer>& player)
{
    m_disconnected = false;
    m_player = player;
    // Weak: the protocol keeps the player, so the player's callbacks must not keep the protocol.
    const std::weak_ptr<Protocol> weakSelf = sharedFromThis<Protocol>();
    m_player->start(
        [weakSelf](const RelayPacketPtr& packet) {
            if (const auto self = weakSelf.lock())
                self->onPlayerPacket(packet);
        },
        [weakSelf](const boost::system::error_code& error) {
            if (const auto self = weakSelf.lock())
                self->onProxyDisconnect(error);
        });
    onConnect();
}

int64_t Protocol::getElapsedTicksSinceLastRead()
{
    if (!m_connection || !m_connection->isConnected())
        return -1;
    return (stdext::micros() - m_connection->getLastActivity()) / 1000;
}

void Protocol::onConnect()
{
    if (NetGameInfo::getClientVersion() >= MessageHeader::WorldNamePreambleVersion) {
        auto preamble = std::make_shared<OutputMessage>();
        preamble->addBytes(NetGameInfo::getWorldName());
        preamble->addU8(LineFeed);
        send(preamble, true);
        enabledSequencedPackets();
    }
    callLuaField("onConnect");
}

void Protocol::onRecv(const InputMessagePtr& message) { callLuaField("onRecv", message); }

void Protocol::onError(const boost::system::error_code& error)
{
    callLuaField("onError", error.message(), error.value());
    disconnect();
}

void Protocol::onProxyPacket(const RelayPacketPtr& packet)
{
    if (m_disconnected)
        return;
    asio::post(Connection::getIoContext(), [self = sharedFromThis<Protocol>(), packet] {
        try {
            if (self->m_disconnected || packet->size() < 2)
                return;
            self->m_inputMessage->reset();
            self->m_inputMessage->setHeaderSize(self->receiveHeaderSize());
            self->m_inputMessage->fillBuffer(packet->data(), 2);
            self->m_inputMessage->getU16();
            self->internalRecvData(packet->data() + 2, static_cast<uint16_t>(packet->size() - 2));
        } catch (const std::exception& e) {
            g_logger.error("relayed packet failed: {}", e.what());
            self->onError(boost::system::errc::make_error_code(boost::system::errc::bad_message));
        }
    });
}

void Protocol::onProxyDisconnect(const boost::system::error_code& error)
{
    if (m_disconnected)
        return;
    asio::post(Connection::getIoContext(), [self = sharedFromThis<Protocol>(), error] {
        if (self->m_disconnected)
            return;
        self->m_disconnected = true;
        self->onError(error);
    });
}

void Protocol::onPlayerPacket(const RelayPacketPtr& packet)
{
    if (m_disconnected)
        return;
    asio::post(Connection::getIoContext(), [self = sharedFromThis<Protocol>(), packet] {
        try {
            if (self->m_disconnected)
                return;
            auto& message = *self->m_inputMessage;
            message.reset();
            message.setHeaderSize(0);
            message.fillBuffer(packet->data(), static_cast<uint16_t>(packet->size()));
            message.setMessageSize(static_cast<uint16_t>(packet->size()));
            self->onRecv(self->m_inputMessage);
        } catch (const std::exception& e) {
            g_logger.error("replayed packet failed: {}", e.what());
            self->onError(boost::system::errc::make_error_code(boost::system::errc::bad_message));
        }
    });
}
