#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <zlib.h>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/item.h>
#include <client/map/minimap.h>
#include <client/map/tile.h>
#include <client/things/thingtypemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>

#include "client/things/datfixture.h"
#include "framework/core/fakeclock.h"
#include "support/lastlogmessage.h"
#include "support/tempworkdir.h"

namespace
{
    // A fresh minimap of 16 floors (0 to 15), as the default setup gives.
    struct MinimapFixture : ::testing::Test
    {
        Minimap minimap;
        void SetUp() override { minimap.init(); }
    };

    void load(Minimap& minimap, const std::string& bytes)
    {
        FileStream stream("minimap.qvmm", bytes);
        minimap.readQvmm(stream);
    }

    std::string header(uint16_t version = 1)
    {
        std::string bytes = "QVMM";
        bytes += { 22, 0, static_cast<char>(version), 0, 0, 0, 0, 0, 8, 0 };
        return bytes + "QVMM 1.0";
    }

    std::string record(uint16_t x, uint16_t y, uint8_t z, const std::string& data)
    {
        std::string bytes;
        const size_t size = data.size();
        for (const size_t value : { size_t(x), size_t(x) >> 8, size_t(y), size_t(y) >> 8, size_t(z), size, size >> 8 })
            bytes += static_cast<char>(value & 0xFF);
        return bytes + data;
    }

    std::string compressed(const std::string& raw)
    {
        std::string out(compressBound(raw.size()), '\0');
        uLongf length = out.size();
        compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 3);
        out.resize(length);
        return out;
    }

    // A block's bytes where every record is flags 1, the given colour, speed 20.
    std::string blockBytes(uint8_t color)
    {
        std::string raw;
        for (int i = 0; i < MinimapBlock::TileCount; ++i)
            raw += { 1, static_cast<char>(color), 20 };
        return raw;
    }

    const std::string EndMarker{ '\xFF', '\xFF', '\xFF', '\xFF', '\xFF' };
}

TEST_F(MinimapFixture, UnknownPlacesAnswerTheEmptyRecordWithoutCreatingBlocks)
{
    for (const Position pos : { Position(100, 100, 7), Position(100, 100, 16), Position(-5, 3, 7) }) {
        EXPECT_EQ(minimap.getTile(pos), MinimapTile{});
        EXPECT_EQ(minimap.getTileWithBlock(pos).first, nullptr);
        EXPECT_FALSE(minimap.hasBlock(pos));
    }
    minimap.updateTile({ 130, 70, 7 }, { MinimapTileWasSeen, 12, 15 });
    EXPECT_EQ(minimap.getTile({ 130, 70, 7 }), (MinimapTile{ 1, 12, 15 }));
    EXPECT_TRUE(minimap.hasBlock({ 191, 127, 7 }));
    EXPECT_FALSE(minimap.hasBlock({ 192, 127, 7 }));
    EXPECT_FALSE(minimap.hasBlock({ 130, 70, 6 }));
    const auto [block, tile] = minimap.getTileWithBlock({ 130, 70, 7 });
    minimap.clean();
    EXPECT_EQ(tile.color, 12);
    EXPECT_EQ(block->getTile(130, 70).color, 12) << "the caller's block outlives a clean";
    EXPECT_EQ(minimap.getTile({ 130, 70, 7 }), MinimapTile{});
}

TEST_F(MinimapFixture, EachRecordGoesToTheBlockOfItsOwnPlaceWhateverWentBefore)
{
    // Neighbours in one block, then across a block's edge, onto another floor
    // and another row of blocks, and back.
    const std::vector<std::pair<Position, uint8_t>> records{
        { { 130, 70, 7 }, 1 }, { { 131, 70, 7 }, 2 }, { { 127, 70, 7 }, 3 }, { { 127, 70, 6 }, 4 },
        { { 127, 6, 6 }, 5 },  { { 127, 6, 7 }, 6 },  { { 130, 71, 7 }, 7 },
    };
    for (const auto& [pos, color] : records)
        minimap.updateTile(pos, { MinimapTileWasSeen, color, 10 });
    for (const auto& [pos, color] : records)
        EXPECT_EQ(minimap.getTile(pos).color, color) << pos.toString();
    EXPECT_EQ(minimap.getBlockCount(), 5u);

    // After a clean the next record makes a block of its own, even where the
    // one before went and while a caller still holds the old block.
    const auto [held, record] = minimap.getTileWithBlock({ 130, 71, 7 });
    minimap.clean();
    minimap.updateTile({ 130, 70, 7 }, { MinimapTileWasSeen, 9, 10 });
    EXPECT_EQ(minimap.getTile({ 130, 70, 7 }).color, 9);
    EXPECT_EQ(minimap.getBlockCount(), 1u);
    EXPECT_EQ(held->getTile(130, 70).color, 1);
    EXPECT_EQ(record.color, 7);
}

