#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <zlib.h>

#include <client/map/minimap.h>

namespace
{
    constexpr int BlockCount = 1000;

    // 1,000 seen blocks of explored land: runs of a few colours and speeds.
    Minimap& exploredMinimap()
    {
        static Minimap built;
        static const bool filled = [] {
            built.init();
            uint32_t state = 12345;
            for (int i = 0; i < BlockCount; ++i) {
                const Position corner((i % 40) * 64, (i / 40) * 64, 7);
                MinimapTile tile{ MinimapTileWasSeen, 30, 15 };
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        state = state * 1103515245 + 12345;
                        if (state >> 28 == 0)
                            tile = { static_cast<uint8_t>(MinimapTileWasSeen | (state >> 8 & 6)), static_cast<uint8_t>((state >> 16) % 216), static_cast<uint8_t>(10 + (state >> 20) % 20) };
                        built.updateTile(corner.translated(x, y), tile);
                    }
            }
            return true;
        }();
        (void)filled;
        return built;
    }

}

static void BM_MinimapLoadQvmm(benchmark::State& state)
{
    const std::string file = exploredMinimap().qvmmBytes();
    Minimap minimap;
    minimap.init();
    for (auto _ : state) {
        FileStream stream("bench.qvmm", file);
        minimap.readQvmm(stream);
        benchmark::DoNotOptimize(minimap.getTile({ 0, 0, 7 }));
    }
    state.SetItemsProcessed(state.iterations() * BlockCount);
    // Within 1.5 times: 1.08 times the floor's instructions (valgrind's
    // count), but the minimap's blocks are memory the floor's one buffer is
    // not, missing a 1.25 MB cache where the floor does not (valgrind's
    // cache model): 1.11 in the median of a run on a 15-core machine.
    state.counters["target_ratio"] = 1.5;
}
BENCHMARK(BM_MinimapLoadQvmm);

// The floor: zlib's one-shot inflation of the same 1,000 compressed blocks
// into one buffer, with the record headers already stripped.
static void BM_MinimapLoadQvmm_Baseline(benchmark::State& state)
{
    const std::string file = exploredMinimap().qvmmBytes();
    std::vector<std::string> blocks;
    for (size_t pos = 22; pos + 7 <= file.size();) {
        const size_t length = static_cast<uint8_t>(file[pos + 5]) | static_cast<uint8_t>(file[pos + 6]) << 8;
        blocks.push_back(file.substr(pos + 7, length));
        pos += 7 + length;
    }
    std::vector<uint8_t> out(MinimapBlock::TileCount * sizeof(MinimapTile));
    for (auto _ : state) {
        for (const std::string& block : blocks) {
            uLongf size = out.size();
            uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(block.data()), block.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(blocks.size()));
}
BENCHMARK(BM_MinimapLoadQvmm_Baseline);
