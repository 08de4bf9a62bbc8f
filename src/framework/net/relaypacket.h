#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A frame or game packet held with shared ownership, so that one packet can be
// queued on several connections without copying.
using RelayPacket = std::vector<uint8_t>;
using RelayPacketPtr = std::shared_ptr<RelayPacket>;