TEST_F(MinimapFixture, AGroundsSpeedIsRecordedInTensRoundedUp)
{
    struct Case
    {
        uint16_t speed;
        uint8_t recorded;
    };
    const Position pos{ 100, 100, 7 };
    for (const Case c : { Case{ 0, 0 }, { 1, 1 }, { 150, 15 }, { 151, 16 }, { 159, 16 }, { 2540, 254 }, { 2541, 255 }, { 2551, 255 }, { 65535, 255 } }) {
        using datfixture::Bytes;
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        Bytes dat;
        dat.header(0x1234, 100, 0, 0, 0);
        dat.record(Bytes().u8(ThingAttrGround).u16(c.speed), format);
        g_gameFeatures.storeClientVersion(960);
        g_things.init();
        FileStream stream("speed.dat", dat.str());
        g_things.readDat(stream);
        const TilePtr tile = std::make_shared<Tile>(pos);
        tile->addThing(Item::create(100), -1);
        minimap.updateTile(pos, tile);
        EXPECT_EQ(minimap.getTile(pos).speed, c.recorded) << c.speed;
        tile->clean();
        g_things.terminate();
    }
    g_gameFeatures.clearFeatures();
}

TEST(MinimapBlock, PaletteAndTransparency)
{
    EXPECT_EQ(MinimapBlock::colorOf(215), 0xFFFFFFFFu);
    EXPECT_EQ(MinimapBlock::colorOf(1), 0xFF330000u);
    EXPECT_EQ(MinimapBlock::colorOf(255), 0xFF000000u);
    for (const uint8_t transparent : { 0, 216, 254 })
        EXPECT_EQ(MinimapBlock::colorOf(transparent), 0u);
}

TEST(MinimapGeometry, MapRectAndRoundTrips)
{
    const Rect screen(10, 20, 100, 100);
    const Position center(1000, 1000, 7);
    const Rect mapRect = Minimap::calcMapRect(screen, center, 3.0f);
    EXPECT_EQ(mapRect.width(), 33);
    EXPECT_EQ(mapRect.height(), 34);
    EXPECT_EQ(mapRect.left(), 1000 - 16);
    EXPECT_EQ(mapRect.top(), 1000 - 16);
    for (const float scale : { 1.0f, 2.0f, 4.0f, 8.0f })
        for (const Position pos : { Position(1000, 1000, 7), Position(1003, 995, 7), Position(998, 1002, 7) }) {
            const Point point = Minimap::getTilePoint(pos, screen, center, scale);
            EXPECT_EQ(Minimap::getTilePosition(point, screen, center, scale), pos) << scale;
        }
    EXPECT_EQ(Minimap::getTilePoint({ 1000, 1000, 6 }, screen, center, 2.0f), Point(-1, -1));
    EXPECT_FALSE(Minimap::getTileRect({ 1000, 1000, 6 }, screen, center, 2.0f).isValid());
    EXPECT_EQ(Minimap::getTilePosition({ 50, 50 }, Rect(), center, 2.0f), Position());
}

TEST_F(MinimapFixture, AnEmptySaveIsTheHeaderAndTheEndMarker)
{
    minimap.getBlock({ 64, 64, 7 }); // created but never seen: not saved
    const std::string bytes = minimap.qvmmBytes();
    EXPECT_EQ(bytes, header() + EndMarker);
    EXPECT_EQ(bytes.size(), 27u);
}

TEST_F(MinimapFixture, SaveAndLoadGiveBackEveryRecord)
{
    minimap.updateTile({ 64, 128, 7 }, { 1, 40, 15 });
    minimap.updateTile({ 65535, 65535, 0 }, { 5, 215, 255 });
    minimap.updateTile({ 3, 4, 15 }, { 3, 0, 1 });
    const std::string bytes = minimap.qvmmBytes();

    Minimap copy;
    copy.init();
    copy.updateTile({ 5000, 5000, 7 }, { 1, 9, 9 });
    load(copy, bytes);
    for (const Position pos : { Position(64, 128, 7), Position(65535, 65535, 0), Position(3, 4, 15), Position(65, 128, 7) })
        EXPECT_EQ(copy.getTile(pos), minimap.getTile(pos)) << pos.toString();
    EXPECT_EQ(copy.getTile({ 5000, 5000, 7 }), (MinimapTile{ 1, 9, 9 })) << "blocks not in the file stay";
    EXPECT_TRUE(copy.getTileWithBlock({ 64, 128, 7 }).first->wasSeen()) << "loaded blocks are saved again";
}

