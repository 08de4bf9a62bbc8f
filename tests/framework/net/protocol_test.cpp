#include <gtest/gtest.h>

#include <cstring>

#include <framework/net/messageheader.h>
#include <framework/net/outputmessage.h>
#include <framework/net/protocol.h>
#include <framework/net/xtea.h>
#include <framework/stdext/checksum.h>
#include <framework/stdext/exception.h>

#include "framework/luaengine/luatestsupport.h"
#include "protocoltestsupport.h"

using nettest::bytesOf;
using nettest::pollUntil;
using nettest::TestProtocol;

namespace
{
    const xtea::Key Key{ 0x11111111, 0x22222222, 0x33333333, 0x44444444 };

    uint32_t word(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24); }
    uint16_t half(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
    void putWord(std::vector<uint8_t>& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); }
    void putHalf(std::vector<uint8_t>& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); }

    OutputMessagePtr message(std::string_view body)
    {
        auto out = std::make_shared<OutputMessage>();
        out->addBytes(body);
        return out;
    }

    // A protocol connected to a loopback peer.
    struct LoopbackSession
    {
        nettest::LuaRuntime lua;
        nettest::LoopbackPeer peer;
        std::shared_ptr<TestProtocol> protocol = std::make_shared<TestProtocol>();

        explicit LoopbackSession(bool xteaOn = false, bool checksum = false, bool sequenced = false, bool baseConnect = false)
        {
            protocol->baseConnect = baseConnect;
            if (xteaOn) {
                protocol->enableXteaEncryption();
                protocol->setXteaKey(Key[0], Key[1], Key[2], Key[3]);
            }
            if (checksum)
                protocol->enableChecksum();
            if (sequenced)
                protocol->enabledSequencedPackets();
            protocol->connect("127.0.0.1", peer.port());
            EXPECT_TRUE(pollUntil([&] { return protocol->connects == 1; }));
            EXPECT_TRUE(peer.waitAccepted());
        }
        ~LoopbackSession() { protocol->disconnect(); }

        std::vector<std::string> receive(const std::vector<uint8_t>& frame, size_t expected = 1)
        {
            protocol->recv();
            peer.write(frame);
            pollUntil([&] { return protocol->bodies.size() >= expected; }, std::chrono::milliseconds(500));
            return protocol->bodies;
        }
    };

    // Below 1405: size, check word, then inner length, body and padding enciphered.
    std::vector<uint8_t> oldFrame(std::string_view body, bool checksum)
    {
        std::vector<uint8_t> plain;
        putHalf(plain, static_cast<uint32_t>(body.size()));
        plain.insert(plain.end(), body.begin(), body.end());
        plain.resize((plain.size() + 7) / 8 * 8, 0);
        xtea::encrypt(plain.data(), plain.size(), Key);
        std::vector<uint8_t> frame;
        putHalf(frame, static_cast<uint32_t>(plain.size() + (checksum ? 4 : 0)));
        if (checksum)
            putWord(frame, stdext::adler32(plain.data(), plain.size()));
        frame.insert(frame.end(), plain.begin(), plain.end());
        return frame;
    }

    // From 1405: block count, sequence word, then padding count, body and padding enciphered.
    std::vector<uint8_t> blockFrame(std::string_view body, uint32_t sequence, int paddingOverride = -1)
    {
        std::vector<uint8_t> plain;
        const uint8_t padding = static_cast<uint8_t>(7 - body.size() % 8);
        plain.push_back(paddingOverride >= 0 ? static_cast<uint8_t>(paddingOverride) : padding);
        plain.insert(plain.end(), body.begin(), body.end());
        plain.resize(plain.size() + padding, 0);
        xtea::encrypt(plain.data(), plain.size(), Key);
        std::vector<uint8_t> frame;
        putHalf(frame, static_cast<uint32_t>(plain.size() / 8));
        putWord(frame, sequence);
        frame.insert(frame.end(), plain.begin(), plain.end());
        return frame;
    }
}

