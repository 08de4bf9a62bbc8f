#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <client/base/gameconfig.h>
#include <client/game/item.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/protocol/protocolgame.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>

#include "client/things/datfixture.h"

// One full map description (18 × 14 tiles on the 8 floors from the sea floor
// up, a ground and two items on every tile) parsed by the game protocol and
// applied to the map, against the floor: the same bytes read with the
// message's readers into plain vectors of ids, one per tile. That floor makes
// no things and places none, so it is kept without a target; a second floor
// beside it reads the same bytes and makes the same items (Item::create) into
// plain vectors, so that the ratio shows what the map's tiles cost over the
// things themselves. The target (within 2 times) is the whole job's, against
// the floor that reads, makes and places every thing (BM_MapDescriptionPlaced).
namespace
{
    constexpr int Width = 18;
    constexpr int Height = 14;
    constexpr int Floors = 8;
    constexpr uint16_t Ground = 100;
    constexpr uint16_t Stone = 101;
    constexpr uint16_t Coin = 102;

    std::string thingData()
    {
        using datfixture::Bytes;
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        Bytes dat;
        dat.header(0x1234, Coin, 1, 1, 1);
        dat.record(Bytes().u8(ThingAttrGround).u16(150), format);
        dat.record(Bytes(), format);
        dat.record(Bytes(), format);
        dat.record(Bytes(), format, true);
        dat.record(Bytes(), format);
        dat.record(Bytes(), format);
        return dat.str();
    }

    std::string description()
    {
        datfixture::Bytes body;
        body.u8(100).u16(1000).u16(1000).u8(7);
        for (int tile = 0; tile < Width * Height * Floors; ++tile)
            body.u16(Ground).u16(Stone).u16(Coin).u16(0xFF00);
        return body.str();
    }

    // The floors: the description's position, then each tile's ids made into what `make` gives.
    template<typename T, typename Make>
    void readTiles(InputMessage& message, const std::string& body, std::vector<std::vector<T>>& tiles, Make make)
    {
        message.setBuffer(body);
        message.getU8();
        message.getU16();
        message.getU16();
        message.getU8();
        for (auto& tile : tiles) {
            tile.clear();
            while (message.peekU16() < 0xFF00)
                tile.push_back(make(message.getU16()));
            message.getU16();
        }
    }

    struct World
    {
        World()
        {
            g_gameConfig.setLastSupportedVersion(1412);
            g_gameFeatures.storeClientVersion(960);
            g_things.init();
            FileStream stream("bench.dat", thingData());
            g_things.readDat(stream);
            g_gameFeatures.storeClientVersion(1100);
            g_gameFeatures.storeProtocolVersion(1100);
            g_dispatcher.init();
            g_drawDispatcher.init();
            g_map.init();
            // The aware range of an 18 × 14 view.
            g_map.setAwareRange({ 8, 6, 9, 7 });
        }
        ~World()
        {
            g_map.terminate();
            g_dispatcher.poll();
            g_drawDispatcher.poll();
            g_things.terminate();
        }
    };

    void describe(benchmark::State& state)
    {
        const std::string body = description();
        auto protocol = std::make_shared<ProtocolGame>();
        auto message = std::make_shared<InputMessage>();
        for (auto _ : state) {
            message->setBuffer(body);
            protocol->parseMessage(message);
            g_dispatcher.poll();
            g_drawDispatcher.poll();
            benchmark::DoNotOptimize(g_map.getTile({ 991, 993, 7 }));
        }
    }

    // Against the floor of reading the ids alone: no things are made and
    // none is placed, so this pair has no target; the whole job is held to
    // its target against the floor of BM_MapDescriptionPlaced below.
    void BM_MapDescription(benchmark::State& state)
    {
        World world;
        describe(state);
    }

    void BM_MapDescriptionWithItems(benchmark::State& state)
    {
        World world;
        describe(state);
    }

    void BM_MapDescriptionWithItems_Baseline(benchmark::State& state)
    {
        World world;
        const std::string body = description();
        auto message = std::make_shared<InputMessage>();
        std::vector<std::vector<ItemPtr>> tiles(Width * Height * Floors);
        for (auto _ : state) {
            readTiles(*message, body, tiles, [](uint16_t id) { return Item::create(id); });
            benchmark::DoNotOptimize(tiles.data());
        }
    }

