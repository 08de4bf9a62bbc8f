#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <fmt/format.h>

#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/net/packetplayer.h>
#include <framework/net/packetrecorder.h>
#include <framework/net/recordingpath.h>

#include "framework/luaengine/luatestsupport.h"
#include "protocoltestsupport.h"
#include "support/tempworkdir.h"

namespace
{
    class RecordingTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            RecordingPath::overrideDirectory(m_dir.str());
            // A replay starts at the clock's last reading: a stale one would
            // make later records due at once.
            g_clock.update();
            g_dispatcher.init();
        }
        void TearDown() override
        {
            RecordingPath::overrideDirectory({});
            g_dispatcher.poll();
        }

        std::string read(const std::string& name)
        {
            std::ifstream file(m_dir.path() / "records" / name);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

        // Runs the logic side until the condition holds or a bounded time passes.
        static bool runUntil(const std::function<bool()>& condition)
        {
            return nettest::pollUntil([&] {
                g_clock.update();
                g_dispatcher.poll();
                return condition();
            });
        }

        nettest::LuaRuntime m_lua;
        testsupport::TempWorkDir m_dir;
    };

    OutputMessagePtr output(std::string_view bytes)
    {
        auto message = std::make_shared<OutputMessage>();
        message->addBytes(bytes);
        return message;
    }
}

TEST_F(RecordingTest, NamesStayInsideTheRecordingsFolder)
{
    for (const char* name : { "../escape", "a/b", "/etc/passwd", "..", "", "c:\\x" })
        EXPECT_FALSE(RecordingPath::resolve(name)) << name;
    EXPECT_EQ(*RecordingPath::resolve("session.txt"), m_dir.str() + "/records/session.txt");

    LogCapture log;
    PacketRecorder refused("../outside");
    EXPECT_FALSE(refused.isOpen());
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "outside"));
}

TEST_F(RecordingTest, RecorderSkipsTheLoginButKeepsTheRest)
{
    {
        PacketRecorder recorder("one.rec");
        recorder.addOutputPacket(output("World\n"), true);
        recorder.addOutputPacket(output("login secret"));
        recorder.addOutputPacket(output("\x0a\xff\x01"));
        auto input = std::make_shared<InputMessage>();
        input->setBuffer("\x01\x02");
        recorder.addInputPacket(input);
        input->setBuffer("");
        recorder.addInputPacket(input);
    }
    const std::string text = read("one.rec");
    EXPECT_EQ(text.find("736563726574"), std::string::npos) << "the credentials never reach the file";
    std::istringstream lines(text);
    std::vector<std::string> directions, hexes;
    std::string direction, time, hex;
    while (lines >> direction >> time >> hex) {
        directions.push_back(direction);
        hexes.push_back(hex);
    }
    EXPECT_EQ(directions, (std::vector<std::string>{ ">", ">", "<", "<" }));
    EXPECT_EQ(hexes, (std::vector<std::string>{ "576f726c640a", "0aff01", "0102", "-" }));
}

TEST_F(RecordingTest, ReaderParsesRecordsAndStopsAtAMalformedLine)
{
    std::deque<PacketPlayer::Record> incoming, outgoing;
    LogCapture log;
    PacketPlayer::parse("< 0 0aff01\n> 5 14\n< 7 -\n< 9\n\n< 100 ff\n< x 00\n< 200 01\n", incoming, outgoing, "test");
    ASSERT_EQ(incoming.size(), 4u);
    EXPECT_EQ(*incoming[0].packet, (RelayPacket{ 0x0a, 0xff, 0x01 }));
    EXPECT_TRUE(incoming[1].packet->empty());
    EXPECT_TRUE(incoming[2].packet->empty());
    EXPECT_EQ(incoming[3].time, 100);
    ASSERT_EQ(outgoing.size(), 1u);
    EXPECT_NE(log.text().find("malformed line 7 in the recording 'test'"), std::string::npos);

    for (const char* bad : { "< 1 abc\n", "< 1 zz\n", "? 1 00\n", "< 1 00 extra\n" }) {
        incoming.clear();
        PacketPlayer::parse(bad, incoming, outgoing);
        EXPECT_TRUE(incoming.empty()) << bad;
    }
}