TEST(NetXtea, MatchesThePublishedVector)
{
    // Key 00010203 04050607 08090a0b 0c0d0e0f, plain 41424344 45464748 as words.
    const xtea::Key key{ 0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F };
    std::vector<uint8_t> block;
    putWord(block, 0x41424344);
    putWord(block, 0x45464748);
    xtea::encrypt(block.data(), 8, key);
    EXPECT_EQ(word(block, 0), 0x497DF3D0u);
    EXPECT_EQ(word(block, 4), 0x72612CB5u);
    xtea::decrypt(block.data(), 8, key);
    EXPECT_EQ(word(block, 0), 0x41424344u);
}

TEST(NetXtea, RunsOfBlocksMatchBlockByBlock)
{
    // Lengths that take every path: several blocks at once, fewer, then single ones.
    const xtea::Key key{ 0x9E3779B9, 0x01234567, 0x89ABCDEF, 0xFEDCBA98 };
    for (const size_t blocks : { 3u, 4u, 8u, 13u, 29u }) {
        std::vector<uint8_t> plain(blocks * 8);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<uint8_t>(i * 37 + blocks);
        std::vector<uint8_t> single = plain;
        for (size_t b = 0; b < blocks; ++b)
            xtea::encrypt(single.data() + b * 8, 8, key);
        std::vector<uint8_t> whole = plain;
        xtea::encrypt(whole.data(), whole.size(), key);
        EXPECT_EQ(whole, single) << blocks;
        xtea::decrypt(whole.data(), whole.size(), key);
        EXPECT_EQ(whole, plain) << blocks;
    }
}

TEST(NetProtocolFraming, OlderFramingWithXteaAndChecksum)
{
    nettest::ClientVersion version(1404);
    LoopbackSession session(true, true);
    session.protocol->send(message("hello"));
    auto frame = session.peer.read(14);
    ASSERT_EQ(frame.size(), 14u);
    EXPECT_EQ(half(frame, 0), 12);
    EXPECT_EQ(word(frame, 2), stdext::adler32(frame.data() + 6, 8));
    xtea::decrypt(frame.data() + 6, 8, Key);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 6, frame.end()), (std::vector<uint8_t>{ 5, 0, 'h', 'e', 'l', 'l', 'o', 0 }));

    // Inner length and a 6-byte body fill one block: no padding.
    session.protocol->send(message("sixsix"));
    EXPECT_EQ(half(session.peer.read(14), 0), 12);
}

TEST(NetProtocolFraming, BlockFramingWithXteaAndSequence)
{
    nettest::ClientVersion version(1405);
    LoopbackSession session(true, false, true);
    session.protocol->send(message("hello"));
    session.protocol->send(message("hello"));
    auto frames = session.peer.read(28);
    ASSERT_EQ(frames.size(), 28u);
    EXPECT_EQ(half(frames, 0), 1);
    EXPECT_EQ(word(frames, 2), 0u);
    EXPECT_EQ(word(frames, 16), 1u);
    xtea::decrypt(frames.data() + 6, 8, Key);
    EXPECT_EQ(std::vector<uint8_t>(frames.begin() + 6, frames.begin() + 14), (std::vector<uint8_t>{ 2, 'h', 'e', 'l', 'l', 'o', 0, 0 }));
}

TEST(NetProtocolFraming, PlainSequencedAndRawFrames)
{
    nettest::ClientVersion version(1404);
    LoopbackSession session(false, true, true);
    // The sequence word replaces the checksum.
    session.protocol->send(message("ab"));
    session.protocol->send(message("raw!"), true);
    std::vector<uint8_t> expected{ 6, 0, 0, 0, 0, 0, 'a', 'b', 'r', 'a', 'w', '!' };
    EXPECT_EQ(session.peer.read(12), expected);
}