TEST_F(MinimapFixture, DamagedFiles)
{
    const std::string good = record(64, 64, 7, compressed(blockBytes(30)));
    struct Case
    {
        const char* name;
        std::string bytes;
        bool throws;
        bool goodBlockLoaded;
    };
    std::string badStream = record(128, 64, 7, compressed(blockBytes(40)));
    badStream[20] ^= 0x5A;
    const Case cases[] = {
        { "bad magic", "QVMX" + header().substr(4) + EndMarker, true, false },
        { "version 2", header(2) + EndMarker, true, false },
        { "ends after the header", header(), true, false },
        { "ends inside a record's data", header() + good.substr(0, good.size() - 1), true, false },
        { "ends inside the next record", header() + good + good.substr(0, 6), true, true },
        { "oversized record", header() + good + record(128, 64, 7, std::string(12305, 'x')) + good, false, true },
        { "floor 16", header() + good + record(128, 64, 16, compressed(blockBytes(40))) + record(0, 0, 7, compressed(blockBytes(50))), false, true },
        { "bad stream", header() + good + badStream + EndMarker, false, true },
        { "short inflate", header() + good + record(128, 64, 7, compressed(blockBytes(40).substr(3))) + EndMarker, false, true },
        { "long inflate", header() + good + record(128, 64, 7, compressed(blockBytes(40) + "x")) + EndMarker, false, true },
    };
    for (const Case& c : cases) {
        Minimap target;
        target.init();
        target.updateTile({ 130, 70, 7 }, { 1, 77, 10 });
        if (c.throws)
            EXPECT_ANY_THROW(load(target, c.bytes)) << c.name;
        else
            EXPECT_NO_THROW(load(target, c.bytes)) << c.name;
        EXPECT_EQ(target.getTile({ 64, 64, 7 }).color, c.goodBlockLoaded ? 30 : 255) << c.name;
        EXPECT_EQ(target.getTile({ 130, 70, 7 }).color, 77) << c.name << ": a bad record keeps the block's records";
        EXPECT_EQ(target.getTile({ 0, 0, 7 }).color, 255) << c.name << ": nothing after a bad record is read";
    }
}

TEST_F(MinimapFixture, ImagesFillOnlyUnseenRecordsOnTheMap)
{
    // Row 0: red, water, transparent; row 1: white, green, red; the last column
    // falls past x 65535.
    const uint32_t pixels[] = { 0xFF0000FF, 0xFFCC0033, 0x00FFFFFF, 0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF };
    Image image(Size(3, 2), 4);
    for (size_t i = 0; i < std::size(pixels); ++i)
        for (int channel = 0; channel < 4; ++channel)
            image.getPixels()[i * 4 + channel] = static_cast<uint8_t>(pixels[i] >> (8 * channel));
    testsupport::TempWorkDir work;
    work.write("map.png", image.encodePNG());

    minimap.updateTile({ 65534, 11, 7 }, { MinimapTileWasSeen, 7, 10 });
    minimap.getBlock({ 65534, 10, 7 })->update();
    ASSERT_TRUE(minimap.loadImage((work.path() / "map.png").string(), { 65534, 10, 7 }, 0.0f));
    EXPECT_EQ(minimap.getTile({ 65534, 10, 7 }).color, 180) << "red";
    EXPECT_EQ(minimap.getTile({ 65535, 10, 7 }).color, 255) << "water is skipped";
    EXPECT_EQ(minimap.getTile({ 65534, 11, 7 }), (MinimapTile{ MinimapTileWasSeen, 7, 10 })) << "seen records stay";
    EXPECT_EQ(minimap.getTile({ 65535, 11, 7 }).color, 30) << "green";
    for (const Position wrapped : { Position(0, 11, 7), Position(0, 64, 7) })
        EXPECT_FALSE(minimap.hasBlock(wrapped)) << "nothing wraps past the edge";
    EXPECT_TRUE(minimap.getTileWithBlock({ 65534, 10, 7 }).first->mustUpdate());

    Minimap fresh;
    fresh.init();
    ASSERT_TRUE(fresh.loadImage((work.path() / "map.png").string(), { 0, 0, 7 }, 1.0f));
    EXPECT_EQ(fresh.qvmmBytes().size(), 27u) << "image data alone is not saved";
    EXPECT_FALSE(fresh.loadImage((work.path() / "missing.png").string(), { 0, 0, 7 }, 1.0f));

    // A floor above the map's highest adds no floor table: nothing is stored there.
    const Position high(0, 0, static_cast<uint8_t>(g_gameConfig.getMapMaxZ() + 1));
    EXPECT_FALSE(fresh.loadImage((work.path() / "map.png").string(), high, 1.0f));
    EXPECT_FALSE(fresh.hasBlock(high));
    EXPECT_EQ(fresh.qvmmBytes().size(), 27u);
}

