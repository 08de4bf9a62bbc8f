// Building the phase texture of a 2 × 2 item with four patterns from the 16
// sprites of a sprite file, against the floor: a hand-written loop that
// decodes the same sprite records from the same bytes straight into one
// canvas at the same places. Target: within 1.5x.
// That pair runs without a GL device, where the texture stays in memory. A
// second pair runs with one, where the texture is uploaded with its mipmaps
// as the game's textures are, and its floor does the same: the hand-written
// decode, then the canvas and its halvings handed to GL, and the name given
// back when the next build replaces it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

#include <framework/graphics/opengl.h>

#include <client/base/gamefeatures.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtype.h>
#include <framework/core/filestream.h>
#include <framework/core/resourcemanager.h>

#include "benchdisplay.h"
#include "client/things/datfixture.h"
#include "client/things/spritefixtures.h"

namespace
{
    constexpr int Side = 32;
    constexpr int Sprites = 16;

    // Sprite i: four clear rows, then rows of colour between clear margins
    // that change from row to row, as the outline of a drawn object does.
    std::string spriteRecord(int sprite)
    {
        std::vector<spritefixtures::Run> runs;
        uint16_t gap = 4 * Side;
        for (int y = 4; y < Side; ++y) {
            const int margin = 2 + (y + sprite) % 6;
            spritefixtures::Run run;
            run.transparent = static_cast<uint16_t>(gap + margin);
            run.coloured = static_cast<uint16_t>(Side - 2 * margin);
            for (int x = 0; x < run.coloured; ++x)
                run.pixels += { char(sprite * 15), char(y * 8), char(x * 8) };
            runs.push_back(std::move(run));
            gap = static_cast<uint16_t>(margin);
        }
        return spritefixtures::encodeRuns(runs);
    }

    const std::string& spriteFile()
    {
        static const std::string file = [] {
            std::vector<std::optional<std::string>> records;
            for (int i = 0; i < Sprites; ++i)
                records.emplace_back(spriteRecord(i));
            return spritefixtures::writeSpriteFile(1, records, true);
        }();
        return file;
    }

    // The sprite file in a scratch directory, loaded into g_sprites, and the item over it.
    struct SpriteFileThing
    {
        SpriteFileThing()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-bench-XXXXXX").string();
            directory = mkdtemp(pattern.data());
            std::ofstream(directory / "bench.spr", std::ios::binary) << spriteFile();
            g_resources.init(nullptr);
            g_resources.addSearchPath(directory.string(), true);
            g_gameFeatures.storeClientVersion(1098);
            g_gameFeatures.enableFeature(Bsq::GameSpritesU32);
            g_gameFeatures.enableFeature(Bsq::GameEnhancedAnimations);
            loaded = g_sprites.loadSpr("/bench");

            datfixture::FrameGroup group;
            group.width = group.height = 2;
            group.patternX = 4;
            const std::string record = datfixture::Bytes().record(datfixture::Bytes(), { group }, datfixture::Format{}).str();
            FileStream stream("bench.dat", record);
            type = std::make_shared<ThingType>();
            type->unserialize(100, ThingCategoryItem, stream);
        }
        ~SpriteFileThing()
        {
            type.reset();
            g_sprites.unload();
            g_gameFeatures.clearFeatures();
            g_resources.terminate();
            std::filesystem::remove_all(directory);
        }
        std::filesystem::path directory;
        bool loaded{ false };
        std::shared_ptr<ThingType> type;
    };

    uint32_t readU32(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }
    uint16_t readU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

    constexpr int CanvasSide = 4 * Side;

    // The floor's decode: the 16 records straight into the canvas of 4 frames of 2 × 2 cells.
    void decodeInto(std::vector<uint8_t>& canvas, const uint8_t* data, size_t size)
    {
        for (int sprite = 0; sprite < Sprites; ++sprite) {
            const int frame = sprite / 4, cell = sprite % 4;
            const int left = frame % 2 * 2 * Side + (1 - cell % 2) * Side;
            const int top = frame / 2 * 2 * Side + (1 - cell / 2) * Side;
            const size_t address = readU32(data + 8 + size_t(sprite) * 4);
            if (address + 5 > size)
                continue;
            size_t at = address + 5;
            const size_t end = std::min(size, at + readU16(data + address + 3));
            int pixel = 0;
            while (at + 4 <= end && pixel < Side * Side) {
                pixel += readU16(data + at);
                const int coloured = readU16(data + at + 2);
                at += 4;
                for (int i = 0; i < coloured && at + 3 <= end && pixel < Side * Side; ++i, ++pixel, at += 3) {
                    uint8_t* out = canvas.data() + (size_t(top + pixel / Side) * CanvasSide + size_t(left + pixel % Side)) * 4;
                    std::memcpy(out, data + at, 3);
                    out[3] = 255;
                }
            }
        }
    }

    // One mipmap level from the one above: each 2 × 2 block averaged over its
    // pixels that are not (nearly) clear, its alpha over all four.
    void halve(std::vector<uint8_t>& pixels, int& side)
    {
        const int half = side / 2;
        std::vector<uint8_t> next(size_t(half) * half * 4);
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x) {
                uint32_t sum[4] = {}, counted = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const uint8_t* p = pixels.data() + (size_t(2 * y + dy) * side + size_t(2 * x + dx)) * 4;
                        if (p[3] < 16)
                            continue;
                        for (int ch = 0; ch < 4; ++ch)
                            sum[ch] += p[ch];
                        ++counted;
                    }
                uint8_t* out = next.data() + (size_t(y) * half + size_t(x)) * 4;
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = counted ? uint8_t(sum[ch] / counted) : 0;
                out[3] = uint8_t(sum[3] / 4);
            }
        pixels = std::move(next);
        side = half;
    }
}