TEST(NetProtocolFraming, WorldNamePreambleFromVersion1200)
{
    nettest::ClientVersion version(1200, "Zertholm");
    LoopbackSession session(false, false, false, true);
    EXPECT_EQ(session.peer.read(9), bytesOf("Zertholm\n"));
    // Sequencing is on from then on.
    session.protocol->send(message("x"));
    EXPECT_EQ(session.peer.read(7), (std::vector<uint8_t>{ 5, 0, 0, 0, 0, 0, 'x' }));
}

TEST(NetProtocolReceive, OlderFramingChecksAndDecrypts)
{
    nettest::ClientVersion version(1404);
    LoopbackSession session(true, true);
    EXPECT_EQ(session.receive(oldFrame("hello", true)), std::vector<std::string>{ "hello" });

    LogCapture log;
    auto bad = oldFrame("again", true);
    bad[2] ^= 1;
    EXPECT_EQ(session.receive(bad, 2).size(), 1u);
    EXPECT_NE(log.text().find("got a network message with invalid checksum, header: "), std::string::npos);
}

TEST(NetProtocolReceive, AFrameThatStopsTheReadingEndsTheSession)
{
    // Each of these starts no further read: the session reports why and disconnects.
    struct Case { uint16_t version; std::vector<uint8_t> frame; ProtocolError::Code code; };
    auto badChecksum = oldFrame("again", true);
    badChecksum[2] ^= 1;
    std::vector<uint8_t> sizeZero;
    putHalf(sizeZero, 0);
    std::vector<uint8_t> notEnciphered;
    putHalf(notEnciphered, 4 + 5);
    putWord(notEnciphered, stdext::adler32(bytesOf("12345").data(), 5));
    notEnciphered.insert(notEnciphered.end(), { '1', '2', '3', '4', '5' });
    // 65,535 is in range but does not fit behind the 2 bytes already read.
    std::vector<uint8_t> sizeTooLarge;
    putHalf(sizeTooLarge, 65535);
    const std::vector<Case> cases{
        { 1404, badChecksum, ProtocolError::InvalidChecksum },
        { 1404, sizeZero, ProtocolError::InvalidPacketSize },
        { 1404, sizeTooLarge, ProtocolError::InvalidPacketSize },
        { 1404, notEnciphered, ProtocolError::DecryptionFailed },
    };
    for (const Case& c : cases) {
        nettest::ClientVersion version(c.version);
        LoopbackSession session(true, true);
        LogCapture log;
        session.receive(c.frame);
        ASSERT_TRUE(pollUntil([&] { return !session.protocol->errors.empty(); }, std::chrono::seconds(2))) << c.code;
        EXPECT_EQ(session.protocol->errors[0], ProtocolError::make(c.code));
        EXPECT_FALSE(session.protocol->errors[0].message().empty());
        EXPECT_FALSE(session.protocol->isConnected()) << c.code;
        EXPECT_TRUE(session.protocol->bodies.empty()) << c.code;
        if (c.frame == sizeTooLarge) {
            EXPECT_NE(log.text().find("invalid packet size = 65535"), std::string::npos);
        }
    }

    // Through the base class the scripts hear it as "onError" with the reason's text
    // (below 1200, where the base connect turns no sequencing on).
    nettest::ClientVersion version(1100);
    nettest::LuaRuntime lua;
    nettest::LoopbackPeer peer;
    auto protocol = std::make_shared<Protocol>();
    protocol->enableChecksum();
    g_lua.pushObject(protocol);
    g_lua.setGlobal("deafTest");
    g_lua.runBuffer("deafTest.onError = function(self, text, code) deafError = text end", "=deaf");
    protocol->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.waitAccepted());
    ASSERT_TRUE(pollUntil([&] { return protocol->isConnected(); }));
    protocol->recv();
    peer.write(badChecksum);
    ASSERT_TRUE(pollUntil([&] { return !protocol->isConnected(); }, std::chrono::seconds(2)));
    g_lua.loadBuffer("return tostring(deafError)", "=deaf");
    g_lua.safeCall(0, 1);
    EXPECT_EQ(g_lua.popString(), ProtocolError::make(ProtocolError::InvalidChecksum).message());
    protocol->disconnect();
}

