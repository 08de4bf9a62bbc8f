#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <lzma.h>

#include <framework/core/lzmadecoder.h>

namespace
{
    // About 4 MiB of text-like bytes as an .xz stream, made once.
    const std::string& sampleStream()
    {
        static const std::string stream = [] {
            std::string data;
            uint32_t state = 12345;
            static constexpr const char* Words[] = { "tile ", "map ", "sprite ", "creature ", "item ", "light " };
            while (data.size() < (4u << 20)) {
                state = state * 1103515245 + 12345;
                data += Words[(state >> 16) % 6];
                if (state >> 29 == 0)
                    data += static_cast<char>(state >> 8);
            }
            std::vector<uint8_t> out(lzma_stream_buffer_bound(data.size()));
            size_t outSize = 0;
            if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                        data.size(), out.data(), &outSize, out.size()) != LZMA_OK)
                throw std::runtime_error("lzma_easy_buffer_encode");
            return std::string(reinterpret_cast<const char*>(out.data()), outSize);
        }();
        return stream;
    }

    // Plain liblzma: the same automatic decoder and chunked output, no caps.
    bool decodeUnbounded(const std::string& input, std::string& output)
    {
        output.clear();
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_auto_decoder(&stream, UINT64_MAX, 0) != LZMA_OK)
            return false;
        stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
        stream.avail_in = input.size();
        std::array<uint8_t, LzmaDecoder::ChunkSize> chunk;
        lzma_ret result;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = chunk.size();
            result = lzma_code(&stream, LZMA_FINISH);
            output.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
        } while (result == LZMA_OK);
        lzma_end(&stream);
        return result == LZMA_STREAM_END;
    }
}

static void BM_BoundedLzma(benchmark::State& state)
{
    const std::string& input = sampleStream();
    const LzmaDecoder decoder;
    std::string output;
    for (auto _ : state) {
        if (!decoder.decompress(input, output))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output.size()));
    state.counters["target_ratio"] = 1.1;
}
BENCHMARK(BM_BoundedLzma);

static void BM_BoundedLzma_Baseline(benchmark::State& state)
{
    const std::string& input = sampleStream();
    std::string output;
    for (auto _ : state) {
        if (!decodeUnbounded(input, output))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_BoundedLzma_Baseline);