static void BM_ThingTextureBuild(benchmark::State& state)
{
    // With a device the build also uploads: that is the second pair's.
    if (g_graphics.isAlive()) {
        state.SkipWithError("a benchmark before this one left a GL device open");
        return;
    }
    SpriteFileThing thing;
    if (!thing.loaded) {
        state.SkipWithError("sprite file not loaded");
        return;
    }
    for (auto _ : state) {
        thing.type->releaseTextures();
        benchmark::DoNotOptimize(thing.type->getTexture(0)->texture.get());
    }
    state.counters["target_ratio"] = 1.5;
}
BENCHMARK(BM_ThingTextureBuild);

static void BM_ThingTextureBuild_Baseline(benchmark::State& state)
{
    const std::string& file = spriteFile();
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    // 4 frames of 2 × 2 cells in a 4 × 4 grid of cells.
    constexpr int CanvasSide = 4 * Side;
    for (auto _ : state) {
        std::vector<uint8_t> canvas(size_t{ CanvasSide } * CanvasSide * 4);
        for (int sprite = 0; sprite < Sprites; ++sprite) {
            const int frame = sprite / 4, cell = sprite % 4;
            const int left = frame % 2 * 2 * Side + (1 - cell % 2) * Side;
            const int top = frame / 2 * 2 * Side + (1 - cell / 2) * Side;
            const size_t address = readU32(data + 8 + size_t(sprite) * 4);
            if (address + 5 > size)
                continue;
            size_t at = address + 5;
            const size_t end = std::min(size, at + readU16(data + address + 3));
            int pixel = 0;
            while (at + 4 <= end && pixel < Side * Side) {
                pixel += readU16(data + at);
                const int coloured = readU16(data + at + 2);
                at += 4;
                for (int i = 0; i < coloured && at + 3 <= end && pixel < Side * Side; ++i, ++pixel, at += 3) {
                    uint8_t* out = canvas.data() + (size_t(top + pixel / Side) * CanvasSide + size_t(left + pixel % Side)) * 4;
                    std::memcpy(out, data + at, 3);
                    out[3] = 255;
                }
            }
        }
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_ThingTextureBuild_Baseline);

static void BM_ThingTextureUpload(benchmark::State& state)
{
    const BenchDisplay display;
    SpriteFileThing thing;
    if (!thing.loaded) {
        state.SkipWithError("sprite file not loaded");
        return;
    }
    for (auto _ : state) {
        thing.type->releaseTextures();
        const PhaseTexturePtr built = thing.type->getTexture(0);
        // The upload, and the name of the texture released before it given back.
        g_graphicsDispatcher.poll();
        benchmark::DoNotOptimize(built->texture->getId());
    }
    glFinish();
    thing.type->releaseTextures();
    g_graphicsDispatcher.poll();
    state.counters["target_ratio"] = 1.5;
}
BENCHMARK(BM_ThingTextureUpload);

static void BM_ThingTextureUpload_Baseline(benchmark::State& state)
{
    const BenchDisplay display;
    const std::string& file = spriteFile();
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    GLuint name = 0;
    for (auto _ : state) {
        if (name != 0)
            glDeleteTextures(1, &name);
        std::vector<uint8_t> canvas(size_t{ CanvasSide } * CanvasSide * 4);
        decodeInto(canvas, data, file.size());
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int side = CanvasSide;
        for (int level = 0;; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, canvas.data());
            if (side == 1)
                break;
            halve(canvas, side);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        benchmark::DoNotOptimize(name);
    }
    glFinish();
    if (name != 0)
        glDeleteTextures(1, &name);
}
BENCHMARK(BM_ThingTextureUpload_Baseline);
