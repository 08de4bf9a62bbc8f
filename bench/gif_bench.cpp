// The slowest GIF within the decoder's budget: 16 frames covering a screen of
// 1024 x 1024 pixels (the pixel budget), each restored to the previous
// picture, as 9-bit literal codes (the least compression, so the most data).
// It has no floor: it states the time bound of one decode.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <framework/graphics/image.h>

namespace
{
    std::string le16(uint16_t v) { return { char(v & 0xFF), char(v >> 8) }; }

    std::string literalCodes(size_t pixels)
    {
        std::string bytes;
        uint32_t bits = 0, state = 7;
        int count = 0;
        const auto put = [&](unsigned code) {
            bits |= code << count;
            count += 9;
            while (count >= 8) {
                bytes += char(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        put(256);
        for (size_t i = 0; i < pixels; ++i) {
            if (i > 0 && i % 200 == 0)
                put(256);
            state = state * 1103515245 + 12345;
            put((state >> 16) & 3);
        }
        put(257);
        if (count > 0)
            bytes += char(bits & 0xFF);
        std::string out(1, char(8));
        for (size_t at = 0; at < bytes.size(); at += 255) {
            const std::string block = bytes.substr(at, 255);
            out += char(block.size()) + block;
        }
        return out + std::string(1, '\0');
    }

    const std::string& slowestGif()
    {
        static const std::string gif = [] {
            constexpr uint16_t side = 1024;
            std::string out = "GIF89a" + le16(side) + le16(side) + std::string("\x81\x00\x00", 3);
            out += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
            const std::string codes = literalCodes(size_t(side) * side);
            for (int frame = 0; frame < 16; ++frame) {
                out += std::string("\x21\xF9\x04\x0C\x01\x00\x00\x00", 8);
                out += "\x2C" + le16(0) + le16(0) + le16(side) + le16(side) + std::string(1, '\0');
                out += codes;
            }
            return out + ";";
        }();
        return gif;
    }
}

static void BM_GifSlowestWithinBudget(benchmark::State& state)
{
    const std::string& gif = slowestGif();
    for (auto _ : state) {
        const ImagePtr image = Image::loadFromMemory(reinterpret_cast<const uint8_t*>(gif.data()), gif.size());
        if (!image || image->getFrames().size() != 16)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_GifSlowestWithinBudget)->Unit(benchmark::kMillisecond);
