#pragma once

#include <cstdint>

#include <zlib.h>

class InputMessage;

// Raw-deflate decompression of incoming bodies. The first compressed message
// decides the mode for good: a complete stream that yields data makes every
// message its own stream; anything else makes the messages one sync-flushed
// stream that keeps its dictionary.
class PacketInflater
{
public:
    enum class Mode : uint8_t { Undecided = 0, PerMessage = 1, Stream = 2 };

    PacketInflater();
    ~PacketInflater();
    PacketInflater(const PacketInflater&) = delete;
    PacketInflater& operator=(const PacketInflater&) = delete;

    // Replaces the unread part of the message with its decompressed bytes;
    // false after logging why.
    bool inflate(InputMessage& message);
    Mode getMode() const { return m_mode; }

private:
    bool inflateInto(InputMessage& message, int flush, size_t& produced, int& result);

    Mode m_mode{ Mode::Undecided };
    z_stream m_stream{};
    bool m_ready{ false };
};
