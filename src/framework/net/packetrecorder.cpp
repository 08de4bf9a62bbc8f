#include "packetrecorder.h"

#include <filesystem>

#include <framework/core/clock.h>
#include <framework/net/recordingpath.h>
#include <framework/stdext/logger.h>

PacketRecorder::PacketRecorder(std::string_view file) : m_start(g_clock.millis())
{
    const auto path = RecordingPath::resolve(file);
    if (!path) {
        g_logger.error("refusing the recording name '{}': it must be a plain file name", file);
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(RecordingPath::directory(), ignored);
    m_stream.open(*path, std::ios::out | std::ios::trunc);
    if (!m_stream.is_open())
        g_logger.error("unable to open the recording '{}'", *path);
}

PacketRecorder::~PacketRecorder() = default;

void PacketRecorder::writeLine(char direction, const uint8_t* bytes, size_t size)
{
    if (!m_stream.is_open())
        return;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string line;
    line.reserve(32 + size * 2);
    line += direction;
    line += ' ';
    line += std::to_string(g_clock.millis() - m_start);
    line += ' ';
    if (size == 0)
        line += '-';
    for (size_t i = 0; i < size; ++i) {
        line += Digits[bytes[i] >> 4];
        line += Digits[bytes[i] & 0x0F];
    }
    line += '\n';
    m_stream.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void PacketRecorder::addInputPacket(const InputMessagePtr& message)
{
    if (!message)
        return;
    // The body: from the end of the header reserve to the end of the message.
    const int start = message->getHeaderReserve();
    const int size = message->getMessageSize() - (message->getHeaderReserve() - message->getHeaderPos());
    writeLine('<', message->bufferAt(start), static_cast<size_t>(size > 0 ? size : 0));
}

void PacketRecorder::addOutputPacket(const OutputMessagePtr& message, bool raw)
{
    if (!message)
        return;
    if (!raw && m_firstOutput) {
        m_firstOutput = false;
        return;
    }
    writeLine('>', message->getDataBuffer(), message->getMessageSize());
}