    // A third floor beside the other two: the same bytes read with the
    // protocol's own wire readers (its position reader, and its thing reader,
    // which makes each item and reads what the item's type and the game's
    // features add after the id) into plain vectors. The other floors read
    // the ids with the message's readers alone, one of them making the items
    // with Item::create, so both leave out the wire readers' own work, which
    // any description of the map does.
    // It places nothing on a tile, so it has no target either.
    void BM_MapDescriptionWireReaders(benchmark::State& state)
    {
        World world;
        describe(state);
    }

    void BM_MapDescriptionWireReaders_Baseline(benchmark::State& state)
    {
        World world;
        const std::string body = description();
        auto protocol = std::make_shared<ProtocolGame>();
        auto message = std::make_shared<InputMessage>();
        std::vector<std::vector<ThingPtr>> tiles(Width * Height * Floors);
        for (auto _ : state) {
            message->setBuffer(body);
            message->getU8();
            benchmark::DoNotOptimize(protocol->getPosition(*message));
            for (auto& tile : tiles) {
                tile.clear();
                while (message->peekU16() < 0xFF00)
                    tile.push_back(protocol->getThing(*message));
                message->getU16();
            }
            benchmark::DoNotOptimize(tiles.data());
        }
    }

    // The whole job's floor (target: within 2 times): the same bytes read
    // with the protocol's wire readers, in the description's order (the
    // floors from the sea floor up, each shifted by its distance from the
    // centre's floor, columns then rows), each tile's old things let go, and
    // each thing told its position and stack position and pushed onto its
    // tile, the tiles one flat array of the described area. What it leaves
    // out is the map's own: tiles found by position across the whole map,
    // kept for the views and the minimap.
    void BM_MapDescriptionPlaced(benchmark::State& state)
    {
        World world;
        describe(state);
        state.counters["target_ratio"] = 2.0;
        // Each call fills a map from empty, and its first fills meet a cold
        // heap and cold caches, so make bench measures the pair in
        // half-second repetitions, both sides alike: in repetitions of a
        // twentieth of a second it read 1.7 to 2.05 (three runs on a quiet
        // 15-core machine), in half-second ones 1.6 to 1.7.
        state.counters["repetition_seconds"] = 0.5;
    }

    void BM_MapDescriptionPlaced_Baseline(benchmark::State& state)
    {
        World world;
        const std::string body = description();
        auto protocol = std::make_shared<ProtocolGame>();
        auto message = std::make_shared<InputMessage>();
        std::vector<std::vector<ThingPtr>> tiles(Width * Height * Floors);
        for (auto _ : state) {
            message->setBuffer(body);
            message->getU8();
            const Position centre = protocol->getPosition(*message);
            const int left = centre.x - 8, top = centre.y - 6;
            size_t index = 0;
            for (int z = centre.z; z > centre.z - Floors; --z) {
                const int offset = centre.z - z;
                for (int x = 0; x < Width; ++x)
                    for (int y = 0; y < Height; ++y) {
                        const Position position(left + x + offset, top + y + offset, static_cast<uint8_t>(z));
                        std::vector<ThingPtr>& tile = tiles[index++];
                        tile.clear();
                        while (message->peekU16() < 0xFF00) {
                            ThingPtr thing = protocol->getThing(*message);
                            thing->setPosition(position);
                            thing->setStackPos(static_cast<int8_t>(tile.size()));
                            tile.push_back(std::move(thing));
                        }
                        message->getU16();
                    }
            }
            benchmark::DoNotOptimize(tiles.data());
        }
    }

    void BM_MapDescription_Baseline(benchmark::State& state)
    {
        const std::string body = description();
        auto message = std::make_shared<InputMessage>();
        std::vector<std::vector<uint16_t>> tiles(Width * Height * Floors);
        for (auto _ : state) {
            readTiles(*message, body, tiles, [](uint16_t id) { return id; });
            benchmark::DoNotOptimize(tiles.data());
        }
    }
}

BENCHMARK(BM_MapDescription)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescription_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescriptionWithItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescriptionWithItems_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescriptionWireReaders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescriptionWireReaders_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescriptionPlaced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDescriptionPlaced_Baseline)->Unit(benchmark::kMicrosecond);
