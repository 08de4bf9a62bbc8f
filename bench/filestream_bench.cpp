// Cached typed reads against the floor a reader of outside data would write:
// a cursor over a plain buffer that checks each read against the end (an
// unchecked copy would not be the same job) and keeps its position.
#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include <framework/core/filestream.h>

#include "checkedcursor.h"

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
        CheckedCursor cursor(data, bytes.size());
        uint64_t sum = 0;
        for (size_t i = 0; i < Bytes / 16; ++i) {
            sum += cursor.read<uint8_t>();
            sum += cursor.read<uint16_t>();
            sum += cursor.read<uint32_t>();
            sum += cursor.read<uint64_t>();
            sum += cursor.read<uint8_t>();
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes));
}
BENCHMARK(BM_FileStreamRead_Baseline);
