#include <gtest/gtest.h>

#include <string>

#include <framework/net/inputmessage.h>
#include <framework/net/outputmessage.h>
#include <framework/stdext/exception.h>

#include "nettestsupport.h"

namespace
{
    std::string hex(std::string_view bytes)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        std::string out;
        for (const unsigned char c : bytes) {
            out += Digits[c >> 4];
            out += Digits[c & 15];
        }
        return out;
    }

    template<typename F>
    std::string failure(F&& f)
    {
        try {
            f();
        } catch (const stdext::exception& e) {
            return e.what();
        }
        return "no failure";
    }
}

TEST(NetMessages, HeaderReserveFollowsTheClientVersionAtConstructionAndReset)
{
    nettest::ClientVersion older(1404);
    InputMessage input;
    OutputMessage output;
    EXPECT_EQ(input.getHeaderReserve(), 8);
    EXPECT_EQ(output.getWritePos(), 8);
    NetGameInfo::set(1405);
    EXPECT_EQ(InputMessage().getHeaderReserve(), 7);
    input.reset();
    output.reset();
    EXPECT_EQ(input.getHeaderReserve(), 7);
    EXPECT_EQ(output.getWritePos(), 7);
}

TEST(NetMessages, WritersLayOutLittleEndianBytes)
{
    OutputMessage message;
    message.addU8(0x01);
    message.addU16(0x0302);
    message.addU32(0x07060504);
    message.addU64(0x0f0e0d0c0b0a0908ull);
    message.addString("ab");
    message.addBytes(std::string_view("\0z", 2));
    message.addPaddingBytes(2, 0xee);
    message.addPaddingBytes(0, 0xaa);
    message.addPaddingBytes(-3, 0xaa);
    EXPECT_EQ(hex(message.getBuffer()), "0102030405060708090a0b0c0d0e0f0200616200" "7aeeee");
    EXPECT_EQ(message.getMessageSize(), 23);
    EXPECT_EQ(message.getWritePos(), 8 + 23);
}