TEST_F(RecordingTest, RecordingReplaysThroughTheProtocol)
{
    {
        PacketRecorder recorder("replay.rec");
        auto input = std::make_shared<InputMessage>();
        for (const char* body : { "first", "", "second" }) {
            input->setBuffer(body);
            recorder.addInputPacket(input);
        }
    }
    auto player = std::make_shared<PacketPlayer>("replay.rec");
    ASSERT_EQ(player->getIncoming().size(), 3u);
    auto protocol = std::make_shared<nettest::TestProtocol>();
    protocol->playRecord(player);
    EXPECT_EQ(protocol->connects, 1);
    ASSERT_TRUE(runUntil([&] { return !protocol->errors.empty(); }));
    EXPECT_EQ(protocol->bodies, (std::vector<std::string>{ "first", "", "second" }));
    EXPECT_EQ(protocol->errors[0], asio::error::eof);
}

TEST_F(RecordingTest, LogoutEndsTheReplayAndSendsNothing)
{
    std::filesystem::create_directories(m_dir.path() / "records");
    std::ofstream(m_dir.path() / "records" / "long.rec") << "< 0 01\n< 100000 02\n";
    auto protocol = std::make_shared<nettest::TestProtocol>();
    protocol->playRecord(std::make_shared<PacketPlayer>("long.rec"));
    ASSERT_TRUE(runUntil([&] { return protocol->bodies.size() == 1; }));
    protocol->send(output("\x14"));
    ASSERT_TRUE(runUntil([&] { return !protocol->errors.empty(); }));
    EXPECT_EQ(protocol->bodies.size(), 1u);
}

TEST_F(RecordingTest, OnlyRegularFilesAreReplayed)
{
    const auto records = m_dir.path() / "records";
    std::filesystem::create_directories(records);
    // A pipe would block the reader for ever; a device would never end.
    ASSERT_EQ(::mkfifo((records / "pipe.rec").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", records / "zero.rec");
    for (const char* name : { "pipe.rec", "zero.rec" }) {
        LogCapture log;
        const auto player = std::make_shared<PacketPlayer>(name);
        EXPECT_TRUE(player->getIncoming().empty()) << name;
        EXPECT_NE(log.text().find(fmt::format("the recording '{}' is not a regular file", name)), std::string::npos) << name;
    }
}

TEST_F(RecordingTest, ALongRecordingIsReadAsItPlays)
{
    std::filesystem::create_directories(m_dir.path() / "records");
    const size_t count = 3 * PacketPlayer::MaxHeldRecords + 5;
    {
        std::ofstream file(m_dir.path() / "records" / "long.rec");
        for (size_t i = 0; i < count; ++i)
            file << "< 0 " << fmt::format("{:04x}", i & 0xffff) << "\n> 0 14\n";
    }
    auto player = std::make_shared<PacketPlayer>("long.rec");
    EXPECT_EQ(player->getIncoming().size(), PacketPlayer::MaxHeldRecords);
    EXPECT_LE(player->getOutgoing().size(), PacketPlayer::MaxHeldRecords);
    auto protocol = std::make_shared<nettest::TestProtocol>();
    protocol->playRecord(player);
    ASSERT_TRUE(runUntil([&] { return !protocol->errors.empty(); }));
    ASSERT_EQ(protocol->bodies.size(), count);
    const size_t last = count - 1;
    EXPECT_EQ(protocol->bodies.back(), (std::string{ static_cast<char>(last >> 8), static_cast<char>(last & 0xff) }));
}

TEST_F(RecordingTest, EverySixtyFourBitTimeIsKeptAndSchedulesWithoutOverflow)
{
    std::deque<PacketPlayer::Record> incoming, outgoing;
    PacketPlayer::parse("< 5 01\n< 9223372036854775807 02\n< -9223372036854775808 03\n> 9007199254740993 04\n", incoming, outgoing, "edges");
    ASSERT_EQ(incoming.size(), 3u);
    EXPECT_EQ(incoming[1].time, INT64_MAX);
    EXPECT_EQ(incoming[2].time, INT64_MIN);
    ASSERT_EQ(outgoing.size(), 1u);
    EXPECT_EQ(outgoing[0].time, 9007199254740993);

    // Far past and far future times replay in file order: the far-past one at
    // once, the far-future one never within the test.
    std::filesystem::create_directories(m_dir.path() / "records");
    std::ofstream(m_dir.path() / "records" / "edges.rec") << "< -9223372036854775808 01\n< 9007199254740993 02\n< 9223372036854775807 03\n";
    auto protocol = std::make_shared<nettest::TestProtocol>();
    protocol->playRecord(std::make_shared<PacketPlayer>("edges.rec"));
    ASSERT_TRUE(runUntil([&] { return protocol->bodies.size() == 1; }));
    EXPECT_EQ(protocol->bodies.size(), 1u);
    protocol->disconnect();
}
