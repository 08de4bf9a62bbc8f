// The colour reader against a plain hexadecimal strtoul over the same texts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <framework/core/color.h>

namespace
{
    const std::vector<std::string>& hexTexts()
    {
        static const std::vector<std::string> texts = { "#ff0000", "#00ff00ff", "#123456", "#abcdef80", "#0f0f0f", "#fedcba" };
        return texts;
    }
}

static void BM_ColorParse(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : hexTexts()) {
            const Color color(text);
            benchmark::DoNotOptimize(color.rgba());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hexTexts().size()));
}
BENCHMARK(BM_ColorParse);

// The same texts through a string stream and strtoul, the least a stream-based
// reader of these forms must do.
static void BM_ColorParse_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : hexTexts()) {
            std::istringstream in(text);
            std::string word;
            in >> word;
            const unsigned long value = std::strtoul(word.c_str() + 1, nullptr, 16);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hexTexts().size()));
}
BENCHMARK(BM_ColorParse_Baseline);
