#include <cstddef>
#include <cstdint>
#include <exception>

#include <framework/net/connection.h>
#include <framework/net/netgameinfo.h>
#include <framework/net/protocol.h>

// The receive path of a protocol (size header, frame size, checksum or
// sequence word, XTEA, inflate) fed with arbitrary bytes. The first byte picks
// the flags and the framing; the rest is what the peer sent.
namespace
{
    class FuzzProtocol : public Protocol
    {
    protected:
        void onConnect() override {}
        // A dropped frame ends the session; there is no script to tell here.
        void onError(const boost::system::error_code&) override { disconnect(); }
        void onRecv(const InputMessagePtr& message) override
        {
            // Whatever was accepted must lie inside the buffer.
            if (message->getHeaderPos() + message->getMessageSize() > InputMessage::BufferSize)
                __builtin_trap();
            (void)message->peekBytes(message->getUnreadSize());
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    NetGameInfo::set((flags & 8) ? 1405 : 1404);
    auto protocol = std::make_shared<FuzzProtocol>();
    if (flags & 1) {
        protocol->enableXteaEncryption();
        protocol->setXteaKey(1, 2, 3, 4);
    }
    if (flags & 2)
        protocol->enableChecksum();
    if (flags & 4)
        protocol->enabledSequencedPackets();

    // A connection that counts as connected without a socket; the reads the
    // protocol would start are left out by handing it the connection only
    // for the data step.
    auto connection = std::make_shared<Connection>();
    connection->setAccepted(true);
    const uint8_t* bytes = data + 1;
    size_t left = size - 1;
    // Several frames in a row exercise the stream inflater's state.
    while (left >= 2) {
        protocol->setConnection(nullptr);
        protocol->recv();
        try {
            protocol->internalRecvHeader(bytes, 2);
            bytes += 2;
            left -= 2;
            const size_t frame = std::min<size_t>(left, 65535);
            protocol->setConnection(connection);
            protocol->internalRecvData(bytes, static_cast<uint16_t>(frame));
            bytes += frame;
            left -= frame;
        } catch (const std::exception&) {
            // The connection turns these into an error event.
            break;
        }
    }
    protocol->setConnection(nullptr);
    return 0;
}
