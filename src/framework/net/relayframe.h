#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <framework/net/relaypacket.h>

// The frames of a relay connection: a 16-bit body length, then the session id,
// the packet id, a third word and a payload, all little-endian.
namespace RelayFrame
{
    inline constexpr size_t LengthSize = 2;
    inline constexpr size_t MinBody = 12;
    inline constexpr size_t MaxBody = 65535;
    inline constexpr uint32_t ClosePacketId = 0xFFFFFFFF;

    enum class Kind { Ping, SessionClosed, Data };

    struct Received
    {
        Kind kind;
        uint32_t sessionId;
        uint32_t packetId;
        uint32_t third;
        // Data: the game packet with its 16-bit length, inside the body.
        const uint8_t* packet = nullptr;
        size_t packetSize = 0;
    };

    RelayPacketPtr ping(uint32_t instanceId, uint32_t lastPing);
    RelayPacketPtr openSession(uint32_t sessionId, uint16_t port);
    RelayPacketPtr closeSession(uint32_t sessionId);
    RelayPacketPtr data(uint32_t sessionId, uint32_t packetId, uint32_t acknowledgement, const RelayPacket& packet);

    // A body of the given length, or nothing when it is shorter than its
    // header or a data frame's inner length does not fit in it.
    std::optional<Received> parse(const uint8_t* body, size_t length);
}
