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
    g_game.enableFeature(Bsq::GameEnterGameOnRequest);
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
    EXPECT_FALSE(g_game.getFeature(Bsq::GameNameOnNpcTrade));
    EXPECT_TRUE(g_game.getFeature(Bsq::GameSkillsBase));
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
    EXPECT_NE(text.find("[1100] Unhandled opcode 0xE3 (227) with 44 unread bytes; previous opcode: 0x-1 (-1); the rest of the message is refused; next bytes: "),
              std::string::npos)
        << text;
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

TEST_F(DispatcherTest, AMessageThatCannotBeReadIsToldOnceASessionInThePlayersWords)
{
    run("g_game.onUnreadableMessage = function(what) events = events .. 'unreadable ' .. what .. ';' end");
    // A map description whose first tile holds thing id 0, and a message of an unhandled opcode.
    const std::string badMap = bytes({ 100, 100, 0, 100, 0, 7, 0, 0, 0, 0 });
    const std::string unhandled = bytes({ 227, 1, 2, 3 });
    const std::string fine = bytes({ 237, 5, 0, 0 });
    joinSession();
    LogCapture log;
    protocol->parseMessage(messageOf(badMap));
    protocol->parseMessage(messageOf(fine));
    protocol->parseMessage(messageOf(unhandled));
    protocol->parseMessage(messageOf(badMap));
    EXPECT_EQ(global("events"), "start;unreadable the map around your character;error 5 ;");
    // Each refusal is still logged.
    EXPECT_EQ(log.count("ProtocolGame parse message exception"), 2) << log.text();
    EXPECT_EQ(log.count("Unhandled opcode 0xE3"), 1) << log.text();

    // The next session is told again, of what it could not read.
    leaveSession();
    protocol = std::make_shared<RecordingProtocolGame>();
    joinSession();
    run("events = ''");
    protocol->parseMessage(messageOf(unhandled));
    protocol->parseMessage(messageOf(badMap));
    EXPECT_EQ(global("events"), "start;unreadable a message (number 227);");

    // A protocol that is not the session's tells nobody.
    run("events = ''");
    std::make_shared<RecordingProtocolGame>()->parseMessage(messageOf(badMap));
    EXPECT_EQ(global("events"), "");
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
    // One line in the log, with the first bytes; all of them in the packet log.
    const auto text = log.text();
    EXPECT_EQ(text.find("Next unread bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("ProtocolGame parse message exception (303 bytes, 300 unread at pos"), std::string::npos) << text;
    EXPECT_NE(text.find("last opcode: 0xED (237), prev opcode: 0x9A (154), protocol: 1100): InputMessage eof reached; the rest of the message is refused; "
                        "next bytes: " + shown.substr(0, 32 * 3) + "\n"),
              std::string::npos)
        << text;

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
    struct Case
    {
        std::string before; // parsed while the protocol is still held
        std::string body;
    };
    // In the second, the game has started, no hook was found, and the
    // message starts with opcodes that are only read and dropped.
    const Case cases[] = {
        { "", bytes({ 237, 1, 0, 0, 154, 237, 1, 0, 0 }) },
        { bytes({ 154 }), bytes({ 154, 217, 1, 2, 237, 1, 0, 0, 217, 3, 4, 237, 1, 0, 0 }) },
    };
    for (const Case& c : cases) {
        if (!protocol) {
            protocol = std::make_shared<RecordingProtocolGame>();
            g_lua.pushObject(protocol);
            g_lua.setGlobal("protocol");
        }
        if (!c.before.empty())
            protocol->parseMessage(messageOf(c.before));
        std::weak_ptr<RecordingProtocolGame> weak = protocol;
        auto* raw = protocol.get();
        protocol.reset();
        raw->parseMessage(messageOf(c.body));
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(DispatcherTest, LoginPhaseAndPingMessagesReadTheirFieldsAndRaiseTheirEvents)
{
    run("g_game.onPendingGame = function() events = events .. 'pending;' end "
        "g_game.onPing = function() events = events .. 'ping;' end "
        "g_game.onGMActions = function(list) events = events .. 'gm ' .. #list .. ' ' .. list[#list] .. ';' end");
    const auto actions = [](size_t count) {
        std::string bytes;
        for (size_t i = 1; i <= count; ++i)
            bytes += static_cast<char>(i);
        return bytes;
    };
    struct Case
    {
        uint16_t version;
        std::vector<size_t> features;
        std::string body; // followed by a server error, to show where it ended
        const char* events;
    };
    const Case cases[] = {
        { 1100, { 35 }, bytes({ 10 }), "pending;error 4 ;" },
        { 1100, {}, bytes({ 10 }), "" }, // the login reply's form, not read here
        { 839, { 35 }, bytes({ 11 }) + actions(32), "gm 32 32;error 4 ;" },
        { 845, { 35 }, bytes({ 11 }) + actions(23), "gm 23 23;error 4 ;" },
        { 1199, { 35 }, bytes({ 11 }) + actions(20), "gm 20 20;error 4 ;" },
        { 1200, { 35 }, bytes({ 11, 2, 0, 'g', 'm' }), "error 4 ;" },
        { 1100, { 24, 35 }, bytes({ 29 }), "ping;error 4 ;" },
        { 1100, { 35 }, bytes({ 30 }), "ping;error 4 ;" },
        { 1100, { 24, 35 }, bytes({ 30 }), "error 4 ;" },
        { 1100, { 35 }, bytes({ 29 }), "error 4 ;" },
    };
    for (const auto& c : cases) {
        useVersion(c.version);
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        run("events = ''");
        protocol->parseMessage(messageOf(c.body + bytes({ 237, 4, 0, 0 })));
        EXPECT_EQ(global("events"), c.events) << c.version << " opcode " << int(static_cast<uint8_t>(c.body[0]));
    }
}

TEST_F(DispatcherTest, HighscoresArriveAsListsOfTuplesFrom1310)
{
    run("g_game.onProcessHighscores = function(...) events = events .. serArgs(...) .. ';' end");
    const auto text = [](const std::string& value) { return bytes({ static_cast<uint8_t>(value.size()), 0 }) + value; };
    const auto u32 = [](uint32_t value) { return bytes({ static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24) }); };
    // Everything after the vocation count.
    const auto list = [&](uint8_t vocations, const std::string& more) {
        return bytes({ 177, 0, 9 }) + text("world") + text("exp") + bytes({ 3, 4, vocations }) + u32(0) + text("all") + more + u32(77) +
               bytes({ 1, 6 }) + text("magic") + bytes({ 9, 2, 0, 5, 0, 1 }) + u32(12) + text("Ann") + text("") + bytes({ 2 }) + text("home") +
               bytes({ 0x2C, 0x01, 1 }) + u32(0xFFFFFFFF) + u32(1) + bytes({ 7, 7, 7 }) + u32(4000000000u);
    };
    const std::string tail = "1={1=6,2=\"magic\"}},2,5,{1={1=12,2=\"Ann\",3=\"\",4=2,5=\"home\",6=300,7=1,8=8589934591}},4000000000;";
    struct Case
    {
        uint16_t version;
        std::string body; // followed by a server error
        std::string events;
    };
    const Case cases[] = {
        // The first vocation is read whatever the count.
        { 1310, list(0, ""), "10|\"world\",\"exp\",3,4,{},{" + tail + "error 4 ;" },
        { 1310, list(2, u32(5) + text("druid")), "10|\"world\",\"exp\",3,4,{1={1=5,2=\"druid\"}},{" + tail + "error 4 ;" },
        // A type other than 0 has nothing more.
        { 1310, bytes({ 177, 1 }), "error 4 ;" },
        { 1309, bytes({ 177, 0 }), "" },
    };
    for (const auto& c : cases) {
        useVersion(c.version, { 35 });
        run("events = ''");
        protocol->parseMessage(messageOf(c.body + bytes({ 237, 4, 0, 0 })));
        EXPECT_EQ(global("events"), c.events) << c.version;
    }
}

TEST_F(DispatcherTest, AForgeResultReadsItsBonusByActionAndKind)
{
    run("g_game.forgeResultData = function(r) events = events .. r.actionType .. ' ' .. tostring(r.convergence) .. ' ' .. tostring(r.success) "
        ".. ' ' .. r.leftItemId .. '/' .. r.leftTier .. ' ' .. r.rightItemId .. '/' .. r.rightTier .. ' ' .. r.bonus .. ' ' .. r.coreCount .. ';' end");
    // Action, convergence, success, left item 0x0102 tier 3, right item 0x0405 tier 6.
    const auto result = [](uint8_t action) { return bytes({ 138, action, 1, 0, 2, 1, 3, 5, 4, 6 }); };
    struct Case
    {
        std::string body; // followed by a server error
        const char* events;
    };
    const Case cases[] = {
        { result(1) + bytes({ 99 }), "1 true false 258/3 1029/6 0 0;error 4 ;" },
        { result(0) + bytes({ 2, 8 }), "0 true false 258/3 1029/6 2 8;error 4 ;" },
        { result(0) + bytes({ 3 }), "0 true false 258/3 1029/6 3 0;error 4 ;" },
        { result(2) + bytes({ 5, 9, 0, 4 }), "2 true false 9/4 1029/6 5 0;error 4 ;" },
    };
    useVersion(1281, { 35 });
    for (const auto& c : cases) {
        run("events = ''");
        protocol->parseMessage(messageOf(c.body + bytes({ 237, 4, 0, 0 })));
        EXPECT_EQ(global("events"), c.events) << int(static_cast<uint8_t>(c.body[1]));
    }
}
