// Reading colours from text against a direct parse of the same hex words.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include <framework/core/color.h>

#include "allocationcounter.h"

namespace
{
    const std::vector<std::string>& hexTexts()
    {
        static const std::vector<std::string> texts = { "#ff0000", "#00ff00ff", "#123456", "#abcdef80", "#0f0f0f", "#fedcba" };
        return texts;
    }

    int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The floor: "#rrggbb" or "#rrggbbaa" checked and read digit by digit into a colour.
    Color parseHex(std::string_view text)
    {
        if (text.size() != 7 && text.size() != 9)
            return Color::white;
        int bytes[4] = { 0, 0, 0, 255 };
        for (size_t i = 1, channel = 0; i + 1 < text.size(); i += 2, ++channel) {
            const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
            if (high < 0 || low < 0)
                return Color::white;
            bytes[channel] = high * 16 + low;
        }
        return Color(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
}

static void BM_ColorParse(benchmark::State& state)
{
    const benchalloc::Count allocations;
    for (auto _ : state) {
        for (const auto& text : hexTexts()) {
            const Color color(text);
            benchmark::DoNotOptimize(color.rgba());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hexTexts().size()));
    state.counters["allocs_per_item"] = allocations.perItem(state.iterations() * static_cast<int64_t>(hexTexts().size()));
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_ColorParse);

static void BM_ColorParse_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : hexTexts()) {
            const Color color = parseHex(text);
            benchmark::DoNotOptimize(color.rgba());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(hexTexts().size()));
}
BENCHMARK(BM_ColorParse_Baseline);
