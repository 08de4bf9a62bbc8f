#include "packetinflater.h"

#include <array>
#include <memory>

#include <framework/net/inputmessage.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr size_t OutputSize = 65536;

    // One output buffer per thread: every protocol of the logic thread shares it.
    // Made on first use: held inline, it would be part of every thread's
    // start-up block, the driver's and the audio library's threads included.
    std::array<uint8_t, OutputSize>& outputBuffer()
    {
        thread_local std::unique_ptr<std::array<uint8_t, OutputSize>> buffer;
        if (!buffer)
            buffer = std::make_unique<std::array<uint8_t, OutputSize>>();
        return *buffer;
    }
}

PacketInflater::PacketInflater() { m_ready = inflateInit2(&m_stream, -15) == Z_OK; }

PacketInflater::~PacketInflater()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

bool PacketInflater::inflateInto(InputMessage& message, int flush, size_t& produced, int& result)
{
    auto& output = outputBuffer();
    const int unread = message.getUnreadSize();
    m_stream.next_in = message.getReadBuffer();
    m_stream.avail_in = static_cast<uInt>(unread > 0 ? unread : 0);
    m_stream.next_out = output.data();
    m_stream.avail_out = static_cast<uInt>(output.size());
    result = ::inflate(&m_stream, flush);
    produced = output.size() - m_stream.avail_out;
    // A full buffer may hold back input or output: the message would be cut.
    return m_stream.avail_out != 0;
}

bool PacketInflater::inflate(InputMessage& message)
{
    if (!m_ready) {
        g_logger.traceError("failed to decompress message - {}", "inflater not initialised");
        return false;
    }
    size_t produced = 0;
    int result = Z_OK;
    const auto failure = [this] {
        g_logger.traceError("failed to decompress message - {}", m_stream.msg ? m_stream.msg : "");
        return false;
    };

    bool decided = false;
    if (m_mode != Mode::Stream) {
        const bool whole = inflateInto(message, Z_FINISH, produced, result);
        if (whole && result == Z_STREAM_END && produced > 0) {
            m_mode = Mode::PerMessage;
            inflateReset(&m_stream);
            decided = true;
        } else if (m_mode == Mode::PerMessage) {
            return failure();
        } else {
            inflateReset(&m_stream);
            m_mode = Mode::Stream;
        }
    }
    if (!decided) {
        message.appendSyncFlushTail();
        const bool whole = inflateInto(message, Z_SYNC_FLUSH, produced, result);
        if (result != Z_OK && result != Z_STREAM_END)
            return failure();
        if (!whole) {
            g_logger.traceError("failed to decompress message - {}", "output larger than the message buffer");
            return false;
        }
    }
    if (produced == 0) {
        g_logger.traceError("invalid decompressed message size: {}", produced);
        return false;
    }
    if (message.getReadPos() + produced > InputMessage::BufferSize || produced > UINT16_MAX) {
        g_logger.traceError("InputMessage max buffer size reached");
        return false;
    }
    message.setMessageSize(static_cast<uint16_t>(message.getReadSize()));
    message.fillBuffer(outputBuffer().data(), static_cast<uint16_t>(produced));
    return true;
}
