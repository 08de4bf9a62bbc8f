#include <cstddef>
#include <cstdint>

#include <framework/net/relayframe.h>

// Relay frame bodies from any bytes: an accepted data frame's game packet
// lies inside the body, and nothing is read past it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto frame = RelayFrame::parse(data, size);
    if (!frame)
        return 0;
    if (frame->kind == RelayFrame::Kind::Data) {
        if (frame->packet < data || frame->packet + frame->packetSize > data + size || frame->packetSize < 2)
            __builtin_trap();
        volatile uint8_t last = frame->packet[frame->packetSize - 1];
        (void)last;
    }
    return 0;
}