TEST_F(MinimapFixture, AFileOfManySmallRecordsStopsAtTheBlockLimit)
{
    // Each record is some 40 bytes that inflate to a block of 12 kB.
    const std::string data = compressed(blockBytes(30));
    std::string file = header();
    const size_t records = Minimap::MaxBlocks + 10;
    for (size_t i = 0; i < records; ++i)
        file += record(static_cast<uint16_t>(i % 1024 * MinimapBlock::Size), static_cast<uint16_t>(i / 1024 * MinimapBlock::Size), 7, data);
    file += EndMarker;
    load(minimap, file);
    EXPECT_EQ(minimap.getBlockCount(), Minimap::MaxBlocks);
    EXPECT_NE(testsupport::lastLogMessage().find("past the limit of 16384 blocks"), std::string::npos) << testsupport::lastLogMessage();
    const Position last(static_cast<int>((Minimap::MaxBlocks - 1) % 1024 * 64), static_cast<int>((Minimap::MaxBlocks - 1) / 1024 * 64), 7);
    EXPECT_EQ(minimap.getTile(last).color, 30);
    EXPECT_FALSE(minimap.hasBlock({ last.x + 64, last.y, 7 }));

    // The map adds no block past the limit either; blocks held still take records.
    minimap.updateTile({ 100, 40000, 7 }, { MinimapTileWasSeen, 12, 15 });
    EXPECT_FALSE(minimap.hasBlock({ 100, 40000, 7 }));
    EXPECT_EQ(minimap.getBlock({ 100, 40000, 7 }), nullptr);
    minimap.updateTile({ 0, 0, 7 }, { MinimapTileWasSeen, 12, 15 });
    EXPECT_EQ(minimap.getTile({ 0, 0, 7 }).color, 12);
    minimap.clean();
    minimap.updateTile({ 100, 40000, 7 }, { MinimapTileWasSeen, 12, 15 });
    EXPECT_EQ(minimap.getBlockCount(), 1u);
}

TEST(MinimapGeometry, EveryScaleGivesFiguresOnTheScreensSide)
{
    const Rect screen(10, 20, 100, 100);
    const Position center(32000, 32000, 7);
    const Position far(65535, 0, 7);
    // The zooms of 8 bits: from 2^-128 to 2^127, and what no zoom gives.
    for (const float scale : { std::ldexp(1.0f, -128), std::ldexp(1.0f, -25), std::ldexp(1.0f, 26), std::ldexp(1.0f, 127), std::numeric_limits<float>::infinity(), 0.0f }) {
        const Rect mapRect = Minimap::calcMapRect(screen, center, scale);
        EXPECT_GE(mapRect.width(), 0) << scale;
        EXPECT_LE(mapRect.left(), center.x) << scale;
        EXPECT_GE(mapRect.right() + 1, center.x) << scale;
        const Point point = Minimap::getTilePoint(far, screen, center, scale);
        const Point middle = Minimap::getTilePoint(center, screen, center, scale);
        if (scale > 1.0f) {
            EXPECT_GT(point.x, screen.right()) << scale << ": a far tile lies off to the right";
            EXPECT_LT(point.y, screen.top()) << scale;
            EXPECT_EQ(Minimap::getTilePosition(middle, screen, center, scale), center) << scale;
        } else {
            EXPECT_TRUE(screen.contains(point)) << scale << ": the whole map within the screen";
        }
        EXPECT_GE(Minimap::getTileRect(center, screen, center, scale).width(), 0) << scale;
        const Position back = Minimap::getTilePosition(Point(INT32_MAX, INT32_MIN), screen, center, scale);
        EXPECT_GE(back.x, mapRect.left()) << scale;
    }
}

