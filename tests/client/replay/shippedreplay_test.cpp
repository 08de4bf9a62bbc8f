// The replay shipped in data/: its game data files and a recording the
// client's own recorder makes of a scripted session with the loopback game
// server. scripts/make-replay-data.sh runs this test with
// BRISQUEL_REPLAY_DATA_DIR set to write them into data/; without it the test
// writes them into a temporary folder and holds them to what data/ ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <framework/net/recordingpath.h>

#include "client/protocol/worldtestsupport.h"
#include "replayart.h"

namespace shippedreplay
{
    using namespace protocoltest;
    using Bsq::ServerOpcode;
    using namespace replayart;

    constexpr uint32_t PlayerId = 0x10000001, RatId = 0x40000010, GuideId = 0x40000020;
    constexpr const char* RecordName = "demo-1100.rec";
    constexpr int CentreX = 100, CentreY = 100, Floor = 7;

    // The world's floor 7: a road east to west and north to south, a small
    // walled yard, trees along the edges, grass elsewhere.
    std::vector<uint16_t> worldStack(int x, int y)
    {
        const bool road = (y == 100 || y == 101) || x == 104;
        const bool yardWall = (x >= 106 && x <= 110 && (y == 94 || y == 98)) || ((x == 106 || x == 110) && y >= 94 && y <= 98);
        const bool yardGate = x == 106 && y == 96;
        std::vector<uint16_t> stack{ static_cast<uint16_t>(road ? Path : Grass) };
        if (yardWall && !yardGate && !road)
            stack.push_back(Wall);
        else if (!road && ((x * 7 + y * 13) % 11 == 0) && !(x >= 105 && x <= 111 && y >= 93 && y <= 99) &&
                 std::abs(x - CentreX) + std::abs(y - CentreY) > 3)
            stack.push_back(Tree);
        if (x == 102 && y == 102)
            stack.push_back(Bag);
        return stack;
    }

    // Ends the tile just written and skips `count` empty tiles after it: a
    // tile's end skips up to 255, an empty tile's marker itself and up to 255 more.
    void skipTiles(Wire& wire, int count)
    {
        int skip = std::min(count, 255);
        wire.end(static_cast<uint8_t>(skip));
        count -= skip;
        while (count > 0) {
            skip = std::min(count - 1, 255);
            wire.end(static_cast<uint8_t>(skip));
            count -= 1 + skip;
        }
    }

    // An item as the 1100 server writes it: its id and its (unset) mark.
    Wire& item(Wire& wire, uint16_t id) { return wire.item(id).u8(255); }

    // The message's double: a precision byte and the value shifted by 2^31 - 1.
    std::string dbl(uint8_t precision, int32_t scaled) { return Wire().u8(precision).u32(static_cast<uint32_t>(scaled) + 2147483647u).str(); }

    // The tiles of a block of floor 7 in the order the client reads them (x
    // outer, y inner), each with its leading word, the creatures where they
    // stand; the seven floors above it, which the client reads too, are empty.
    Wire& describe(Wire& wire, int left, int top, int width, int height, const std::function<void(Wire&, int, int)>& creatures)
    {
        constexpr int FloorsAbove = 7;
        for (int nx = 0; nx < width; ++nx) {
            for (int ny = 0; ny < height; ++ny) {
                const int x = left + nx, y = top + ny;
                wire.u16(0);
                for (const uint16_t id : worldStack(x, y))
                    item(wire, id);
                creatures(wire, x, y);
                const bool last = nx == width - 1 && ny == height - 1;
                skipTiles(wire, last ? FloorsAbove * width * height : 0);
            }
        }
        return wire;
    }

