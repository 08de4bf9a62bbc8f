#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <lzma.h>

#include <client/map/satellitechunkdecoder.h>
#include <client/map/satellitechunkfile.h>
#include <client/map/satellitemap.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/stdext/logger.h>

#include "framework/ui/recordeddraws.h"
#include "support/tempworkdir.h"

namespace
{
    void putU32(std::string& data, size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[offset + i] = static_cast<char>(value >> (8 * i));
    }

    // A BMP of the given pixel colour (r, g, b, a per pixel, rows from the top).
    std::string bmp(int width, int height, int bits, bool topDown, const std::vector<uint32_t>& rgba, bool bitFields = false)
    {
        const size_t offset = bitFields ? 66 : 54;
        const size_t bytes = bits / 8;
        const size_t row = (bytes * width + 3) / 4 * 4;
        std::string data(offset + row * height, '\0');
        data[0] = 'B';
        data[1] = 'M';
        putU32(data, 10, static_cast<uint32_t>(offset));
        putU32(data, 18, static_cast<uint32_t>(width));
        putU32(data, 22, static_cast<uint32_t>(topDown ? -height : height));
        data[28] = static_cast<char>(bits);
        putU32(data, 30, bitFields ? 3 : 0);
        if (bitFields) {
            // Red in the low byte, green next, blue next, alpha on top.
            putU32(data, 54, 0x000000FF);
            putU32(data, 58, 0x0000FF00);
            putU32(data, 62, 0x00FF0000);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t c = rgba[y * width + x];
                const size_t at = offset + (topDown ? y : height - 1 - y) * row + x * bytes;
                if (bitFields) {
                    putU32(data, at, c);
                    continue;
                }
                data[at] = static_cast<char>(c >> 16);
                data[at + 1] = static_cast<char>(c >> 8);
                data[at + 2] = static_cast<char>(c);
                if (bytes == 4)
                    data[at + 3] = static_cast<char>(c >> 24);
            }
        return data;
    }

    std::string chunkFile(const std::string& payload)
    {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 1);
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
            return {};
        std::string out(payload.size() + 4096, '\0');
        stream.next_in = reinterpret_cast<const uint8_t*>(payload.data());
        stream.avail_in = payload.size();
        stream.next_out = reinterpret_cast<uint8_t*>(out.data());
        stream.avail_out = out.size();
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
            return {};
        out.resize(out.size() - stream.avail_out);
        lzma_end(&stream);
        return std::string(32, 'p') + out;
    }

    const std::vector<uint32_t> Picture{ 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF102030, 0xFF405060, 0xFF708090 };
}

TEST(SatelliteChunkFile, NamesAreReadWithRangeChecks)
{
    struct Case
    {
        const char* name;
        bool accepted;
        SatelliteChunkKey key;
        bool satellite;
    };
    const Case cases[] = {
        { "satellite-32-1000-1000-7-a.bmp.lzma", true, { 32, 1000, 1000, 7 }, true },
        { "satellite-32-1000-1000-7.bmp.lzma", true, { 32, 1000, 1000, 7 }, true },
        { "minimap-64--3-5-0-x.bmp.lzma", true, { 64, -3, 5, 0 }, false },
        { "satellite-48-1-1-7-a.bmp.lzma", false, {}, false },
        { "SATELLITE-32-1-1-7-a.bmp.lzma", false, {}, false },
        { "satellite-32-1-1-16-a.bmp.lzma", false, {}, false },
        { "terrain-32-1-1-7-a.bmp.lzma", false, {}, false },
        { "satellite-32-1-1-7-a.bmp", false, {}, false },
        { "satellite-32-1-1-a.bmp.lzma", false, {}, false },
        { "satellite-32-99999999999-1-7.bmp.lzma", false, {}, false },
        { "satellite-32-2147483647-1-7.bmp.lzma", true, { 32, 2147483647, 1, 7 }, true },
        { "satellite-32--2147483648-1-7.bmp.lzma", true, { 32, -2147483647 - 1, 1, 7 }, true },
        { "satellite-32-2147483648-1-7.bmp.lzma", false, {}, false },
        { "satellitesatellite-32-1-1-7.bmp.lzma", false, {}, false },
    };
    for (const Case& c : cases) {
        const auto file = SatelliteChunkFile::fromName("maps", c.name);
        ASSERT_EQ(file.has_value(), c.accepted) << c.name;
        if (!file)
            continue;
        EXPECT_EQ(file->key, c.key) << c.name;
        EXPECT_EQ(file->satellite, c.satellite) << c.name;
        EXPECT_EQ(file->path, std::string("maps/") + c.name);
    }
}

