// findPath across a 100 × 100 open area of ground (speed 150), from one
// corner to the opposite one, against the floor of a plain A* over a grid
// array of the same costs: the same eight-way steps (diagonals three times
// a straight step), the same straight-line estimate, a binary heap of
// (estimate, cell) pairs and the costs in arrays indexed by cell.
//
// That floor knows the costs before it starts; a search of the map must
// read them from the map's tiles (each one a few pointers away). A second
// pair measures the same search against the same plain A* that reads each
// cell's tile once, when it first meets the cell, as any search of this map
// must: it tells the search's own cost from the cost of reading the map.
//
// The map keeps what a search asks of each tile in a flat array per block of
// 32 × 32 tiles, worked out the first time a search asks and kept until the
// tile's stack changes: the searches after the first read that array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/item.h>
#include <client/map/map.h>
#include <client/map/pathfinder.h>
#include <client/map/tile.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>

#include "client/things/datfixture.h"

namespace
{
    constexpr Position Center{ 1000, 1000, 7 };
    constexpr int Side = 100;
    constexpr uint16_t GroundId = 100;
    constexpr float GroundSpeed = 150.0f;
    const Position Corner = Center.translated(-Side / 2, -Side / 2);
    const Position FarCorner = Corner.translated(Side - 1, Side - 1);

    // The open area on the map, aware from its centre.
    void buildArea()
    {
        if (!g_things.isDatLoaded()) {
            using datfixture::Bytes;
            const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
            g_gameFeatures.storeClientVersion(960);
            Bytes dat;
            dat.header(0x1234, GroundId, 0, 0, 0);
            dat.record(Bytes().u8(ThingAttrGround).u16(static_cast<uint16_t>(GroundSpeed)), format);
            g_things.init();
            FileStream stream("bench.dat", dat.str());
            g_things.readDat(stream);
            g_dispatcher.init();
            g_drawDispatcher.init();
            g_map.init();
        }
        g_map.clean();
        g_map.setCentralPosition(Center);
        g_map.setAwareRange({ Side / 2 + 1, Side / 2 + 1, Side / 2 + 1, Side / 2 + 1 });
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                g_map.addThing(Item::create(GroundId), Corner.translated(x, y));
    }

    void leaveArea()
    {
        g_map.clean();
        g_map.resetAwareRange();
    }

    // The floor: A* over one array of ground speeds; speedOf(cell) gives a
    // cell's speed the first time the search meets it.
    template<typename SpeedOf>
    size_t gridPath(SpeedOf&& speedOf, int start, int goal)
    {
        const int cells = Side * Side;
        std::vector<float> cost(cells, std::numeric_limits<float>::max());
        std::vector<int> previous(cells, -1);
        std::vector<bool> done(cells, false);
        std::vector<float> speeds(cells, -1.0f);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const auto estimate = [goal](int cell) {
            const float dx = static_cast<float>(cell % Side - goal % Side);
            const float dy = static_cast<float>(cell / Side - goal / Side);
            return std::sqrt(dx * dx + dy * dy);
        };
        cost[start] = 0;
        open.push({ estimate(start), start });
        while (!open.empty()) {
            const int cell = open.top().second;
            open.pop();
            if (cell == goal)
                break;
            if (done[cell])
                continue;
            done[cell] = true;
            const int cx = cell % Side, cy = cell / Side;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = cx + dx, ny = cy + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= Side || ny >= Side)
                        continue;
                    const int next = ny * Side + nx;
                    if (speeds[next] < 0)
                        speeds[next] = speedOf(next);
                    if (speeds[next] == std::numeric_limits<float>::max())
                        continue;
                    const float step = speeds[next] * (dx != 0 && dy != 0 ? 3.0f : 1.0f) / 100.0f;
                    if (cost[cell] + step >= cost[next])
                        continue;
                    cost[next] = cost[cell] + step;
                    previous[next] = cell;
                    open.push({ cost[next] + estimate(next), next });
                }
        }
        size_t steps = 0;
        for (int cell = goal; previous[cell] >= 0; cell = previous[cell])
            ++steps;
        return steps;
    }
}

static void BM_PathFindOpenArea(benchmark::State& state)
{
    buildArea();
    size_t steps = 0;
    for (auto _ : state) {
        const auto [path, result] = g_map.findPath(Corner, FarCorner, 100000, 0);
        steps = path.size();
        benchmark::DoNotOptimize(result);
    }
    leaveArea();
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["target_ratio"] = 2.0;
}
BENCHMARK(BM_PathFindOpenArea);

static void BM_PathFindOpenArea_Baseline(benchmark::State& state)
{
    const std::vector<float> speeds(static_cast<size_t>(Side) * Side, GroundSpeed);
    size_t steps = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(steps = gridPath([&speeds](int cell) { return speeds[cell]; }, 0, Side * Side - 1));
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PathFindOpenArea_Baseline);

static void BM_PathFindOpenAreaOfTiles(benchmark::State& state)
{
    BM_PathFindOpenArea(state);
}
BENCHMARK(BM_PathFindOpenAreaOfTiles);

// The second floor: the plain A* that asks each cell's tile what findPath
// asks of it (walkable, pathable, creatures, ground speed).
static void BM_PathFindOpenAreaOfTiles_Baseline(benchmark::State& state)
{
    buildArea();
    const auto speedOf = [](int cell) {
        const TilePtr& tile = g_map.getTile(Corner.translated(cell % Side, cell / Side));
        if (!tile || !tile->isWalkable() || !tile->isPathable() || tile->hasCreatures())
            return std::numeric_limits<float>::max();
        return static_cast<float>(tile->getGroundSpeed());
    };
    size_t steps = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(steps = gridPath(speedOf, 0, Side * Side - 1));
    leaveArea();
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PathFindOpenAreaOfTiles_Baseline);
