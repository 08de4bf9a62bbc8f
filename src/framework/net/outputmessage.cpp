#include "outputmessage.h"

#include <cstring>

#include <framework/core/crypt.h>
#include <framework/net/messageheader.h>
#include <framework/stdext/checksum.h>
#include <framework/stdext/exception.h>

namespace
{
    constexpr std::string_view OutputBufferFull = "OutputMessage max buffer size reached";
}

OutputMessage::OutputMessage() : m_headerReserve(MessageHeader::currentReserve()), m_headerPos(m_headerReserve), m_writePos(m_headerReserve) {}

void OutputMessage::reset()
{
    m_headerReserve = MessageHeader::currentReserve();
    m_headerPos = m_headerReserve;
    m_writePos = m_headerReserve;
    m_messageSize = 0;
}

void OutputMessage::setBuffer(const std::string& buffer)
{
    // The reserve the message will have after the reset, not the one it has.
    if (MessageHeader::currentReserve() + buffer.size() > BufferSize)
        throw stdext::exception(OutputBufferFull);
    reset();
    writeRaw(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<int>(buffer.size()));
}

std::string_view OutputMessage::getBuffer() const
{
    return { reinterpret_cast<const char*>(m_buffer.data() + m_headerPos), m_messageSize };
}

void OutputMessage::checkWrite(int bytes) const
{
    // The second test holds after a script moved the write position below the header.
    if (m_writePos + bytes > BufferSize || m_headerPos + m_messageSize + bytes > BufferSize || m_messageSize + bytes > UINT16_MAX)
        throw stdext::exception(OutputBufferFull);
}

void OutputMessage::checkHeader(int bytes) const
{
    if (m_headerPos < bytes)
        throw stdext::exception(OutputBufferFull);
}

void OutputMessage::writeRaw(const uint8_t* bytes, int count)
{
    checkWrite(count);
    if (count > 0)
        std::memcpy(m_buffer.data() + m_writePos, bytes, static_cast<size_t>(count));
    m_writePos += count;
    m_messageSize += count;
}

template<typename T>
void OutputMessage::writeLittleEndian(T value)
{
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    writeRaw(bytes, sizeof(T));
}

template<typename T>
void OutputMessage::prependLittleEndian(T value)
{
    checkHeader(sizeof(T));
    if (m_messageSize + sizeof(T) > UINT16_MAX)
        throw stdext::exception(OutputBufferFull);
    m_headerPos -= sizeof(T);
    for (size_t i = 0; i < sizeof(T); ++i)
        m_buffer[m_headerPos + i] = static_cast<uint8_t>(value >> (8 * i));
    m_messageSize += sizeof(T);
}

void OutputMessage::addU8(uint8_t value) { writeLittleEndian(value); }
void OutputMessage::addU16(uint16_t value) { writeLittleEndian(value); }
void OutputMessage::addU32(uint32_t value) { writeLittleEndian(value); }
void OutputMessage::addU64(uint64_t value) { writeLittleEndian(value); }

void OutputMessage::addString(std::string_view text)
{
    if (text.size() > MaxStringLength)
        throw stdext::exception("string length > {}", MaxStringLength);
    checkWrite(static_cast<int>(text.size()) + 2);
    addU16(static_cast<uint16_t>(text.size()));
    writeRaw(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

void OutputMessage::addBytes(std::string_view bytes)
{
    if (bytes.size() > BufferSize)
        throw stdext::exception(OutputBufferFull);
    writeRaw(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void OutputMessage::addPaddingBytes(int count, uint8_t byte)
{
    if (count <= 0)
        return;
    checkWrite(count);
    std::memset(m_buffer.data() + m_writePos, byte, static_cast<size_t>(count));
    m_writePos += count;
    m_messageSize += count;
}

void OutputMessage::encryptRsa()
{
    const int size = g_crypt.rsaGetSize();
    if (size <= 0 || m_messageSize < size || m_writePos < size)
        throw stdext::exception("insufficient bytes in buffer to encrypt");
    if (!g_crypt.rsaEncrypt(m_buffer.data() + m_writePos - size, static_cast<size_t>(size)))
        throw stdext::exception("rsa encryption failed");
}

void OutputMessage::setMessageSize(uint16_t size)
{
    if (m_headerPos + size > BufferSize)
        throw stdext::exception(OutputBufferFull);
    m_messageSize = size;
}

void OutputMessage::setWritePos(uint16_t writePos)
{
    // A script's position stays inside the buffer; every write checks what follows it.
    m_writePos = writePos;
}

void OutputMessage::writeChecksum()
{
    const uint32_t checksum = stdext::adler32(m_buffer.data() + m_headerPos, m_messageSize);
    prependLittleEndian(checksum);
}

void OutputMessage::writeSequence(uint32_t sequence) { prependLittleEndian(sequence); }

void OutputMessage::writeMessageSize() { prependLittleEndian(m_messageSize); }

void OutputMessage::writePaddingCount()
{
    const uint8_t padding = static_cast<uint8_t>(7 - (m_messageSize % 8));
    checkHeader(1);
    addPaddingBytes(padding, 0);
    prependLittleEndian(padding);
}

void OutputMessage::writeBlockCount()
{
    const auto blocks = static_cast<uint16_t>((m_messageSize - 4) / 8);
    prependLittleEndian(blocks);
}