TEST(SatelliteChunkDecoder, BmpLayoutsGiveTheSamePicture)
{
    const int w = 3, h = 2;
    const ImagePtr bottomUp = SatelliteChunkDecoder::decodeBmp(bmp(w, h, 24, false, Picture));
    const ImagePtr topDown = SatelliteChunkDecoder::decodeBmp(bmp(w, h, 32, true, Picture));
    const ImagePtr fields = SatelliteChunkDecoder::decodeBmp(bmp(w, h, 32, false, Picture, true));
    ASSERT_TRUE(bottomUp && topDown && fields);
    for (const ImagePtr& image : { bottomUp, topDown, fields }) {
        ASSERT_EQ(image->getWidth(), w);
        ASSERT_EQ(image->getHeight(), h);
        for (size_t i = 0; i < Picture.size(); ++i)
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_EQ(image->getPixels()[i * 4 + channel], static_cast<uint8_t>(Picture[i] >> (8 * channel))) << i;
    }
}

TEST(SatelliteChunkDecoder, RefusedBmps)
{
    const std::string good = bmp(2, 2, 24, false, { 1, 2, 3, 4 });
    auto with = [&](size_t offset, uint32_t value, std::string data) {
        putU32(data, offset, value);
        return data;
    };
    std::string bits16 = good;
    bits16[28] = 16;
    const std::string refused[] = {
        good.substr(0, 53),
        "XM" + good.substr(2),
        with(18, 0, good),
        with(18, 4097, good),
        with(22, static_cast<uint32_t>(-4097), good),
        with(30, 1, good),
        bits16,
        bmp(2, 2, 24, false, { 1, 2, 3, 4 }).substr(0, good.size() - 1),
        with(10, static_cast<uint32_t>(good.size()), good),
        with(10, 0xFFFFFFF0u, good),
        with(18, 4096, with(22, 4096, good)),
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(SatelliteChunkDecoder::decodeBmp(refused[i]), nullptr) << i;
    std::string fields24 = bmp(2, 2, 24, false, { 1, 2, 3, 4 });
    putU32(fields24, 30, 3);
    EXPECT_EQ(SatelliteChunkDecoder::decodeBmp(fields24), nullptr);
}

TEST(SatelliteChunkDecoder, DecompressesTheStreamAfterThePrefix)
{
    const std::string picture = bmp(3, 2, 24, false, Picture);
    const std::string file = chunkFile(picture);
    EXPECT_EQ(SatelliteChunkDecoder::decompress(file), picture);
    EXPECT_EQ(SatelliteChunkDecoder::decompress(file.substr(0, 45)), "");
    EXPECT_EQ(SatelliteChunkDecoder::decompress(file.substr(0, file.size() - 4)), "") << "a cut stream";
    std::string damaged = file;
    damaged[32] = static_cast<char>(0xFF); // properties byte out of range
    EXPECT_EQ(SatelliteChunkDecoder::decompress(damaged), "");
}

namespace
{
    // A scratch directory of chunk files mounted for the satellite map to read.
    class SatelliteMapTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            g_resources.init(nullptr);
            ASSERT_TRUE(g_resources.addSearchPath(work.str(), true));
            std::filesystem::create_directory(work.path() / "maps");
            std::filesystem::create_directory(work.path() / "other");
        }
        void TearDown() override
        {
            map.clear();
            g_resources.terminate();
        }
        void chunk(const std::string& name, const std::string& contents = "x") const { work.write("maps/" + name, contents); }

        testsupport::TempWorkDir work;
        SatelliteMap map;
    };
}

