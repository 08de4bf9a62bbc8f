#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <lzma.h>

#include <client/things/spritesheet.h>
#include <client/things/spritesheetdecoder.h>

#include "client/things/spritefixtures.h"

namespace
{
    // A sheet like the game's: 64-pixel sprites on a magenta ground, each a
    // disc of shaded, slightly noisy colour, so the stream is neither
    // trivial nor noise.
    const std::string& sampleBitmap()
    {
        static const std::string bitmap = spritefixtures::writeBitmap([](int x, int y) {
            const int cx = x % 64 - 32, cy = y % 64 - 32;
            if (cx * cx + cy * cy > 27 * 27)
                return 0xffff00ffu;
            uint32_t noise = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
            noise ^= noise >> 13;
            const uint32_t sprite = uint32_t(x / 64 + 6 * (y / 64));
            const uint32_t shade = uint32_t(128 + cx + cy) + (noise & 7);
            return 0xff000000u | ((shade * (sprite + 1)) & 0xff) << 16 | (shade & 0xff) << 8 | ((shade + sprite * 40) & 0xff);
        });
        return bitmap;
    }

    const std::string& sampleSheet()
    {
        static const std::string sheet = spritefixtures::writeSheet(sampleBitmap());
        return sheet;
    }
}

static void BM_SpriteSheetDecode(benchmark::State& state)
{
    const std::string& sheet = sampleSheet();
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[SpriteSheet::PixelBytes]);
    for (auto _ : state) {
        SpriteSheetDecoder::decode(sheet, pixels.get());
        benchmark::DoNotOptimize(pixels.get());
    }
    state.counters["target_ratio"] = 1.1;
}
BENCHMARK(BM_SpriteSheetDecode);

// The floor: liblzma's raw LZMA1 decoder over the same stream alone, into a
// fixed buffer, with the options the sheet's header gives.
static void BM_SpriteSheetDecode_Baseline(benchmark::State& state)
{
    // The legacy LZMA encoding the sheet file ends with.
    static const std::string alone = spritefixtures::encodeLzmaAlone(sampleBitmap());
    if (!sampleSheet().ends_with(alone))
        state.SkipWithError("the sheet does not end with the stream");
    const auto* lzma = reinterpret_cast<const uint8_t*>(alone.data());
    const size_t lzmaSize = alone.size();
    lzma_options_lzma options{};
    options.lc = lzma[0] % 9;
    options.lp = lzma[0] / 9 % 5;
    options.pb = lzma[0] / 45;
    options.dict_size = static_cast<uint32_t>(SpriteSheetDecoder::DecodedLimit);
    const lzma_filter filters[] = { { LZMA_FILTER_LZMA1, &options }, { LZMA_VLI_UNKNOWN, nullptr } };
    const std::unique_ptr<uint8_t[]> output(new uint8_t[SpriteSheetDecoder::DecodedLimit]);
    for (auto _ : state) {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
            state.SkipWithError("decoder refused");
        stream.next_in = lzma + 13;
        stream.avail_in = lzmaSize - 13;
        stream.next_out = output.get();
        stream.avail_out = SpriteSheetDecoder::DecodedLimit;
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
            state.SkipWithError("decoding failed");
        lzma_end(&stream);
        benchmark::DoNotOptimize(output.get());
    }
}
BENCHMARK(BM_SpriteSheetDecode_Baseline);
