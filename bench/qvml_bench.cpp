#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include <framework/qvml/qvmldocument.h>

namespace
{
    // A style file of the usual shape: many styles, a few properties each, some nesting,
    // lists, blocks and variables.
    const std::string& styleText()
    {
        static const std::string text = [] {
            std::string out = "&accent: #3080c0\n&border: 1 solid $accent\n";
            for (int i = 0; i < 5000; ++i) {
                const std::string n = std::to_string(i);
                out += "Style" + n + " < UIWidget\n";
                out += "  // style " + n + "\n";
                out += "  font: verdana-11px-antialised\n";
                out += "  color: $accent\n";
                out += "  size: " + n + " 20\n";
                out += "  image-source: /images/ui/button_" + n + "\n";
                out += "  image-border: 3\n";
                out += "  padding: [4, 4, 4, 4]\n";
                out += "  $hover:\n";
                out += "    color: #ffffff\n";
                out += "    border: $border\n";
                out += "  tooltip: |\n";
                out += "    First line of help\n";
                out += "    Second line of help\n";
                out += "\n";
            }
            return out;
        }();
        return text;
    }
}

static void BM_QvmlParse(benchmark::State& state)
{
    const std::string& text = styleText();
    for (auto _ : state) {
        auto doc = QVMLDocument::parseText(text, "/styles/bench.qvui");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["target_ratio"] = 4;
}
BENCHMARK(BM_QvmlParse)->Unit(benchmark::kMillisecond);

static void BM_QvmlParse_Baseline(benchmark::State& state)
{
    const std::string& text = styleText();
    for (auto _ : state) {
        std::istringstream in(text);
        std::string line;
        size_t lines = 0;
        while (std::getline(in, line))
            lines += line.size() > 0;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QvmlParse_Baseline)->Unit(benchmark::kMillisecond);