TEST_F(SatelliteMapTest, IndexesFloorsOfADirectory)
{
    chunk("satellite-32-1000-1000-7-a.bmp.lzma");
    chunk("satellite-16-1000-1000-7-a.bmp.lzma");
    chunk("satellite-64-10-10-8.bmp.lzma");
    chunk("minimap-32-1-1-3.bmp.lzma");
    chunk("satellite-48-1-1-7-a.bmp.lzma");
    chunk("readme.txt");
    EXPECT_EQ(map.loadFloors("maps", 7, 7), 2);
    EXPECT_EQ(map.loadFloors("maps", 0, 15), 2) << "only the other floors are new";
    EXPECT_EQ(map.loadDirectory("maps"), 4);
    EXPECT_EQ(map.loadDirectory("maps"), 4) << "the directory is cleared first";
    EXPECT_TRUE(map.hasChunksForFloor(7));
    EXPECT_TRUE(map.hasChunksForFloor(8));
    EXPECT_FALSE(map.hasChunksForView(8)) << "no satellite pictures below floor 7";
    EXPECT_TRUE(map.hasChunksForView(5));
    EXPECT_FALSE(map.hasChunksForFloor(3));
    EXPECT_TRUE(map.hasMinimapChunksForFloor(3));
    EXPECT_EQ(map.loadFloors("other", 0, 15), 0);
    EXPECT_FALSE(map.hasChunksForFloor(7)) << "another directory replaces the index";
}

TEST(SatelliteMap, LevelsOfDetail)
{
    for (const auto& [scale, lod, fallback] : { std::tuple{ 3.0f, 16, 32 }, { 2.0f, 16, 32 }, { 1.5f, 32, 64 }, { 1.0f, 32, 64 }, { 0.5f, 64, 64 } }) {
        EXPECT_EQ(SatelliteMap::lodForScale(scale), lod) << scale;
        EXPECT_EQ(SatelliteMap::fallbackLod(lod), fallback) << scale;
    }
}

TEST_F(SatelliteMapTest, ChunkPicturesMustBe512Square)
{
    const std::vector<uint32_t> big(512 * 512, 0xFF336699), small(256 * 256, 0xFF336699);
    chunk("satellite-32-0-0-7.bmp.lzma", chunkFile(bmp(512, 512, 24, false, big)));
    chunk("satellite-32-16-0-7.bmp.lzma", chunkFile(bmp(256, 256, 24, false, small)));
    const ImagePtr image = SatelliteMap::loadChunkImage("maps/satellite-32-0-0-7.bmp.lzma");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixels()[0], 0x99);
    EXPECT_EQ(SatelliteMap::loadChunkImage("maps/satellite-32-16-0-7.bmp.lzma"), nullptr);
    EXPECT_EQ(SatelliteMap::loadChunkImage("maps/missing.bmp.lzma"), nullptr);
}

TEST_F(SatelliteMapTest, ChunksNamedFarOffTheMapAndHugeScalesDrawWithinReach)
{
    // Their places are some 2^36 tiles away: the sanitizer build stops at an
    // int that overflows on the way to the screen.
    chunk("satellite-32-2000000000-0-7.bmp.lzma");
    chunk("satellite-64--2000000000-2000000000-7.bmp.lzma");
    ASSERT_EQ(map.loadDirectory("maps"), 2);
    for (const float scale : { 1.0f, std::ldexp(1.0f, -25), std::ldexp(1.0f, 26), std::ldexp(1.0f, 127) })
        map.draw(Rect(0, 0, 200, 200), Position(32000, 32000, 7), scale, Color::white, 1.0f);
    EXPECT_TRUE(map.hasChunksForFloor(7));
}