    std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The lines the player reads of a recording: what the server sent.
    std::string serverLines(const std::string& recording)
    {
        std::istringstream lines(recording);
        std::string out;
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("<"))
                out += line + "\n";
        return out;
    }

    class ShippedReplayTest : public SessionTest
    {
    protected:
        void SetUp() override
        {
            SessionTest::SetUp();
            useTableVersion(Version);
            // The server's numbering of the talk and message modes, as the program builds it at login.
            ProtocolGame::buildMessageModesMap(Version);
            g_things.init();
            FileStream stream("Zerth.dat", thingData());
            g_things.readDat(stream);
            startWorldMap();
            run(R"(
                heard = {}
                g_game.onTalk = function(name, level, mode, text) heard[#heard + 1] = 'talk ' .. name .. ' ' .. mode .. ' ' .. text end
                g_game.onTextMessage = function(mode, text) heard[#heard + 1] = 'text ' .. mode .. ' ' .. text end
            )");
            const char* target = std::getenv("BRISQUEL_REPLAY_DATA_DIR");
            m_out = target && *target ? std::filesystem::path(target)
                                      : std::filesystem::temp_directory_path() / ("brisquel-replay-" + std::to_string(::getpid()));
            m_writesShipped = target && *target;
            std::filesystem::create_directories(m_out);
            RecordingPath::overrideDirectory(m_out.string());
        }

        void TearDown() override
        {
            RecordingPath::overrideDirectory("");
            g_game.terminate();
            endWorldMap(m_clock);
            if (!m_writesShipped)
                std::filesystem::remove_all(m_out);
            SessionTest::TearDown();
        }

        // Sends the messages at `atMillis` of the session's clock and reads
        // them in; `done` tells when the client has taken them.
        void at(int64_t atMillis, const Wire& wire, const std::function<bool()>& done)
        {
            m_clock.set(atMillis);
            server->play({ wire.str() });
            ASSERT_TRUE(nettest::pollUntil(done)) << "at " << atMillis << " ms";
        }

        // The player steps one tile east or south, with the column or row
        // that comes into view.
        void step(int64_t atMillis, int dx, int dy)
        {
            const Position from = g_game.getLocalPlayer()->getPosition();
            const Position to(from.x + dx, from.y + dy, from.z);
            const MapAwareRange range = g_map.getAwareRange();
            Wire wire;
            wire.op(ServerOpcode::CreatureMove).u16(0xFFFF).u32(PlayerId).pos(to.x, to.y, to.z);
            const auto noCreatures = [](Wire&, int, int) {};
            if (dx > 0) {
                wire.op(ServerOpcode::MapMoveEast);
                describe(wire, from.x + range.right + 1, from.y - range.top, 1, range.top + range.bottom + 1, noCreatures);
            } else if (dy > 0) {
                wire.op(ServerOpcode::MapMoveSouth);
                describe(wire, from.x - range.left, from.y + range.bottom + 1, range.left + range.right + 1, 1, noCreatures);
            } else if (dx < 0) {
                wire.op(ServerOpcode::MapMoveWest);
                describe(wire, from.x - range.left - 1, from.y - range.top, 1, range.top + range.bottom + 1, noCreatures);
            } else {
                wire.op(ServerOpcode::MapMoveNorth);
                describe(wire, from.x - range.left, from.y - range.top - 1, range.left + range.right + 1, 1, noCreatures);
            }
            at(atMillis, wire, [&] { return g_map.getCentralPosition() == to && g_game.getLocalPlayer()->getPosition() == to; });
        }

        void moveCreature(int64_t atMillis, uint32_t id, const Position& to)
        {
            at(atMillis, Wire().op(ServerOpcode::CreatureMove).u16(0xFFFF).u32(id).pos(to.x, to.y, to.z), [&] {
                const CreaturePtr creature = g_map.getCreatureById(id);
                return creature && creature->getPosition() == to;
            });
        }

        std::string heard() { return eval("local s = table.concat(heard, ';') heard = {} return s"); }

        FakeClock m_clock;
        std::filesystem::path m_out;
        bool m_writesShipped{ false };
    };
}

using shippedreplay::ShippedReplayTest;

TEST_F(ShippedReplayTest, TheRecordedSessionShowsTheWorldAWalkACreatureAChatMessageAndAnEffect)
{
    using namespace shippedreplay;
    server = std::make_unique<LoopbackGameServer>(testKey());
    session = std::make_shared<ProtocolGame>();
    prepareSession();
    g_game.setProtocolGameFactory([this] { return session; });
    g_game.loginWorld("replay-account", "replay-secret", WorldName, "127.0.0.1", server->port(), "Player", "", "replay-session", RecordName);
    ASSERT_TRUE(server->accept());
    server->sendChallenge(0x5eed, 7);
    ASSERT_TRUE(server->readLogin());

    // The login answer with the step speed's constants, the report flag, two
    // more flags and the store's fields, the pending game and its start, the
    // view's size and the world around the player.
    Wire start;
    start.op(ServerOpcode::Login).u32(PlayerId).u16(50).raw(dbl(3, 857360)).raw(dbl(3, 261290)).raw(dbl(3, -4795009));
    start.u8(0).u8(0).u8(0).text("").u16(25);
    start.op(ServerOpcode::PendingGame).op(ServerOpcode::EnterGame);
    start.op(ServerOpcode::MapChangeAwareRange).u8(18).u8(14);
    start.op(ServerOpcode::MapDescription).pos(CentreX, CentreY, Floor);
    describe(start, CentreX - 8, CentreY - 6, 18, 14, [](Wire& wire, int x, int y) {
        if (x == CentreX && y == CentreY)
            wire.unknownCreature(0, PlayerId, 0, "Player", 100, PlayerOutfit, 2);
        else if (x == 103 && y == 97)
            wire.unknownCreature(0, RatId, 1, "Rat", 100, RatOutfit, 3);
        else if (x == 97 && y == 102)
            wire.unknownCreature(0, GuideId, 2, "Guide", 100, GuideOutfit, 1);
    });
    start.op(ServerOpcode::WorldLight).u8(250).u8(215);
    // Health, free and total capacity, experience, level, the five
    // experience rates, mana, magic level, soul, stamina, base speed, the
    // regeneration and training times and the experience boost; then the
    // skills with their base levels, and the special skills.
    start.op(ServerOpcode::PlayerStats).u16(185).u16(185).u32(40000).u32(40000).u32(4200).u32(0).u16(8).u8(35);
    start.u16(100).u16(0).u16(0).u16(0).u16(100);
    start.u16(90).u16(90).u8(3).u8(3).u8(40).u8(100).u16(2520).u16(110).u16(0).u16(0).u16(0).u8(0);
    start.op(ServerOpcode::PlayerSkills);
    for (const uint16_t level : { 12, 14, 18, 11, 10, 16, 10 })
        start.u16(level).u16(level).u8(20);
    for (int special = 0; special < 6; ++special)
        start.u16(0).u16(0);
    item(start.op(ServerOpcode::AddInventoryItem).u8(3), Bag);
    item(start.op(ServerOpcode::AddInventoryItem).u8(5), Sword);
    at(200, start, [] { return g_game.isOnline() && g_map.getCreatureById(GuideId) != nullptr; });
    ASSERT_EQ(g_game.getLocalPlayer()->getPosition(), Position(CentreX, CentreY, Floor));
    ASSERT_EQ(g_game.getLocalPlayer()->getHealth(), 185u);
    ASSERT_TRUE(g_game.getLocalPlayer()->getInventoryItem(3));

    at(700, Wire().op(ServerOpcode::TextMessage).u8(17).text("Welcome to Zerth! This is a recorded session."), [&] { return !heard().empty(); });

    // The player walks east along the road; the rat comes closer.
    step(1500, 1, 0);
    moveCreature(1900, RatId, Position(103, 98, Floor));
    step(2200, 1, 0);
    step(2900, 1, 0);
    moveCreature(3300, RatId, Position(104, 98, Floor));

    // The guide talks.
    at(4000, Wire().op(ServerOpcode::Talk).u32(0).text("Guide").u16(0).u8(1).pos(97, 102, Floor).text("Hello, traveller! Follow the road east."),
       [&] { return heard().find("talk Guide 1 Hello") != std::string::npos; });

    // A sparkle where the player stands.
    const Position here = g_game.getLocalPlayer()->getPosition();
    at(4800, Wire().op(ServerOpcode::MagicEffect).pos(here.x, here.y, here.z).u8(SparkleEffect), [&] {
        const TilePtr tile = g_map.getTile(here);
        return tile && !tile->getEffects().empty();
    });

    // The backpack opens with its coins.
    Wire backpack;
    item(backpack.op(ServerOpcode::OpenContainer).u8(0), Bag).text("Bag").u8(8).u8(0).u8(1).u8(0).u16(2).u16(0).u8(2);
    item(item(backpack, Coin).u8(25), Sword);
    at(5600, backpack, [] { return g_game.getContainer(0) != nullptr; });

    step(6500, 0, 1);
    step(7200, -1, 0);
    at(8000, Wire().op(ServerOpcode::TextMessage).u8(22).text("You see a rat."), [&] { return heard().find("You see a rat.") != std::string::npos; });
    step(8800, -1, 0);
    step(9500, 0, -1);
    moveCreature(10200, RatId, Position(103, 99, Floor));
    at(11000, Wire().op(ServerOpcode::MagicEffect).pos(103, 99, Floor).u8(SparkleEffect), [] {
        const TilePtr tile = g_map.getTile(Position(103, 99, Floor));
        return tile && !tile->getEffects().empty();
    });
    at(12000, Wire().op(ServerOpcode::Talk).u32(0).text("Guide").u16(0).u8(1).pos(97, 102, Floor).text("Walk around the crossing a while."),
       [&] { return heard().find("around the crossing") != std::string::npos; });

    // Twice round a square by the crossing, the rat pacing beside the road,
    // a sparkle at each corner.
    int64_t now = 13000;
    const int square[][2] = { { 1, 0 }, { 1, 0 }, { 0, 1 }, { 0, 1 }, { -1, 0 }, { -1, 0 }, { 0, -1 }, { 0, -1 } };
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(square); ++i) {
            step(now, square[i][0], square[i][1]);
            now += 700;
            if (i % 2 == 1) {
                const Position corner = g_game.getLocalPlayer()->getPosition();
                at(now, Wire().op(ServerOpcode::MagicEffect).pos(corner.x, corner.y, corner.z).u8(SparkleEffect), [corner] {
                    const TilePtr tile = g_map.getTile(corner);
                    return tile && !tile->getEffects().empty();
                });
                moveCreature(now + 200, RatId, Position(i % 4 == 1 ? 102 : 103, 98, Floor));
                now += 500;
            }
        }
    }
    at(now + 1000, Wire().op(ServerOpcode::Talk).u32(0).text("Guide").u16(0).u8(1).pos(97, 102, Floor).text("That is the end of the tour."),
       [&] { return heard().find("end of the tour") != std::string::npos; });
    m_clock.set(now + 3000);
    // The recording is complete once the session's last owner lets it go;
    // the connection's handlers run out first.
    const std::weak_ptr<ProtocolGame> ended = session;
    session->disconnect();
    g_game.terminate();
    session.reset();
    run("session = nil collectgarbage()");
    server->close();
    ASSERT_TRUE(nettest::pollUntil([&] { return ended.expired(); })) << "the session is still held";

    const std::string recording = readFile(RecordingPath::resolve(RecordName).value());
    EXPECT_EQ(recording.find("7265706c61792d736563726574"), std::string::npos) << "the password's bytes";
    EXPECT_EQ(recording.find("7265706c61792d6163636f756e74"), std::string::npos) << "the account's bytes";
    EXPECT_EQ(recording.find("7265706c61792d73657373696f6e"), std::string::npos) << "the session key's bytes";
    EXPECT_NE(recording.find("< 4000 "), std::string::npos) << "the talk at its time";

    std::filesystem::create_directories(m_out / "things" / "1100");
    std::ofstream(m_out / "things" / "1100" / "Zerth.dat", std::ios::binary) << thingData();
    std::ofstream(m_out / "things" / "1100" / "Zerth.spr", std::ios::binary) << sprites();
    std::filesystem::create_directories(m_out / "images" / "game" / "console");
    std::ofstream(m_out / "images" / "game" / "console" / "typing.png", std::ios::binary) << typingIcon();
    const auto size = [&](const std::string& name) { return std::filesystem::file_size(m_out / name); };
    EXPECT_LT(size("things/1100/Zerth.dat") + size("things/1100/Zerth.spr") + size(std::string("records/") + RecordName), 2u << 20);

    if (!m_writesShipped) {
        // What data/ ships is what this test makes: the script was run after the last change.
        const std::filesystem::path shipped = std::filesystem::path(BRISQUEL_SOURCE_DIR) / "data";
        EXPECT_EQ(readFile(shipped / "things/1100/Zerth.dat"), thingData()) << "run scripts/make-replay-data.sh";
        EXPECT_EQ(readFile(shipped / "things/1100/Zerth.spr"), sprites()) << "run scripts/make-replay-data.sh";
        EXPECT_EQ(readFile(shipped / "images/game/console/typing.png"), typingIcon()) << "run scripts/make-replay-data.sh";
        EXPECT_EQ(serverLines(readFile(shipped / "records" / RecordName)), serverLines(recording)) << "run scripts/make-replay-data.sh";
    }
}
