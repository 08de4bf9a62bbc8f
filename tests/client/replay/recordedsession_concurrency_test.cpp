#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <client/game/session/client.h>
#include <client/map/map.h>
#include <client/protocol/protocolgame.h>
#include <client/map/lightview.h>
#include <client/map/mapview.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtypemanager.h>
#include <client/widgets/uimap.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/net/connection.h>
#include <framework/net/recordingpath.h>
#include <framework/ui/uimanager.h>

#include "client/protocol/worldtestsupport.h"

// The shipped recording plays through the game protocol into the map on the
// logic thread, one frame preparation of the application after each poll:
// the light and foreground-map pools are drawn in pool tasks beside the map
// pool, and a main thread takes the prepared frames as they come. Run under
// ThreadSanitizer by `make tsan`.
namespace recordedsessionframes
{
    using namespace protocoltest;
    using Bsq::ServerOpcode;

    constexpr uint32_t PlayerId = 0x10000001, RatId = 0x40000010, GuideId = 0x40000020;
    constexpr uint16_t Version = 1100;
    constexpr const char* RecordName = "session-1100.rec";
    constexpr int64_t FrameMillis = 60;

    const std::filesystem::path& dataDir()
    {
        static const std::filesystem::path dir = std::filesystem::path(BRISQUEL_SOURCE_DIR) / "data";
        return dir;
    }

    std::string hex(const std::string& bytes)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        std::string out;
        for (const char c : bytes) {
            out += Digits[static_cast<uint8_t>(c) >> 4];
            out += Digits[static_cast<uint8_t>(c) & 15];
        }
        return out;
    }

    // The application's own frame preparation, run on the test's logic thread.
    class ProgramFrames : public GraphicalApplication
    {
    public:
        explicit ProgramFrames(std::shared_ptr<ApplicationDrawEvents> events)
        {
            setDrawEvents(std::move(events));
            setOnlineCheck([] { return g_game.isOnline(); });
        }
        using GraphicalApplication::prepareFrame;
    };

    // g_client as the application sees it, counting the pools it was asked to draw.
    class CountedClient : public ApplicationDrawEvents
    {
    public:
        void preLoad() override { g_client.preLoad(); }
        void draw(DrawPoolType type) override
        {
            g_client.draw(type);
            ++m_drawn[static_cast<size_t>(type)];
        }
        bool canDraw(DrawPoolType type) const override { return g_client.canDraw(type); }
        bool isLoadingAsyncTexture() override { return g_client.isLoadingAsyncTexture(); }
        bool isLoadingAsyncTextureForced() override { return g_client.isLoadingAsyncTextureForced(); }
        void onLoadingAsyncTextureChanged(bool loadingAsync) override { g_client.onLoadingAsyncTextureChanged(loadingAsync); }
        void doMapScreenshot(std::string fileName) override { g_client.doMapScreenshot(std::move(fileName)); }

        int drawn(DrawPoolType type) const { return m_drawn[static_cast<size_t>(type)].load(); }

    private:
        std::array<std::atomic<int>, static_cast<size_t>(DrawPoolType::LAST) + 1> m_drawn{};
    };

    class RecordedSessionFramesTest : public ProtocolGameTest
    {
    protected:
        void SetUp() override
        {
            ProtocolGameTest::SetUp();
            useTableVersion(Version);
            ProtocolGame::buildMessageModesMap(Version);
            prepareSession();
            g_resources.init(nullptr);
            ASSERT_TRUE(g_resources.addSearchPath(dataDir().string(), true));
            g_things.init();
            ASSERT_TRUE(g_things.loadDat("/things/1100/Zerth.dat"));
            ASSERT_TRUE(g_sprites.loadSpr("/things/1100/Zerth"));
            startWorldMap();
            g_ui.init();
            g_lua.registerClass<UIMap, UIWidget>();
            g_atlas.init(0);
            m_map = std::make_shared<UIMap>();
            m_map->setId("gameMapPanel");
            g_ui.getRootWidget()->addChild(m_map);
            m_map->setDrawLights(true);
            m_map->setRect(Rect(0, 0, 480, 352));
            g_dispatcher.poll();
            g_game.setProtocolGameFactory([] { return std::make_shared<ProtocolGame>(); });
            std::filesystem::create_directories(m_root / "records");
            RecordingPath::overrideDirectory(m_root.string());
        }

        void TearDown() override
        {
            RecordingPath::overrideDirectory("");
            g_game.terminate();
            m_map->destroy();
            m_map.reset();
            g_ui.terminate();
            g_dispatcher.poll();
            g_drawDispatcher.poll();
            g_atlas.terminate();
            endWorldMap(m_clock);
            g_sprites.unload();
            g_resources.terminate();
            ProtocolGameTest::TearDown();
        }

        // The shipped recording with a dim world, lit creatures and a few
        // missiles: the light pool has work to do.
        void writeRecording()
        {
            std::ifstream in(dataDir() / "records" / "demo-1100.rec");
            std::vector<std::pair<int64_t, std::string>> lines;
            for (std::string line; std::getline(in, line);) {
                std::istringstream words(line);
                std::string direction;
                int64_t time = 0;
                words >> direction >> time;
                lines.emplace_back(time, line);
            }
            ASSERT_GT(lines.size(), 40u) << "the shipped recording";
            const auto add = [&lines](int64_t time, const Wire& wire) { lines.emplace_back(time, "< " + std::to_string(time) + " " + hex(wire.str())); };
            add(200, Wire().op(ServerOpcode::WorldLight).u8(40).u8(215));
            for (const uint32_t id : { PlayerId, RatId, GuideId })
                add(200, Wire().op(ServerOpcode::CreatureLight).u32(id).u8(4).u8(180));
            for (int64_t time = 1000; time < 28000; time += 1300)
                add(time, Wire().op(ServerOpcode::DistanceMissile).pos(97, 102, 7).pos(103, 98, 7).u8(1));
            std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::ofstream out(m_root / "records" / RecordName);
            for (const auto& [time, line] : lines)
                out << line << '\n';
        }

        std::shared_ptr<UIMap> m_map;
        FakeClock m_clock;
    };
}