namespace
{
    // The satellite map drawing into a recorded pool, its chunks read on a
    // worker whose results come back through the dispatcher.
    class SatelliteDrawTest : public SatelliteMapTest
    {
    protected:
        void SetUp() override
        {
            SatelliteMapTest::SetUp();
            g_atlas.init(0);
            g_dispatcher.init();
            m_programPool = std::exchange(g_threadPool, std::make_unique<ThreadPool>(1));
        }
        void TearDown() override
        {
            g_threadPool->waitForTasks();
            // The tests after this one in the process find the program's pool again.
            g_threadPool = std::move(m_programPool);
            g_dispatcher.poll();
            SatelliteMapTest::TearDown();
            g_atlas.terminate();
        }
        // One frame's textured quads.
        std::vector<Rect> frame(float scale)
        {
            std::vector<Rect> drawn;
            for (const uidrawtest::Quad& quad : uidrawtest::record([&] { map.draw(Screen, Center, scale, Color::white, 1.0f); }))
                if (quad.textured)
                    drawn.push_back(quad.dest);
            return drawn;
        }
        // The worker's results reach the map when the dispatcher runs.
        static void finishLoads()
        {
            g_threadPool->waitForTasks();
            g_dispatcher.poll();
        }

        static inline const Rect Screen{ 0, 0, 200, 200 };
        static inline const Position Center{ 32008, 32008, 7 };
        std::string picture = chunkFile(bmp(512, 512, 24, false, std::vector<uint32_t>(512 * 512, 0xFF336699)));

    private:
        std::unique_ptr<ThreadPool> m_programPool;
    };
}

TEST_F(SatelliteDrawTest, TheCoarserLevelShowsWhileTheFinerLoadsAndAFailedChunkIsNotAskedForAgain)
{
    chunk("satellite-32-1000-1000-7.bmp.lzma", picture);
    chunk("satellite-16-1000-1000-7.bmp.lzma", picture);
    chunk("satellite-16-992-1000-7.bmp.lzma", "damaged");
    ASSERT_EQ(map.loadDirectory("maps"), 3);
    // The 32-tile level at scale 1 (the 64-tile level under it is empty).
    const Rect coarse = Rect::fromEdges(91, 91, 91 + 511, 91 + 511);
    EXPECT_TRUE(frame(1.0f).empty()) << "nothing is drawn before its chunk is read";
    EXPECT_TRUE(frame(1.0f).empty()) << "the load is still waiting for the dispatcher";
    finishLoads();
    EXPECT_EQ(frame(1.0f), std::vector<Rect>{ coarse }) << "shown from the frame after the load";

    // Closer in, the 16-tile level is chosen; the 32-tile one stands in for it.
    const Rect coarseNear = Rect::fromEdges(83, 83, 83 + 1023, 83 + 1023);
    const Rect fine = Rect::fromEdges(83, 83, 83 + 511, 83 + 511);
    EXPECT_EQ(frame(2.0f), std::vector<Rect>{ coarseNear }) << "the finer level is still loading";
    finishLoads();
    EXPECT_EQ(frame(2.0f), (std::vector<Rect>{ coarseNear, fine })) << "the coarser level first, the finer over it";

    // The damaged neighbour on the left failed in the last load: it is not read again.
    int failures = 0;
    g_logger.setOnLog([&failures](Fw::LogLevel, std::string_view message, int64_t) {
        failures += message.find("failed to load chunk 'maps/satellite-16-992-1000-7.bmp.lzma'") != std::string_view::npos;
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(2.0f), (std::vector<Rect>{ coarseNear, fine }));
        finishLoads();
    }
    g_logger.setOnLog(nullptr);
    EXPECT_EQ(failures, 0);
}

TEST_F(SatelliteDrawTest, ALoadFinishingAfterAClearIsDropped)
{
    chunk("satellite-32-1000-1000-7.bmp.lzma", picture);
    ASSERT_EQ(map.loadDirectory("maps"), 1);
    EXPECT_TRUE(frame(1.0f).empty());
    map.clear();
    ASSERT_EQ(map.loadDirectory("maps"), 1);
    finishLoads();
    EXPECT_TRUE(frame(1.0f).empty()) << "the old load does not fill the new table";
    finishLoads();
    EXPECT_EQ(frame(1.0f).size(), 1u) << "the new table asked for its own";
}