TEST(NetProtocolReceive, SequenceWordWithoutChecksumIsReadAtItsSize)
{
    nettest::ClientVersion version(1404);
    LoopbackSession session(false, false, true);
    std::vector<uint8_t> frame;
    putHalf(frame, 7);
    putWord(frame, 0);
    frame.insert(frame.end(), { 'a', 'b', 'c' });
    EXPECT_EQ(session.receive(frame), std::vector<std::string>{ "abc" });
}

TEST(NetProtocolReceive, BlockFramingRejectsBadPaddingAndSizes)
{
    nettest::ClientVersion version(1405);
    {
        LoopbackSession session(true, false, true);
        EXPECT_EQ(session.receive(blockFrame("body", 0)), std::vector<std::string>{ "body" });
        LogCapture log;
        // A padding count beyond the run it stands in.
        EXPECT_EQ(session.receive(blockFrame("body", 0, 200), 2).size(), 1u);
        EXPECT_NE(log.text().find("invalid decrypted network message"), std::string::npos);
        EXPECT_EQ(session.protocol->errors, std::vector{ ProtocolError::make(ProtocolError::DecryptionFailed) });
    }
    LoopbackSession session(true, false, true);
    LogCapture log;
    std::vector<uint8_t> huge;
    putHalf(huge, 8192);
    session.receive(huge);
    EXPECT_NE(log.text().find("invalid packet size = 65540"), std::string::npos);
    EXPECT_EQ(session.protocol->errors, std::vector{ ProtocolError::make(ProtocolError::InvalidPacketSize) });
}

TEST(NetProtocolReceive, PerMessageCompression)
{
    nettest::ClientVersion version(1405);
    LoopbackSession session(true, false, true);
    nettest::Deflater first;
    const std::string body(300, 'q');
    EXPECT_EQ(session.receive(blockFrame(first.compress(body, Z_FINISH), 1u << 31)), std::vector<std::string>{ body });
    EXPECT_EQ(session.protocol->getCompressionMode(), PacketInflater::Mode::PerMessage);

    // A part of a stream now fails and changes nothing.
    LogCapture log;
    nettest::Deflater stream;
    session.receive(blockFrame(stream.compress("partial", Z_SYNC_FLUSH), 1u << 31), 2);
    EXPECT_EQ(session.protocol->bodies.size(), 1u);
    EXPECT_NE(log.text().find("failed to decompress message - "), std::string::npos);
    EXPECT_EQ(session.protocol->getCompressionMode(), PacketInflater::Mode::PerMessage);
}

TEST(NetProtocolReceive, StreamCompressionKeepsTheDictionary)
{
    nettest::ClientVersion version(1405);
    LoopbackSession session(true, false, true);
    nettest::Deflater stream;
    std::string part1 = stream.compress("the first message of a stream", Z_SYNC_FLUSH);
    ASSERT_EQ(part1.substr(part1.size() - 4), std::string("\0\0\xff\xff", 4));
    part1.resize(part1.size() - 4); // the tail is put back by the receiver
    const std::string part2 = stream.compress("the first message again", Z_SYNC_FLUSH);
    session.receive(blockFrame(part1, 1u << 31));
    const auto bodies = session.receive(blockFrame(part2, 1u << 31), 2);
    EXPECT_EQ(bodies, (std::vector<std::string>{ "the first message of a stream", "the first message again" }));
    EXPECT_EQ(session.protocol->getCompressionMode(), PacketInflater::Mode::Stream);
}

TEST(NetProtocolReceive, StreamInflateThatOverflowsTheBufferFails)
{
    nettest::ClientVersion version(1405);
    LoopbackSession session(true, false, true);
    nettest::Deflater stream;
    // More than 64 KiB out of one message: a failure, not a cut message.
    const std::string part = stream.compress(std::string(70000, 'z'), Z_SYNC_FLUSH);
    LogCapture log;
    session.receive(blockFrame(part, 1u << 31));
    EXPECT_TRUE(session.protocol->bodies.empty());
    EXPECT_NE(log.text().find("failed to decompress message - "), std::string::npos);
}

