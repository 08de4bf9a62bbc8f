#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include <client/map/map.h>
#include <client/map/minimap.h>
#include <client/protocol/protocolgame.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/net/connection.h>

#include "client/protocol/protocoltestsupport.h"
#include "client/protocol/worldtestsupport.h"
#include "support/processrunner.h"
#include "support/tempworkdir.h"

namespace
{
    // The test world (tests/support/worldserver.py) with a burst of far
    // places: its ports and key once it says it is ready.
    class BurstWorld
    {
    public:
        BurstWorld(uint16_t version, int burst)
        {
            m_process = testsupport::startProcess("/usr/bin/python3",
                                                  { "-S", BRISQUEL_SOURCE_DIR "/tests/support/worldserver.py", std::to_string(version), readyFile(),
                                                    m_work.str() + "/events.log", "--burst", std::to_string(burst) },
                                                  m_work.str());
            for (int i = 0; i < 600 && !std::filesystem::exists(readyFile()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream file(readyFile());
            if (file)
                m_info = nlohmann::json::parse(file, nullptr, false);
        }
        ~BurstWorld()
        {
            if (m_process.pid > 0)
                kill(m_process.pid, SIGTERM);
            testsupport::finishProcess(m_process, 30);
        }
        BurstWorld(const BurstWorld&) = delete;
        BurstWorld& operator=(const BurstWorld&) = delete;

        bool ready() const { return m_info.is_object() && m_info.contains("gamePort"); }
        uint16_t gamePort() const { return m_info["gamePort"].get<uint16_t>(); }
        uint16_t loginPort() const { return m_info["loginPort"].get<uint16_t>(); }
        std::string modulus() const { return m_info["rsaModulus"].get<std::string>(); }
        std::string exponent() const { return m_info["rsaExponent"].get<std::string>(); }
        std::string events() const
        {
            std::ifstream file(m_work.str() + "/events.log");
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

    private:
        std::string readyFile() const { return m_work.str() + "/world.json"; }

        testsupport::TempWorkDir m_work;
        testsupport::StartedProcess m_process;
        nlohmann::json m_info;
    };

    // The session key of the world's JSON login for its one account, over a
    // plain HTTP request on the loopback; empty when it answers none.
    std::string sessionKeyOf(uint16_t port)
    {
        const std::string body = R"({"type":"login","email":"player@test","password":"right-pass"})";
        const std::string request = "POST / HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{ 10, 0 };
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string answer;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t got; (got = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
                answer.append(buffer, static_cast<size_t>(got));
        }
        close(fd);
        const size_t start = answer.find("\r\n\r\n");
        const auto json = nlohmann::json::parse(start == std::string::npos ? std::string() : answer.substr(start + 4), nullptr, false);
        return json.is_object() && json.contains("session") ? json["session"].value("sessionkey", "") : "";
    }

    class FarPlacesBurstTest : public protocoltest::ProtocolGameTest
    {
    protected:
        void SetUp() override
        {
            ProtocolGameTest::SetUp();
            // The world the test world's login names.
            NetGameInfo::connect([] { return g_game.getClientVersion(); }, [] { return std::string("Loopback"); });
            protocoltest::startWorldMap();
            prepareSession();
            g_minimap.init();
            g_map.setMinimap(&g_minimap);
            g_atlas.init(0);
        }
        void TearDown() override
        {
            leaveSession();
            g_map.setMinimap(nullptr);
            g_minimap.clean();
            g_atlas.terminate();
            g_map.terminate();
            g_map.setCentralPosition({});
            g_dispatcher.poll();
            g_drawDispatcher.poll();
            g_things.terminate();
            ProtocolGameTest::TearDown();
        }

        // The test world's things (tests/support/thingdata.py), as a player puts them in place.
        void loadThings()
        {
            const testsupport::ProcessResult written =
                testsupport::runProcess("/usr/bin/python3", { BRISQUEL_SOURCE_DIR "/tests/support/thingdata.py", m_things.str() }, m_things.str());
            ASSERT_EQ(written.status, 0) << written.output;
            std::ifstream file(m_things.str() + "/Zerth.dat", std::ios::binary);
            std::stringstream bytes;
            bytes << file.rdbuf();
            g_things.init();
            FileStream stream("Zerth.dat", bytes.str());
            g_things.readDat(stream);
        }

        testsupport::TempWorkDir m_things;
    };

    // What the burst left at its most, looked at after every turn of a loop
    // like the program's: the network polled, the dispatcher, the network
    // again, then a frame that draws the minimap at the map's centre.
    struct Most
    {
        size_t mapBlocks = 0;
        size_t textCleanups = 0;
        size_t minimapBlocks = 0;
        size_t recordBytes = 0;
        size_t pictures = 0;
        // Pictures beyond the blocks drawn within the last second and a bit.
        long long picturesOverDrawn = 0;
        int turnsAway = 0;
    };
}

// A burst of far places sent in one write, as a hostile or broken server
// might: while it is read the map holds only the places about its centre,
// no cleaned tile waits for a frame, the minimap's blocks stop at their cap
// in a kilobyte or so each, only the blocks drawn lately keep a texture, and
// the loop turns all along (the burst takes many turns, not one).
TEST_F(FarPlacesBurstTest, ABurstOfFarPlacesKeepsTheMapAndTheMinimapBoundedWhileItArrives)
{
    constexpr int Burst = 1500;
    // The minimap's area drawn each frame: 5 × 5 blocks at most.
    const Rect shown(0, 0, 256, 256);
    constexpr size_t DrawnAtMost = 25;
    for (const uint16_t version : { 1100, 1405 }) {
        useTableVersion(version);
        loadThings();
        BurstWorld world(version, Burst);
        ASSERT_TRUE(world.ready()) << version;
        g_crypt.rsaSetPublicKey(world.modulus(), world.exponent());
        const std::string key = sessionKeyOf(world.loginPort());
        ASSERT_FALSE(key.empty()) << version;
        run("described = 0 g_game.onMapDescription = function() described = described + 1 end");
        g_game.setProtocolGameFactory([] { return std::make_shared<ProtocolGame>(); });
        g_game.loginWorld("player@test", "right-pass", "Loopback", "127.0.0.1", world.gamePort(), "Alice", "", key, "");

        Most most;
        std::deque<int64_t> draws;
        const Position home(1000, 1000, 7);
        const auto started = std::chrono::steady_clock::now();
        // The entering's description, the burst's, the player's own place again.
        while (std::stoi(global("described")) < Burst + 2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(240)) {
            g_clock.update();
            bool received = Connection::poll();
            g_dispatcher.poll();
            received = Connection::poll() || received;
            g_clock.update();
            if (!received)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // What the turn's reading left for the frame, before the frame takes it.
            most.textCleanups = std::max(most.textCleanups, g_map.getTextCleanupsWaiting());
            const Position centre = g_map.getCentralPosition();
            g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] { g_minimap.draw(shown, centre, 1.0f, Color::black); });
            g_drawDispatcher.poll();
            const int64_t now = g_clock.millis();
            draws.push_back(now);
            while (now - draws.front() > Minimap::PictureKeepMillis + 200)
                draws.pop_front();
            if (centre.isValid() && centre != home)
                ++most.turnsAway;
            most.mapBlocks = std::max(most.mapBlocks, g_map.getBlockCount());
            most.minimapBlocks = std::max(most.minimapBlocks, g_minimap.getBlockCount());
            most.recordBytes = std::max(most.recordBytes, g_minimap.getRecordBytes());
            most.pictures = std::max(most.pictures, g_minimap.getPictureCount());
            most.picturesOverDrawn = std::max(most.picturesOverDrawn, static_cast<long long>(g_minimap.getPictureCount()) - static_cast<long long>(DrawnAtMost * draws.size()));
        }
        ASSERT_EQ(std::stoi(global("described")), Burst + 2) << version << ": " << world.events().substr(0, 2000);
        EXPECT_NE(world.events().find("\"burst\""), std::string::npos) << version;
        EXPECT_EQ(g_map.getCentralPosition(), home) << version;

        // The places about the centre: eight floors of one description, and the sweep's room.
        EXPECT_LE(most.mapBlocks, 2 * Map::BlockSweep) << version;
        EXPECT_EQ(most.textCleanups, 0u) << version << ": no text was put anywhere";
        EXPECT_EQ(most.minimapBlocks, Minimap::MaxBlocks) << version << ": the burst reaches the cap";
        EXPECT_LE(most.recordBytes, Minimap::MaxBlocks * 1300) << version;
        EXPECT_GE(most.pictures, 1u) << version;
        EXPECT_LE(most.picturesOverDrawn, 0) << version;
        EXPECT_GE(most.turnsAway, 10) << version << ": the burst was read in one go, the loop held all along";

        leaveSession();
        g_map.cleanGameState();
        g_minimap.clean();
        g_things.terminate();
    }
}
