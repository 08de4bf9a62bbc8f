#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include <framework/net/packetplayer.h>

// Any recording text: the reader keeps what it could parse, never more bytes
// per record than a message holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::deque<PacketPlayer::Record> incoming, outgoing;
    PacketPlayer::parse(std::string_view(reinterpret_cast<const char*>(data), size), incoming, outgoing, "fuzz");
    for (const auto* queue : { &incoming, &outgoing }) {
        for (const auto& record : *queue) {
            if (!record.packet || record.packet->size() > 65535)
                __builtin_trap();
        }
    }
    return 0;
}
