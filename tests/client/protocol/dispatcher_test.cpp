#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <framework/core/resourcemanager.h>

#include "protocoltestsupport.h"

using namespace protocoltest;

class DispatcherTest : public ProtocolGameTest
{
protected:
    void SetUp() override
    {
        ProtocolGameTest::SetUp();
        useVersion(1100);
        run("events = '' g_game.onServerError = function(code, text) events = events .. 'error ' .. code .. ' ' .. text .. ';' end "
            "g_game.onGameStart = function() events = events .. 'start;' end "
            "g_game.onEnterGame = function() events = events .. 'enter;' end");
    }
};

TEST_F(DispatcherTest, MessagesFollowOneAnotherAndTheFirstOpcodeAbove50StartsTheGameOnce)
{
    // 154 reads nothing, 217 one u16, 97 exactly 36 bytes, 237 a code and a text.
    joinSession();
    std::string body = bytes({ 154, 217, 1, 2, 97 }) + std::string(36, '\x01') + bytes({ 237, 7, 2, 0, 'n', 'o', 15 });
    protocol->parseMessage(messageOf(body));
    EXPECT_EQ(global("events"), "start;error 7 no;enter;");
    EXPECT_TRUE(protocol->isGameStarted());

    // With the start on request, only the enter-game message starts it.
    leaveSession();
    protocol = std::make_shared<RecordingProtocolGame>();
    g_game.enableFeature(35);
    joinSession();
    run("events = ''");
    protocol->parseMessage(messageOf(bytes({ 154, 15, 15 })));
    EXPECT_EQ(global("events"), "enter;start;enter;");
}

TEST_F(DispatcherTest, FeatureSwitchesTakeEffectInOrderUntilAnInvalidNumber)
{
    joinSession();
    LogCapture log;
    protocol->parseMessage(messageOf(bytes({ 67, 4, 0, 5, 1, 5, 0, 9, 1, 138, 1, 237, 1, 0, 0 })));
    EXPECT_FALSE(g_game.getFeature(5));
    EXPECT_TRUE(g_game.getFeature(9));
    // The error ends the message: the server error after it is never read.
    EXPECT_EQ(global("events"), "start;");
    EXPECT_NE(log.text().find("invalid bitset position"), std::string::npos) << log.text();
}

TEST_F(DispatcherTest, AnUnhandledOpcodeWarnsWithTheNextBytesAndEndsTheMessage)
{
    LogCapture log;
    joinSession();
    std::string body = bytes({ 227 }) + std::string(40, '\xAB');
    protocol->parseMessage(messageOf(body + bytes({ 237, 1, 0, 0 })));
    const auto text = log.text();
    EXPECT_NE(text.find("[1100] Unhandled opcode 0xE3 (227) with 44 unread bytes; previous opcode: 0x-1 (-1); next bytes: "), std::string::npos) << text;
    std::string shown;
    for (int i = 0; i < 32; ++i)
        shown += "AB ";
    EXPECT_NE(text.find("next bytes: " + shown + "\n"), std::string::npos) << text;
    EXPECT_EQ(global("events"), "start;");

    // Below 1281 opcode 138 is accepted and reads nothing.
    log.text();
    LogCapture again;
    protocol->parseMessage(messageOf(bytes({ 138, 237, 2, 0, 0 })));
    EXPECT_EQ(global("events"), "start;error 2 ;");
    EXPECT_EQ(again.text().find("Unhandled"), std::string::npos);
}

TEST_F(DispatcherTest, TheScriptsMayTakeAnOpcodeOrLeaveItWithTheReadPositionRestored)
{
    joinSession();
    // The hook takes 100 with its one byte and reads into 237's message, then gives it back.
    run("protocol.onOpcode = function(self, opcode, message) "
        "  if opcode == 100 then message:getU8() return true end "
        "  if opcode == 237 then message:getU8() end "
        "  return false end");
    protocol->parseMessage(messageOf(bytes({ 100, 9, 237, 3, 1, 0, 'x' })));
    EXPECT_EQ(global("events"), "start;error 3 x;");
}

