#pragma once

#include <cstdint>

#include <framework/net/netgameinfo.h>

// Frame layouts by client version: from this version on, a block count and a
// padding count replace the size and the inner length.
namespace MessageHeader
{
    inline constexpr uint16_t BlockFramingVersion = 1405;
    inline constexpr uint16_t WorldNamePreambleVersion = 1200;

    inline bool usesBlockFraming(uint16_t version) { return version >= BlockFramingVersion; }
    // Room for the headers in front of a body.
    inline uint8_t reserveFor(uint16_t version) { return usesBlockFraming(version) ? 7 : 8; }
    inline uint8_t currentReserve() { return reserveFor(NetGameInfo::getClientVersion()); }
}
