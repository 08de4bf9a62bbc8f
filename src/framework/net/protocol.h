#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <framework/luaengine/luaobject.h>
#include <framework/net/asio.h>
#include <framework/net/connection.h>
#include <framework/net/inputmessage.h>
#include <framework/net/outputmessage.h>
#include <framework/net/packetinflater.h>
#include <framework/net/protocolerror.h>
#include <framework/net/relaypacket.h>
#include <framework/net/xtea.h>

class PacketPlayer;
class PacketRecorder;

// The base of every framed message exchange with a game server. Its transport
// is a TCP connection, a relayed session of the proxy manager, or a packet
// player replaying a recording. It frames what it sends (padding count, XTEA,
// sequence number or checksum, size) and checks, decrypts and decompresses
// what it receives, then raises onConnect, onRecv and onError, whose base
// versions raise the Lua fields of the same names.
class Protocol : public LuaObject
{
public:
    Protocol();
    ~Protocol() override;

    void connect(std::string_view host, uint16_t port);
    void disconnect();

    bool isConnected();
    bool isConnecting();
    ConnectionPtr getConnection() { return m_connection; }
    void setConnection(const ConnectionPtr& connection) { m_connection = connection; }

    virtual void send(const OutputMessagePtr& message, bool raw = false);
    virtual void recv();

    void setXteaKey(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { m_xteaKey = { a, b, c, d }; }
    std::vector<uint32_t> getXteaKey() { return { m_xteaKey.begin(), m_xteaKey.end() }; }
    void generateXteaKey();
    void enableXteaEncryption() { m_xteaEncryptionEnabled = true; }
    void enabledSequencedPackets() { m_sequencedPackets = true; }
    void enableChecksum() { m_checksumEnabled = true; }

    void playRecord(const std::shared_ptr<PacketPlayer>& player);
    // A replay: recorded messages come in and nothing that is sent goes out.
    bool isPlayingRecord() const { return m_player != nullptr; }
    void setRecorder(const std::shared_ptr<PacketRecorder>& recorder) { m_recorder = recorder; }

    int64_t getElapsedTicksSinceLastRead();
    const InputMessagePtr& getInputMessage() const { return m_inputMessage; }
    PacketInflater::Mode getCompressionMode() const { return m_inflater.getMode(); }

    // The receive path's steps, public for the transports that feed it.
    void internalRecvHeader(const uint8_t* bytes, uint16_t size);
    void internalRecvData(const uint8_t* bytes, uint16_t size);
    void xteaEncrypt(OutputMessage& message);
    bool xteaDecrypt(InputMessage& message);

protected:
    virtual void onConnect();
    virtual void onRecv(const InputMessagePtr& message);
    virtual void onError(const boost::system::error_code& error);
    virtual void onSend() {}

private:
    // The header bytes in front of a received body for the current flags.
    uint16_t receiveHeaderSize() const;
    void failSession(ProtocolError::Code code);
    void onProxyPacket(const RelayPacketPtr& packet);
    void onProxyDisconnect(const boost::system::error_code& error);
    void onPlayerPacket(const RelayPacketPtr& packet);

    // Read by the relay callbacks on the proxy thread.
    std::atomic<bool> m_disconnected{ false };
    uint32_t m_proxySessionId{ 0 };
    xtea::Key m_xteaKey{};
    uint32_t m_packetNumber{ 0 };
    std::shared_ptr<PacketPlayer> m_player;
    std::shared_ptr<PacketRecorder> m_recorder;
    bool m_checksumEnabled{ false };
    bool m_sequencedPackets{ false };
    bool m_xteaEncryptionEnabled{ false };
    ConnectionPtr m_connection;
    InputMessagePtr m_inputMessage;
    PacketInflater m_inflater;
};

using ProtocolPtr = std::shared_ptr<Protocol>;
