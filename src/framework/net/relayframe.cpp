#include "relayframe.h"

namespace
{
    void put32(RelayPacket& out, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

    RelayPacketPtr header(size_t bodyLength, uint32_t sessionId, uint32_t packetId, uint32_t third)
    {
        auto frame = std::make_shared<RelayPacket>();
        frame->reserve(RelayFrame::LengthSize + bodyLength);
        frame->push_back(static_cast<uint8_t>(bodyLength));
        frame->push_back(static_cast<uint8_t>(bodyLength >> 8));
        put32(*frame, sessionId);
        put32(*frame, packetId);
        put32(*frame, third);
        return frame;
    }
}

RelayPacketPtr RelayFrame::ping(uint32_t instanceId, uint32_t lastPing)
{
    auto frame = header(MinBody + 4, 0, 0, instanceId);
    put32(*frame, lastPing);
    return frame;
}

RelayPacketPtr RelayFrame::openSession(uint32_t sessionId, uint16_t port) { return header(MinBody, sessionId, 0, port); }

RelayPacketPtr RelayFrame::closeSession(uint32_t sessionId) { return header(MinBody, sessionId, ClosePacketId, 0); }

RelayPacketPtr RelayFrame::data(uint32_t sessionId, uint32_t packetId, uint32_t acknowledgement, const RelayPacket& packet)
{
    auto frame = header(MinBody + packet.size(), sessionId, packetId, acknowledgement);
    frame->insert(frame->end(), packet.begin(), packet.end());
    return frame;
}

std::optional<RelayFrame::Received> RelayFrame::parse(const uint8_t* body, size_t length)
{
    if (length < MinBody || length > MaxBody)
        return std::nullopt;
    Received frame{ Kind::Data, get32(body), get32(body + 4), get32(body + 8) };
    if (frame.sessionId == 0) {
        frame.kind = Kind::Ping;
        return frame;
    }
    if (frame.packetId == ClosePacketId) {
        frame.kind = Kind::SessionClosed;
        return frame;
    }
    // The game packet's own length must fit in what the frame carries.
    if (length < MinBody + 2)
        return std::nullopt;
    const size_t inner = body[MinBody] | (body[MinBody + 1] << 8);
    if (inner > length - MinBody - 2)
        return std::nullopt;
    frame.packet = body + MinBody;
    frame.packetSize = inner + 2;
    return frame;
}
