#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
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

namespace
{
    // The least tree the same text makes: one list of nodes linked by index
    // (parent, first and last child, next sibling), each owning its tag and
    // value, with what makes the nodes the same as the parser's: comments
    // skipped, the lines of a "|" block joined into its value, "[a, b]" lists
    // split into child entries, "$name" values replaced from the "&name"
    // definitions above them, and a tag given with ':' kept once per parent
    // (a later one takes the earlier one's place and drops its children).
    struct LeastNode
    {
        std::string tag, value;
        uint32_t firstChild = 0, lastChild = 0, nextSibling = 0; // 0: none (the root is never a child)
        int line = 0;
        bool unique = false;
    };

    std::string_view trimBlanks(std::string_view text)
    {
        const size_t begin = text.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            return {};
        return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
    }

    uint32_t appendLeastChild(std::vector<LeastNode>& nodes, uint32_t parent)
    {
        const auto index = static_cast<uint32_t>(nodes.size());
        nodes.emplace_back();
        LeastNode& owner = nodes[parent];
        if (owner.lastChild != 0)
            nodes[owner.lastChild].nextSibling = index;
        else
            owner.firstChild = index;
        owner.lastChild = index;
        return index;
    }

    // The node a line makes under the parent: a unique tag's earlier node, emptied, or a new one.
    uint32_t leastNodeFor(std::vector<LeastNode>& nodes, uint32_t parent, std::string_view tag, bool unique)
    {
        if (unique) {
            for (uint32_t child = nodes[parent].firstChild; child != 0; child = nodes[child].nextSibling) {
                LeastNode& earlier = nodes[child];
                if (earlier.unique && earlier.tag == tag) {
                    earlier.value.clear();
                    earlier.firstChild = earlier.lastChild = 0;
                    return child;
                }
            }
        }
        const uint32_t index = appendLeastChild(nodes, parent);
        nodes[index].tag = tag;
        nodes[index].unique = unique;
        return index;
    }

    std::vector<LeastNode> buildLeastTree(std::string_view text)
    {
        std::vector<LeastNode> nodes(1);
        absl::flat_hash_map<std::string, std::string> variables;
        std::vector<std::pair<size_t, uint32_t>> parents{ { 0, 0 } };
        uint32_t block = 0;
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
            if (block != 0 && indent > blockIndent) {
                nodes[block].value.append(line).append(1, '\n');
                continue;
            }
            block = 0;
            if (line.starts_with("//"))
                continue;
            const size_t colon = line.find(':');
            const std::string_view tag = trimBlanks(line.substr(0, colon));
            std::string_view value;
            if (colon != std::string_view::npos)
                value = trimBlanks(line.substr(colon + 1));
            if (value.starts_with('$')) {
                if (const auto found = variables.find(absl::string_view(value.data() + 1, value.size() - 1)); found != variables.end())
                    value = found->second;
            }
            while (parents.size() > 1 && parents.back().first >= indent + 1)
                parents.pop_back();
            const uint32_t index = leastNodeFor(nodes, parents.back().second, tag, colon != std::string_view::npos);
            nodes[index].line = lineNumber;
            if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
                const std::string_view inner = value.substr(1, value.size() - 2);
                for (size_t from = 0; from <= inner.size();) {
                    size_t comma = inner.find(',', from);
                    if (comma == std::string_view::npos)
                        comma = inner.size();
                    const uint32_t entry = appendLeastChild(nodes, index);
                    nodes[entry].value = trimBlanks(inner.substr(from, comma - from));
                    from = comma + 1;
                }
            } else if (value == "|") {
                block = index;
                blockIndent = indent;
            } else {
                nodes[index].value = value;
            }
            if (indent == 0 && tag.starts_with('&'))
                variables[std::string(tag.substr(1))] = nodes[index].value;
            parents.emplace_back(indent + 1, index);
        }
        return nodes;
    }
}

// The floor: the least node tree of the same text, built by one pass over its lines.
static void BM_QvmlParse_Baseline(benchmark::State& state)
{
    const std::string& text = styleText();
    for (auto _ : state) {
        auto tree = buildLeastTree(text);
        benchmark::DoNotOptimize(tree.data());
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
