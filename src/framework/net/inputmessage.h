#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <framework/luaengine/luaobject.h>

// The buffer one incoming frame is read into; the protocol checks, decrypts
// and decompresses it in place, then the parse functions read its fields.
// Every read is checked first and fails with a stdext::exception that leaves
// the message as it was.
class InputMessage : public LuaObject
{
public:
    static constexpr int BufferSize = 65536;

    InputMessage();

    void reset();
    void setBuffer(const std::string& buffer);
    std::string_view getBuffer() const;

    // Advances the read position past the message if asked, but never past the buffer.
    void skipBytes(uint16_t bytes);
    void setReadPos(uint16_t readPos);

    uint8_t getU8();
    uint16_t getU16();
    uint32_t getU32();
    uint64_t getU64();
    int64_t getI64() { return static_cast<int64_t>(getU64()); }
    std::string getString();
    double getDouble();

    uint8_t peekU8();
    uint16_t peekU16();
    uint32_t peekU32();
    uint64_t peekU64();
    std::vector<uint8_t> peekBytes(int count) const;

    bool decryptRsa(int size);

    int getReadSize() const { return m_readPos - m_headerPos; }
    int getUnreadSize() const { return m_messageSize - getReadSize(); }
    uint16_t getMessageSize() const { return m_messageSize; }
    bool eof() const { return getReadSize() >= m_messageSize; }

    // The protocol's side.
    void setHeaderSize(uint16_t size);
    void fillBuffer(const uint8_t* buffer, uint16_t size);
    bool readChecksum();
    // Bounded by the buffer: the message may not reach past its end.
    void setMessageSize(uint16_t size);
    void appendSyncFlushTail();

    uint8_t getHeaderReserve() const { return m_headerReserve; }
    uint16_t getHeaderPos() const { return m_headerPos; }
    // Reaches 65,536 once the buffer's last byte was read.
    int getReadPos() const { return m_readPos; }
    uint8_t getPaddingCount() const { return m_paddingCount; }
    void setPaddingCount(uint8_t count) { m_paddingCount = count; }
    uint8_t* getReadBuffer() { return m_buffer.data() + m_readPos; }
    const uint8_t* getDataBuffer() const { return m_buffer.data() + m_headerPos; }
    const uint8_t* bufferAt(int position) const { return m_buffer.data() + position; }

private:
    void checkRead(int bytes) const;
    template<typename T>
    T readLittleEndian();

    uint8_t m_headerReserve;
    uint16_t m_headerPos;
    // Wider than a position so that a read of the last byte ends at the end, not at 0.
    int m_readPos;
    uint16_t m_messageSize{ 0 };
    uint8_t m_paddingCount{ 0 };
    std::array<uint8_t, BufferSize> m_buffer{};
};

using InputMessagePtr = std::shared_ptr<InputMessage>;
