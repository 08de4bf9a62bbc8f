#include "inputmessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <framework/core/crypt.h>
#include <framework/net/messageheader.h>
#include <framework/stdext/checksum.h>
#include <framework/stdext/exception.h>

namespace
{
    constexpr std::string_view EofReached = "InputMessage eof reached";
    constexpr std::string_view InputBufferFull = "InputMessage max buffer size reached";
    constexpr uint8_t SyncFlushTail[] = { 0x00, 0x00, 0xFF, 0xFF };
}

InputMessage::InputMessage() : m_headerReserve(MessageHeader::currentReserve()), m_headerPos(m_headerReserve), m_readPos(m_headerReserve) {}

void InputMessage::reset()
{
    m_messageSize = 0;
    m_headerReserve = MessageHeader::currentReserve();
    m_headerPos = m_headerReserve;
    m_readPos = m_headerReserve;
}

void InputMessage::setBuffer(const std::string& buffer)
{
    // The reserve the message will have after the reset, not the one it has.
    if (MessageHeader::currentReserve() + buffer.size() > BufferSize)
        throw stdext::exception(InputBufferFull);
    reset();
    fillBuffer(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<uint16_t>(buffer.size()));
}

std::string_view InputMessage::getBuffer() const
{
    return { reinterpret_cast<const char*>(m_buffer.data() + m_headerPos), m_messageSize };
}

void InputMessage::skipBytes(uint16_t bytes)
{
    if (m_readPos + bytes > BufferSize)
        throw stdext::exception(EofReached);
    m_readPos += bytes;
}

void InputMessage::setReadPos(uint16_t readPos)
{
    if (readPos < m_headerPos)
        throw stdext::exception(EofReached);
    m_readPos = readPos;
}

void InputMessage::checkRead(int bytes) const
{
    if (getReadSize() + bytes > m_messageSize || m_readPos + bytes > BufferSize)
        throw stdext::exception(EofReached);
}

template<typename T>
T InputMessage::readLittleEndian()
{
    checkRead(sizeof(T));
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(m_buffer[m_readPos + i]) << (8 * i);
    m_readPos += sizeof(T);
    return value;
}

uint8_t InputMessage::getU8() { return readLittleEndian<uint8_t>(); }
uint16_t InputMessage::getU16() { return readLittleEndian<uint16_t>(); }
uint32_t InputMessage::getU32() { return readLittleEndian<uint32_t>(); }
uint64_t InputMessage::getU64() { return readLittleEndian<uint64_t>(); }

std::string InputMessage::getString()
{
    const int start = m_readPos;
    const uint16_t length = getU16();
    try {
        checkRead(length);
    } catch (...) {
        m_readPos = start;
        throw;
    }
    std::string text(reinterpret_cast<const char*>(m_buffer.data() + m_readPos), length);
    m_readPos += length;
    return text;
}

double InputMessage::getDouble()
{
    checkRead(5);
    const uint8_t precision = getU8();
    const uint32_t value = getU32();
    const auto centred = static_cast<int32_t>(value - 2147483647u);
    return centred / std::pow(10.0, precision);
}

uint8_t InputMessage::peekU8()
{
    const uint8_t value = getU8();
    m_readPos -= 1;
    return value;
}

uint16_t InputMessage::peekU16()
{
    const uint16_t value = getU16();
    m_readPos -= 2;
    return value;
}

uint32_t InputMessage::peekU32()
{
    const uint32_t value = getU32();
    m_readPos -= 4;
    return value;
}

uint64_t InputMessage::peekU64()
{
    const uint64_t value = getU64();
    m_readPos -= 8;
    return value;
}

std::vector<uint8_t> InputMessage::peekBytes(int count) const
{
    const int length = std::min(std::max(getUnreadSize(), 0), std::max(count, 0));
    return { m_buffer.begin() + m_readPos, m_buffer.begin() + m_readPos + length };
}

bool InputMessage::decryptRsa(int size)
{
    if (size < 0)
        return false;
    checkRead(size);
    if (!g_crypt.rsaDecrypt(m_buffer.data() + m_readPos, static_cast<size_t>(size)))
        return false;
    return getU8() == 0;
}

void InputMessage::setHeaderSize(uint16_t size)
{
    // A header larger than the reserve would start before the buffer.
    const uint16_t header = std::min<uint16_t>(size, m_headerReserve);
    m_headerPos = static_cast<uint16_t>(m_headerReserve - header);
    m_readPos = m_headerPos;
}

void InputMessage::fillBuffer(const uint8_t* buffer, uint16_t size)
{
    // The size is 16-bit: a message of 65,536 bytes would read as empty.
    if (m_readPos + size > BufferSize || m_headerPos + m_messageSize + size > BufferSize || m_messageSize + size > UINT16_MAX)
        throw stdext::exception(InputBufferFull);
    if (size > 0)
        std::memmove(m_buffer.data() + m_readPos, buffer, size);
    m_messageSize += size;
}

bool InputMessage::readChecksum()
{
    const uint32_t received = getU32();
    const int unread = std::max(getUnreadSize(), 0);
    return received == stdext::adler32(m_buffer.data() + m_readPos, static_cast<size_t>(unread));
}

void InputMessage::setMessageSize(uint16_t size)
{
    if (m_headerPos + size > BufferSize)
        throw stdext::exception(InputBufferFull);
    m_messageSize = size;
}

void InputMessage::appendSyncFlushTail()
{
    const int end = m_headerPos + m_messageSize;
    if (m_messageSize >= 4 && std::memcmp(m_buffer.data() + end - 4, SyncFlushTail, 4) == 0)
        return;
    if (end + 4 > BufferSize || m_messageSize + 4 > UINT16_MAX)
        throw stdext::exception(InputBufferFull);
    std::memcpy(m_buffer.data() + end, SyncFlushTail, 4);
    m_messageSize += 4;
}
