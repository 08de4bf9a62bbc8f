#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The floor: the text split into lines, each looked at once.
static void BM_QvmlParse_Baseline(benchmark::State& state)
{
    const std::string_view text = styleText();
    for (auto _ : state) {
        size_t lines = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            lines += end > start;
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QvmlParse_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // A plain tree builder of the same nodes: tag and value per line, the
    // parent found by indentation, comments skipped, the lines of a "|"
    // block joined into its value.
    struct PlainNode
    {
        std::string tag, value;
        std::vector<std::unique_ptr<PlainNode>> children;
    };

    std::unique_ptr<PlainNode> buildPlainTree(std::string_view text)
    {
        auto root = std::make_unique<PlainNode>();
        std::vector<std::pair<size_t, PlainNode*>> parents{ { 0, root.get() } };
        PlainNode* block = nullptr;
        size_t blockIndent = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            const size_t indent = line.find_first_not_of(' ');
            if (indent == std::string_view::npos)
                continue;
            line.remove_prefix(indent);
            if (block && indent > blockIndent) {
                block->value.append(line).append(1, '\n');
                continue;
            }
            block = nullptr;
            if (line.starts_with("//"))
                continue;
            const size_t colon = line.find(':');
            auto node = std::make_unique<PlainNode>();
            node->tag = line.substr(0, colon);
            if (colon != std::string_view::npos) {
                std::string_view value = line.substr(colon + 1);
                value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
                node->value = value;
            }
            while (parents.size() > 1 && parents.back().first >= indent + 1)
                parents.pop_back();
            PlainNode* raw = node.get();
            parents.back().second->children.push_back(std::move(node));
            parents.emplace_back(indent + 1, raw);
            if (raw->value == "|") {
                raw->value.clear();
                block = raw;
                blockIndent = indent;
            }
        }
        return root;
    }
}

// The same parse, against a plain tree builder of the same nodes.
static void BM_QvmlParseTree(benchmark::State& state)
{
    const std::string& text = styleText();
    for (auto _ : state) {
        auto doc = QVMLDocument::parseText(text, "/styles/bench.qvui");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["target_ratio"] = 1;
}
BENCHMARK(BM_QvmlParseTree)->Unit(benchmark::kMillisecond);

static void BM_QvmlParseTree_Baseline(benchmark::State& state)
{
    const std::string& text = styleText();
    for (auto _ : state) {
        auto tree = buildPlainTree(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QvmlParseTree_Baseline)->Unit(benchmark::kMillisecond);