using recordedsessionframes::RecordedSessionFramesTest;

TEST_F(RecordedSessionFramesTest, ConcurrencyOfTheLightAndForegroundMapTasksBesideTheMapWhileARecordingPlays)
{
    using namespace recordedsessionframes;
    writeRecording();
    const auto counted = std::make_shared<CountedClient>();
    ProgramFrames frames(counted);

    // The main loop: it takes each pool's prepared frame while the next is prepared.
    std::atomic<bool> done{ false };
    std::thread mainLoop([&done] {
        while (!done.load()) {
            bool took = false;
            for (int i = 0; i < static_cast<int>(DrawPoolType::LAST); ++i) {
                DrawPool* pool = g_atlas.get(static_cast<DrawPoolType>(i));
                if (pool && pool->isEnabled() && pool->isFrameReady()) {
                    pool->drawObjects();
                    took = true;
                }
            }
            if (!took)
                std::this_thread::yield();
        }
    });

    g_game.playRecord(RecordName);
    bool started = false;
    int movedFrames = 0;
    size_t lightSources = 0;
    Position last;
    for (int frame = 0; frame < 1000 && (!started || g_game.isOnline()); ++frame) {
        m_clock.advance(FrameMillis);
        Connection::poll();
        g_dispatcher.poll();
        Connection::poll();
        if (!started && g_game.isOnline()) {
            started = true;
            // As the game screen does when the game starts.
            m_map->followCreature(g_game.getLocalPlayer());
        }
        if (const LocalPlayerPtr player = g_game.getLocalPlayer(); started && player) {
            movedFrames += player->getPosition() != last ? 1 : 0;
            last = player->getPosition();
        }
        // A frame still waiting for the main loop is not prepared again.
        for (int wait = 0; wait < 100000 && !frames.canDrawMap() && g_game.isOnline(); ++wait)
            std::this_thread::yield();
        frames.prepareFrame();
        // The frame's tasks are over: the light view holds what they found.
        lightSources = std::max(lightSources, m_map->mapView()->getLightView()->getSources().size());
    }
    done = true;
    mainLoop.join();

    EXPECT_TRUE(started);
    EXPECT_FALSE(g_game.isOnline()) << "the recording played to its end";
    EXPECT_GE(movedFrames, 10) << "the player walked while frames were prepared";
    EXPECT_GE(counted->drawn(DrawPoolType::MAP), 200);
    EXPECT_GE(counted->drawn(DrawPoolType::LIGHT), 200);
    EXPECT_GE(counted->drawn(DrawPoolType::FOREGROUND_MAP), 100);
    EXPECT_GE(lightSources, 3u) << "the lit creatures";
    EXPECT_EQ(g_client.getGameMapDrawer(), nullptr) << "the game's end drops the map widget";
}
