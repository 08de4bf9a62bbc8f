// A cached texture fetched by name against one hash-map lookup of the same name.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include <stdlib.h>

#include <framework/core/resourcemanager.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texturemanager.h>

namespace
{
    // A one-pixel picture in a scratch directory mounted as the search path.
    struct CachedTexture
    {
        CachedTexture()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-bench-XXXXXX").string();
            directory = mkdtemp(pattern.data());
            std::ofstream(directory / "bench.png", std::ios::binary) << Image(Size(1, 1), 4).encodePNG();
            g_resources.init(nullptr);
            g_resources.addSearchPath(directory.string(), true);
            texture = g_textures.getTexture("/bench");
        }
        ~CachedTexture()
        {
            texture.reset();
            g_textures.clearCache();
            g_resources.terminate();
            std::filesystem::remove_all(directory);
        }
        std::filesystem::path directory;
        TexturePtr texture;
    };
}

static void BM_TextureCacheLookup(benchmark::State& state)
{
    CachedTexture cached;
    if (!cached.texture) {
        state.SkipWithError("no texture");
        return;
    }
    const std::string name = "/bench";
    for (auto _ : state)
        benchmark::DoNotOptimize(g_textures.getTexture(name));
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_TextureCacheLookup);

// The least a cache by name does: the key as a string of its own and one
// lookup in a hash map of shared textures.
static void BM_TextureCacheLookup_Baseline(benchmark::State& state)
{
    std::unordered_map<std::string, TexturePtr> cache;
    cache.emplace("/bench", std::make_shared<Texture>());
    for (int i = 0; i < 64; ++i)
        cache.emplace("/other" + std::to_string(i), nullptr);
    const std::string name = "/bench";
    for (auto _ : state) {
        const std::string key(name);
        const auto it = cache.find(key);
        TexturePtr result = it != cache.end() ? it->second : nullptr;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_TextureCacheLookup_Baseline);
