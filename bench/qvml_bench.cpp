#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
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

// The floor: the text split into lines, each looked at once: its indentation
// measured and its text trimmed, and the lines kept in a reused list, the
// form a line-oriented reader takes them in (counting line feeds alone would
// not split the text).
static void BM_QvmlParse_Baseline(benchmark::State& state)
{
    const std::string_view text = styleText();
    std::vector<std::pair<size_t, std::string_view>> lines;
    for (auto _ : state) {
        lines.clear();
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
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.remove_suffix(1);
            lines.emplace_back(indent, line);
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QvmlParse_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // A plain tree builder of the same nodes: tag, value and line per node,
    // the parent found by indentation, comments skipped, the lines of a "|"
    // block joined into its value, "[a, b]" lists split into child entries,
    // "$name" values replaced from the "&name" definitions above them, and a
    // tag given with ':' kept once per parent (a later one replaces the
    // earlier), looked up by a scan for short sibling lists and a hash set
    // for long ones. Without those it would build a different tree.
    struct PlainNode
    {
        std::string tag, value;
        int line = 0;
        bool unique = false;
        std::vector<std::unique_ptr<PlainNode>> children;
        // Made for long sibling lists only.
        std::unique_ptr<absl::flat_hash_map<absl::string_view, size_t>> uniqueIndex;
    };

    absl::string_view key(std::string_view text) { return { text.data(), text.size() }; }

    std::string_view trimSpaces(std::string_view text)
    {
        const size_t begin = text.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            return {};
        return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
    }

    void addPlainChild(PlainNode& parent, std::unique_ptr<PlainNode> node)
    {
        constexpr size_t ScanLimit = 32;
        if (!node->unique) {
            parent.children.push_back(std::move(node));
            return;
        }
        if (!parent.uniqueIndex && parent.children.size() < ScanLimit) {
            for (auto& child : parent.children) {
                if (child->unique && child->tag == node->tag) {
                    child = std::move(node);
                    return;
                }
            }
            parent.children.push_back(std::move(node));
            return;
        }
        if (!parent.uniqueIndex) {
            parent.uniqueIndex = std::make_unique<absl::flat_hash_map<absl::string_view, size_t>>();
            for (size_t i = 0; i < parent.children.size(); ++i) {
                if (parent.children[i]->unique)
                    (*parent.uniqueIndex)[key(parent.children[i]->tag)] = i;
            }
        }
        auto& index = *parent.uniqueIndex;
        // The keys view the tags of the nodes they index, which stay in place.
        if (const auto found = index.find(key(node->tag)); found != index.end()) {
            const size_t position = found->second;
            index.erase(found);
            parent.children[position] = std::move(node);
            index.emplace(key(parent.children[position]->tag), position);
            return;
        }
        index.emplace(key(node->tag), parent.children.size());
        parent.children.push_back(std::move(node));
    }

    std::unique_ptr<PlainNode> buildPlainTree(std::string_view text)
    {
        auto root = std::make_unique<PlainNode>();
        absl::flat_hash_map<std::string, std::string> variables;
        std::vector<std::pair<size_t, PlainNode*>> parents{ { 0, root.get() } };
        PlainNode* block = nullptr;
        size_t blockIndent = 0;
        int lineNumber = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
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
            node->line = lineNumber;
            node->tag = trimSpaces(line.substr(0, colon));
            node->unique = colon != std::string_view::npos;
            std::string_view value;
            if (colon != std::string_view::npos)
                value = trimSpaces(line.substr(colon + 1));
            if (value.starts_with('$')) {
                if (const auto found = variables.find(key(value.substr(1))); found != variables.end())
                    value = found->second;
            }
            if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
                const std::string_view inner = value.substr(1, value.size() - 2);
                for (size_t from = 0; from <= inner.size();) {
                    size_t comma = inner.find(',', from);
                    if (comma == std::string_view::npos)
                        comma = inner.size();
                    auto entry = std::make_unique<PlainNode>();
                    entry->value = trimSpaces(inner.substr(from, comma - from));
                    node->children.push_back(std::move(entry));
                    from = comma + 1;
                }
            } else {
                node->value = value;
            }
            if (indent == 0 && node->tag.starts_with('&'))
                variables[node->tag.substr(1)] = node->value;
            while (parents.size() > 1 && parents.back().first >= indent + 1)
                parents.pop_back();
            PlainNode* raw = node.get();
            addPlainChild(*parents.back().second, std::move(node));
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