TEST_F(DispatcherTest, AHookAssignedAfterMessagesWithoutOneIsAskedFromThenOn)
{
    joinSession();
    protocol->parseMessage(messageOf(bytes({ 237, 2, 1, 0, 'y' })));
    run("protocol.onOpcode = function(self, opcode, message) message:getU8() message:getString() return true end");
    protocol->parseMessage(messageOf(bytes({ 237, 3, 1, 0, 'x', 237, 4, 1, 0, 'z' })));
    EXPECT_EQ(global("events"), "start;error 2 y;");
}

TEST_F(DispatcherTest, AParseFailureIsLoggedWithEveryUnreadByteAndAppendedToThePacketLog)
{
    g_resources.init(nullptr);
    ASSERT_TRUE(g_resources.setWriteDir(m_root.string()));
    LogCapture log;
    // 237's text claims 300 bytes where 298 follow: the 300 unread bytes from its length on are shown.
    std::string body = bytes({ 154, 237, 5, 0x2C, 0x01 }) + std::string(298, '\x11');
    protocol->parseMessage(messageOf(body));
    std::string shown = "2C 01 ";
    for (int i = 0; i < 298; ++i)
        shown += "11 ";
    const auto text = log.text();
    EXPECT_NE(text.find("ProtocolGame parse message exception (303 bytes, 300 unread at pos"), std::string::npos) << text;
    EXPECT_NE(text.find("last opcode: 0xED (237), prev opcode: 0x9A (154), protocol: 1100): InputMessage eof reached\nNext unread bytes: " + shown), std::string::npos);

    std::ifstream file(m_root / "packet.log");
    std::stringstream logged;
    logged << file.rdbuf();
    EXPECT_EQ(logged.str().rfind("[EXCEPTION] 300 unread bytes at pos: ", 0), 0u) << logged.str();
    EXPECT_NE(logged.str().find("current: 0xED (237), prev: 0x9A (154), error: InputMessage eof reached\nBytes: " + shown + "\n"), std::string::npos);

    // A full log takes no more records.
    std::filesystem::resize_file(m_root / "packet.log", ProtocolGame::MaxPacketLogSize);
    protocol->parseMessage(messageOf(body));
    EXPECT_EQ(std::filesystem::file_size(m_root / "packet.log"), ProtocolGame::MaxPacketLogSize);
    g_resources.terminate();
}

TEST_F(DispatcherTest, ExtendedOpcodesAreEnabledByTheServerAndOthersReachTheScripts)
{
    LogCapture log;
    protocol->sendExtendedOpcode(7, "x");
    EXPECT_TRUE(protocol->sent.empty());
    EXPECT_NE(log.text().find("Unable to send extended opcode 7, extended opcodes are not enabled"), std::string::npos);

    run("protocol.onExtendedOpcode = function(self, opcode, buffer) got = opcode .. ':' .. buffer end");
    protocol->parseMessage(messageOf(bytes({ 50, 0, 1, 0, 'z', 50, 9, 2, 0, 'h', 'i' })));
    EXPECT_TRUE(protocol->isExtendedOpcodesEnabled());
    EXPECT_EQ(global("got"), "9:hi");
    protocol->sendExtendedOpcode(7, "x");
    ASSERT_EQ(protocol->sent.size(), 1u);
    EXPECT_EQ(protocol->sent[0], bytes({ 50, 7, 1, 0, 'x' }));
}

TEST_F(DispatcherTest, AHandlerThatDropsTheProtocolLeavesItAliveUntilTheParseReturns)
{
    run("g_game.onServerError = function() protocol = nil collectgarbage() collectgarbage() end");
    std::weak_ptr<RecordingProtocolGame> weak = protocol;
    auto* raw = protocol.get();
    protocol.reset();
    raw->parseMessage(messageOf(bytes({ 237, 1, 0, 0, 154, 237, 1, 0, 0 })));
    EXPECT_TRUE(weak.expired());
}
