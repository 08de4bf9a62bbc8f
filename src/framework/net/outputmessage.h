#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <framework/luaengine/luaobject.h>

// The buffer an outgoing message is built in. The body starts after a reserve
// in which the protocol prepends the frame headers in place. Every write is
// checked first and fails with a stdext::exception that changes nothing.
class OutputMessage : public LuaObject
{
public:
    static constexpr int BufferSize = 65536;
    static constexpr int MaxStringLength = 65536;

    OutputMessage();

    void reset();
    void setBuffer(const std::string& buffer);
    std::string_view getBuffer() const;

    void addU8(uint8_t value);
    void addU16(uint16_t value);
    void addU32(uint32_t value);
    void addU64(uint64_t value);
    void addString(std::string_view text);
    void addBytes(std::string_view bytes);
    void addPaddingBytes(int count, uint8_t byte = 0);

    void encryptRsa();

    uint16_t getMessageSize() const { return m_messageSize; }
    // Both bounded by the buffer: the message never reaches past its end.
    void setMessageSize(uint16_t size);
    // 65,536 for a message that ends at the buffer's end.
    int getWritePos() const { return m_writePos; }
    void setWritePos(uint16_t writePos);

    // Header writers of the protocol, each in front of what is there.
    void writeChecksum();
    void writeSequence(uint32_t sequence);
    void writeMessageSize();
    void writePaddingCount();
    void writeBlockCount();

    uint8_t getHeaderReserve() const { return m_headerReserve; }
    uint16_t getHeaderPos() const { return m_headerPos; }
    uint8_t* getDataBuffer() { return m_buffer.data() + m_headerPos; }
    const uint8_t* getDataBuffer() const { return m_buffer.data() + m_headerPos; }
    uint8_t* bufferAt(int position) { return m_buffer.data() + position; }

private:
    void checkWrite(int bytes) const;
    void checkHeader(int bytes) const;
    void writeRaw(const uint8_t* bytes, int count);
    template<typename T>
    void writeLittleEndian(T value);
    template<typename T>
    void prependLittleEndian(T value);

    uint8_t m_headerReserve;
    uint16_t m_headerPos;
    // Wider than a position so that a message ending at the buffer's end is not at 0.
    int m_writePos;
    uint16_t m_messageSize{ 0 };
    std::array<uint8_t, BufferSize> m_buffer;
};

using OutputMessagePtr = std::shared_ptr<OutputMessage>;