TEST_F(MinimapFixture, AColourFactorOfNoNumberIsOneAndAHugeOneKeepsTheLowBits)
{
    Image image(Size(1, 1), 4);
    for (int channel = 0; channel < 4; ++channel)
        image.getPixels()[channel] = static_cast<uint8_t>(0xFF0000FF >> (8 * channel));
    testsupport::TempWorkDir work;
    work.write("red.png", image.encodePNG());
    const std::string path = (work.path() / "red.png").string();
    struct Case
    {
        float factor;
        uint8_t color;
    };
    // Red at 1 is 180; a product of 2^32 or more has its low eight bits 0.
    const Case cases[] = { { 1.0f, 180 }, { std::numeric_limits<float>::quiet_NaN(), 180 }, { std::numeric_limits<float>::infinity(), 180 },
                           { 1e30f, 0 }, { std::numeric_limits<float>::max(), 0 }, { 2.0f, 144 } };
    for (const Case& c : cases) {
        Minimap target;
        target.init();
        ASSERT_TRUE(target.loadImage(path, { 100, 100, 7 }, c.factor)) << c.factor;
        EXPECT_EQ(target.getTile({ 100, 100, 7 }).color, c.color) << c.factor;
    }
}

namespace
{
    // Record number k of a block with many kinds of tile: all differ for k below 4096.
    MinimapTile kindRecord(int k) { return { static_cast<uint8_t>(MinimapTileWasSeen | (k & 6)), static_cast<uint8_t>(k % 200 + 1), static_cast<uint8_t>(k / 200 + 1) }; }
    const MinimapTile NoTileRecord{ MinimapTileNotPathable | MinimapTileNotWalkable, MinimapTile::NoColor, 10 };
}

TEST(MinimapBlock, RecordsReadBackAsWrittenInTheRoomTheirKindsNeed)
{
    struct Case
    {
        const char* name;
        // Writes round r of the block's records; false for a tile left as it is.
        bool (*record)(int round, int tile, MinimapTile& out);
        int rounds;
        size_t mostBytes;
    };
    const Case cases[] = {
        { "nothing written", [](int, int, MinimapTile&) { return false; }, 1, 200 },
        { "seen in passing: an area's tiles cleaned, two grounds", [](int, int tile, MinimapTile& out) {
             const int x = tile % 64, y = tile / 64;
             if (x >= 18 || y >= 14)
                 return false;
             out = (tile == 0 || tile == 13 * 64 + 17) ? MinimapTile{ MinimapTileWasSeen, 121, 15 } : NoTileRecord;
             return true;
         }, 1, 1300 },
        { "explored land: runs of 12 kinds", [](int, int tile, MinimapTile& out) {
             out = kindRecord(tile / 37 % 12);
             return tile < 3000;
         }, 1, 2400 },
        { "every record different", [](int, int tile, MinimapTile& out) {
             out = kindRecord(tile);
             return true;
         }, 1, 12600 },
        { "one kind everywhere, another each round", [](int round, int, MinimapTile& out) {
             out = kindRecord(round);
             return true;
         }, 300, 1300 },
        { "a changing part among lasting ground", [](int round, int tile, MinimapTile& out) {
             out = tile % 16 == 0 ? kindRecord(100 + round % 250) : kindRecord(tile / 512);
             return true;
         }, 500, 3000 },
    };
    for (const Case& c : cases) {
        MinimapBlock block;
        std::vector<MinimapTile> expected(MinimapBlock::TileCount);
        for (int round = 0; round < c.rounds; ++round)
            for (int tile = 0; tile < MinimapBlock::TileCount; ++tile) {
                MinimapTile record;
                if (!c.record(round, tile, record))
                    continue;
                // Map coordinates: only the place in the block counts.
                block.updateTile(640 + tile % 64, 1280 + tile / 64, record);
                expected[tile] = record;
            }
        bool same = true;
        for (int tile = 0; tile < MinimapBlock::TileCount; ++tile)
            same = same && block.getTile(tile % 64, tile / 64) == expected[tile];
        EXPECT_TRUE(same) << c.name;
        EXPECT_LE(block.heldBytes(), c.mostBytes) << c.name << ", " << block.bitsPerTile() << " bits a tile";

        // As a file holds them, and back into a fresh block in the same room.
        std::vector<uint8_t> bytes(MinimapBlock::RecordBytes);
        block.writeRecords(bytes.data());
        for (int tile = 0; tile < MinimapBlock::TileCount; ++tile)
            same = same && MinimapTile{ bytes[tile * 3], bytes[tile * 3 + 1], bytes[tile * 3 + 2] } == expected[tile];
        EXPECT_TRUE(same) << c.name << ": written";
        MinimapBlock read;
        read.readRecords(bytes.data());
        for (int tile = 0; tile < MinimapBlock::TileCount; ++tile)
            same = same && read.getTile(tile % 64, tile / 64) == expected[tile];
        EXPECT_TRUE(same) << c.name << ": read";
        EXPECT_LE(read.heldBytes(), c.mostBytes) << c.name << ": read";
        EXPECT_TRUE(read.mustUpdate()) << c.name;
    }
}