TEST(NetMessages, ReadersCheckBeforeTheyMove)
{
    InputMessage message;
    message.setBuffer(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    EXPECT_EQ(message.getUnreadSize(), 9);
    EXPECT_EQ(hex(message.getBuffer()), "010203040506070809");
    EXPECT_EQ(message.peekU32(), 0x04030201u);
    EXPECT_EQ(message.getU32(), 0x04030201u);
    EXPECT_EQ(message.getU32(), 0x08070605u);
    EXPECT_EQ(failure([&] { message.getU16(); }), "InputMessage eof reached");
    EXPECT_EQ(message.getReadSize(), 8);
    EXPECT_EQ(message.getU8(), 9);
    EXPECT_TRUE(message.eof());

    message.setBuffer(std::string("\x05\x00" "abc", 5));
    EXPECT_EQ(failure([&] { message.getString(); }), "InputMessage eof reached");
    EXPECT_EQ(message.getReadSize(), 0) << "a failed string read leaves the position";

    // Past the message is allowed, past the buffer is not.
    message.skipBytes(100);
    EXPECT_TRUE(message.eof());
    EXPECT_EQ(failure([&] { message.getU8(); }), "InputMessage eof reached");
    EXPECT_EQ(failure([&] { message.skipBytes(65535); }), "InputMessage eof reached");
}

TEST(NetMessages, DoublesAreCentredOnTheSignedMaximum)
{
    struct Case { uint8_t precision; uint32_t value; double expected; };
    for (const Case& c : { Case{ 0, 2147483647u, 0.0 }, Case{ 2, 2147483747u, 1.0 }, Case{ 3, 2147482647u, -1.0 } }) {
        OutputMessage out;
        out.addU8(c.precision);
        out.addU32(c.value);
        InputMessage in;
        in.setBuffer(std::string(out.getBuffer()));
        EXPECT_DOUBLE_EQ(in.getDouble(), c.expected);
    }
}

TEST(NetMessages, WritesStayInsideTheBuffer)
{
    OutputMessage message;
    EXPECT_EQ(failure([&] { message.addString(std::string(65537, 'x')); }), "string length > 65536");
    EXPECT_EQ(failure([&] { message.addString(std::string(65530, 'x')); }), "OutputMessage max buffer size reached");
    EXPECT_EQ(message.getMessageSize(), 0);

    // Script-reachable setters cannot make the message reach past the buffer.
    EXPECT_EQ(failure([&] { message.setMessageSize(65535); }), "OutputMessage max buffer size reached");
    message.setWritePos(0);
    message.addPaddingBytes(65000);
    EXPECT_EQ(failure([&] { message.addPaddingBytes(600); }), "OutputMessage max buffer size reached");
    EXPECT_LE(message.getHeaderPos() + message.getMessageSize(), OutputMessage::BufferSize);

    InputMessage input;
    EXPECT_EQ(failure([&] { input.setMessageSize(65535); }), "InputMessage max buffer size reached");
    EXPECT_EQ(failure([&] { input.setBuffer(std::string(65530, 'x')); }), "InputMessage max buffer size reached");
}

TEST(NetMessages, HeaderWritersPrependInPlace)
{
    OutputMessage nine;
    nine.addBytes("123456789");
    nine.writePaddingCount();
    EXPECT_EQ(nine.getMessageSize(), 16);
    EXPECT_EQ(hex(nine.getBuffer()), "06" + hex("123456789") + "000000000000");

    OutputMessage fifteen;
    fifteen.addBytes(std::string(15, 'a'));
    fifteen.writePaddingCount();
    EXPECT_EQ(fifteen.getMessageSize(), 16);
    EXPECT_EQ(fifteen.getBuffer()[0], '\0');

    fifteen.writeSequence(0x04030201);
    fifteen.writeBlockCount();
    EXPECT_EQ(hex(fifteen.getBuffer().substr(0, 6)), "020001020304");

    OutputMessage sized;
    sized.addBytes("abc");
    sized.writeChecksum();
    sized.writeMessageSize();
    // Adler-32 of "abc" is 0x024d0127.
    EXPECT_EQ(hex(sized.getBuffer()), "0700" "27014d02" + hex("abc"));
}

TEST(NetMessages, RsaRefusesShortMessages)
{
    OutputMessage message;
    message.addU8(1);
    EXPECT_EQ(failure([&] { message.encryptRsa(); }), "insufficient bytes in buffer to encrypt");
    EXPECT_EQ(hex(message.getBuffer()), "01");
    InputMessage input;
    input.setBuffer("abc");
    EXPECT_FALSE(input.decryptRsa(3));
}

TEST(NetMessages, SyncFlushTailIsAddedOnce)
{
    InputMessage message;
    message.setBuffer("ab");
    message.appendSyncFlushTail();
    EXPECT_EQ(hex(message.getBuffer()), "61620000ffff");
    message.appendSyncFlushTail();
    EXPECT_EQ(message.getMessageSize(), 6);
}

TEST(NetMessages, ReadingTheBuffersLastByteIsTheEndAtBothReserves)
{
    for (const uint16_t version : { 1404, 1405 }) {
        nettest::ClientVersion clientVersion(version);
        InputMessage message;
        const int length = InputMessage::BufferSize - message.getHeaderReserve();
        std::string body(static_cast<size_t>(length), 'm');
        body.front() = 'F';
        body.back() = 'L';
        message.setBuffer(body);
        message.skipBytes(static_cast<uint16_t>(length - 1));
        EXPECT_EQ(message.getU8(), 'L') << version;
        EXPECT_EQ(message.getReadPos(), InputMessage::BufferSize) << version;
        EXPECT_TRUE(message.eof()) << version;
        EXPECT_EQ(message.getUnreadSize(), 0) << version;
        EXPECT_EQ(failure([&] { message.getU8(); }), "InputMessage eof reached") << version;

        // A script that skips to exactly the end is at the end too, not at the first byte.
        message.setBuffer("ab");
        message.skipBytes(static_cast<uint16_t>(length));
        EXPECT_TRUE(message.eof()) << version;
        EXPECT_EQ(failure([&] { message.getU8(); }), "InputMessage eof reached") << version;
        EXPECT_EQ(failure([&] { message.peekU8(); }), "InputMessage eof reached") << version;
        EXPECT_EQ(failure([&] { message.getString(); }), "InputMessage eof reached") << version;

        OutputMessage output;
        output.addPaddingBytes(length, 'p');
        EXPECT_EQ(output.getWritePos(), OutputMessage::BufferSize) << version;
        EXPECT_EQ(failure([&] { output.addU8(1); }), "OutputMessage max buffer size reached") << version;
        EXPECT_EQ(output.getMessageSize(), length) << version;
    }
}

TEST(NetMessages, SetBufferChecksTheReserveTheMessageWillHave)
{
    // Made with a reserve of 8: a 65,529-byte message fits the reserve of 7 it will have.
    nettest::ClientVersion older(1404);
    InputMessage input;
    OutputMessage output;
    NetGameInfo::set(1405);
    const std::string fitsSeven(65529, 'x');
    input.setBuffer(fitsSeven);
    output.setBuffer(fitsSeven);
    EXPECT_EQ(input.getUnreadSize(), 65529);
    EXPECT_EQ(output.getMessageSize(), 65529);
    EXPECT_EQ(output.getWritePos(), OutputMessage::BufferSize);

    // Back at a reserve of 8 the same message is refused, and the old one stays.
    NetGameInfo::set(1404);
    EXPECT_EQ(failure([&] { input.setBuffer(fitsSeven); }), "InputMessage max buffer size reached");
    EXPECT_EQ(failure([&] { output.setBuffer(fitsSeven); }), "OutputMessage max buffer size reached");
    EXPECT_EQ(input.getHeaderReserve(), 7);
    EXPECT_EQ(output.getMessageSize(), 65529);
}
