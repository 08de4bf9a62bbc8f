// Cached typed reads against copying the same bytes out of a plain buffer:
// the price of the stream's bounds checks and position bookkeeping.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <framework/core/filestream.h>

namespace
{
    constexpr size_t Bytes = 64 * 1024;

    std::string sampleBytes()
    {
        std::string bytes(Bytes, '\0');
        for (size_t i = 0; i < Bytes; ++i)
            bytes[i] = static_cast<char>(i * 131 + 7);
        return bytes;
    }
}

static void BM_FileStreamRead(benchmark::State& state)
{
    FileStream stream("bench.bin", sampleBytes());
    for (auto _ : state) {
        stream.seek(0);
        uint64_t sum = 0;
        for (size_t i = 0; i < Bytes / 16; ++i) {
            sum += stream.getU8();
            sum += stream.getU16();
            sum += stream.getU32();
            sum += stream.getU64();
            sum += stream.getU8();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes));
    state.counters["target_ratio"] = 4;
}
BENCHMARK(BM_FileStreamRead);

static void BM_FileStreamRead_Baseline(benchmark::State& state)
{
    const std::string bytes = sampleBytes();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        uint64_t sum = 0;
        size_t pos = 0;
        for (size_t i = 0; i < Bytes / 16; ++i) {
            uint8_t a; uint16_t b; uint32_t c; uint64_t d; uint8_t e;
            std::memcpy(&a, data + pos, 1); pos += 1;
            std::memcpy(&b, data + pos, 2); pos += 2;
            std::memcpy(&c, data + pos, 4); pos += 4;
            std::memcpy(&d, data + pos, 8); pos += 8;
            std::memcpy(&e, data + pos, 1); pos += 1;
            sum += a + b + c + d + e;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes));
}
BENCHMARK(BM_FileStreamRead_Baseline);