TEST_F(MinimapFixture, AMinimapAtItsCapHoldsWhatItsBlocksNeed)
{
    // A burst of far places: each leaves a few records in blocks of its own
    // on every floor above ground, until no more blocks are made.
    for (int place = 0; place < 2100; ++place)
        for (int floor = 0; floor <= 7; ++floor) {
            const int x = 128 + place % 250 * 256 + (7 - floor), y = 128 + place / 250 * 256 + (7 - floor);
            for (int i = 0; i < 14; ++i)
                minimap.updateTile({ x, y + i, static_cast<uint8_t>(floor) }, i % 13 == 0 ? MinimapTile{ MinimapTileWasSeen, 121, 15 } : NoTileRecord);
        }
    EXPECT_EQ(minimap.getBlockCount(), Minimap::MaxBlocks);
    // A kilobyte a block at the cap, where three bytes a tile were 200 MB.
    EXPECT_LE(minimap.getRecordBytes(), Minimap::MaxBlocks * 1300);
    EXPECT_EQ(minimap.getTile({ 128 + 7, 128 + 7, 0 }), (MinimapTile{ MinimapTileWasSeen, 121, 15 }));
    EXPECT_EQ(minimap.getTile({ 128 + 7, 128 + 8, 0 }), NoTileRecord);
}

TEST_F(MinimapFixture, OnlyBlocksDrawnWithinASecondKeepATexture)
{
    FakeClock clock;
    clock.set(5000);
    g_atlas.init(0);
    // Three blocks of colour in a row on floor 7, one far from them, one of no colour.
    for (const Position corner : { Position(0, 0, 7), Position(64, 0, 7), Position(128, 0, 7), Position(6400, 0, 7) })
        for (int i = 0; i < 64; ++i)
            minimap.updateTile(corner.translated(i, i), { MinimapTileWasSeen, 30, 10 });
    minimap.updateTile({ 6464, 0, 7 }, NoTileRecord);
    // A 128-pixel square at one pixel a tile: the blocks of the two below the centre's row.
    const auto draw = [&](const Position& centre) {
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] { minimap.draw(Rect(0, 0, 128, 128), centre, 1.0f, Color::black); });
    };
    const auto pictured = [&](const Position& pos) { return minimap.getTileWithBlock(pos).first->getTexture() != nullptr; };

    draw({ 64, 32, 7 });
    EXPECT_EQ(minimap.getPictureCount(), 2u);
    EXPECT_TRUE(pictured({ 0, 0, 7 }));
    EXPECT_TRUE(pictured({ 64, 0, 7 }));
    EXPECT_FALSE(pictured({ 128, 0, 7 })) << "not drawn, no texture made";

    // Drawn elsewhere for over a second: the first two let their textures go.
    clock.advance(600);
    draw({ 6464, 32, 7 });
    EXPECT_EQ(minimap.getPictureCount(), 3u) << "the far block and the two drawn 0.6 s ago";
    clock.advance(600);
    draw({ 6464, 32, 7 });
    EXPECT_EQ(minimap.getPictureCount(), 1u);
    EXPECT_FALSE(pictured({ 0, 0, 7 }));
    EXPECT_TRUE(pictured({ 6400, 0, 7 }));
    EXPECT_FALSE(pictured({ 6464, 0, 7 })) << "no colour: no texture";

    // Drawn again, the texture is made again.
    clock.advance(50);
    draw({ 128, 32, 7 });
    EXPECT_TRUE(pictured({ 64, 0, 7 }));
    EXPECT_TRUE(pictured({ 128, 0, 7 }));
    EXPECT_EQ(minimap.getPictureCount(), 3u);

    minimap.clean();
    EXPECT_EQ(minimap.getPictureCount(), 0u);
    g_atlas.terminate();
}