TEST(NetProtocolConnect, DisconnectDuringConnectSilencesItAndReconnectRaisesAgain)
{
    nettest::LuaRuntime lua;
    nettest::LoopbackPeer peer;
    auto protocol = std::make_shared<TestProtocol>();
    protocol->connect("127.0.0.1", peer.port());
    EXPECT_TRUE(protocol->isConnecting());
    protocol->disconnect();
    for (int i = 0; i < 50; ++i)
        Connection::poll();
    EXPECT_EQ(protocol->connects, 0);
    EXPECT_TRUE(protocol->errors.empty());

    nettest::LoopbackPeer second;
    protocol->connect("127.0.0.1", second.port());
    ASSERT_TRUE(pollUntil([&] { return protocol->connects == 1; }));
    EXPECT_TRUE(protocol->isConnected());
    EXPECT_GE(protocol->getElapsedTicksSinceLastRead(), 0);
    protocol->disconnect();
    EXPECT_EQ(protocol->getElapsedTicksSinceLastRead(), -1);
}

TEST(NetProtocolConnect, PeerCloseReachesOnError)
{
    LoopbackSession session;
    session.protocol->recv();
    session.peer.close();
    ASSERT_TRUE(pollUntil([&] { return !session.protocol->errors.empty(); }));
    EXPECT_EQ(session.protocol->errors[0], asio::error::eof);
    EXPECT_FALSE(session.protocol->isConnected());
}

TEST(NetProtocolReceive, ABodyEndingAtTheBuffersEndReadsToItsEnd)
{
    // The largest bodies: a plain frame and an inflated body below 1405 end at the
    // buffer's last byte; from 1405 the 16-bit message size ends the inflated body one byte short.
    struct Case { uint16_t version; bool compressed; size_t length; int end; };
    for (const Case& c : { Case{ 1404, false, 65528, 65536 }, Case{ 1404, true, 65528, 65536 }, Case{ 1405, true, 65529, 65535 } }) {
        nettest::ClientVersion version(c.version);
        LoopbackSession session(false, false, c.compressed);
        std::string body(c.length, 'b');
        body.front() = 'F';
        body.back() = 'L';
        std::vector<uint8_t> frame;
        if (c.compressed) {
            nettest::Deflater deflater;
            const std::string packed = deflater.compress(body, Z_FINISH);
            std::vector<uint8_t> rest;
            putWord(rest, 1u << 31);
            rest.insert(rest.end(), packed.begin(), packed.end());
            // From 1405 the size counts blocks of what follows the check word.
            if (MessageHeader::usesBlockFraming(c.version))
                rest.resize(4 + (rest.size() - 4 + 7) / 8 * 8, 0);
            putHalf(frame, static_cast<uint32_t>(MessageHeader::usesBlockFraming(c.version) ? (rest.size() - 4) / 8 : rest.size()));
            frame.insert(frame.end(), rest.begin(), rest.end());
        } else {
            putHalf(frame, static_cast<uint32_t>(body.size()));
            frame.insert(frame.end(), body.begin(), body.end());
        }
        ASSERT_EQ(session.receive(frame).size(), 1u) << c.version;
        EXPECT_EQ(session.protocol->bodies[0].size(), c.length) << c.version;

        auto& message = *session.protocol->getInputMessage();
        ASSERT_EQ(message.getHeaderPos() + message.getMessageSize(), c.end) << c.version;
        message.setReadPos(static_cast<uint16_t>(c.end - 1));
        EXPECT_EQ(message.getU8(), 'L') << c.version;
        EXPECT_TRUE(message.eof()) << c.version;
        EXPECT_EQ(message.getUnreadSize(), 0) << c.version;
        EXPECT_THROW(message.getU8(), stdext::exception) << c.version;
    }
}
