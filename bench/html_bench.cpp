// Parsing a generated 1 MB HTML document into a tree against the least tree
// any reader of the markup must build from it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <framework/html/htmlparser.h>

namespace
{
    // A help window of the usual shape: sections of headed paragraphs with
    // classes, ids, attributes, entities, template expressions, links, lists,
    // images and comments.
    const std::string& generatedDocument()
    {
        static const std::string text = [] {
            const std::string words = "The quest giver in the northern village asks for ten wolf pelts and "
                                      "pays well; bring them before nightfall &amp; speak to the guard first. ";
            std::string out = "<!DOCTYPE html><html><head><title>Bench &amp; test</title></head><body>";
            for (int i = 0; out.size() < (1u << 20); ++i) {
                const std::string n = std::to_string(i);
                out += "<div class=\"section item-" + n + "\" id=\"section" + n + "\" data-index=" + n + ">\n";
                out += "  <h3 class=\"title\">Chapter " + n + "</h3>\n";
                out += "  <p>" + words + words + "Reward: {{ quest.reward }} gold. " + words + "</p>\n";
                out += "  <p>" + words + "See <a href=\"/help/" + n + "\">the map</a> &lt;M&gt;. " + words + "</p>\n";
                out += "  <ul><li>" + words + "<li>" + words + "</ul>\n";
                out += "  <img src=\"/images/chapter" + n + ".png\"><!-- section " + n + " -->\n</div>\n";
            }
            return out + "</body></html>";
        }();
        return text;
    }

    // The program keeps its heap from frame to frame; a heap given back to the
    // system after every document would measure this machine's page faults.
    void keepHeap()
    {
        static const bool kept = [] {
            mallopt(M_TRIM_THRESHOLD, 512 << 20);
            mallopt(M_TOP_PAD, 64 << 20);
            return true;
        }();
        (void)kept;
    }
}

static void BM_HtmlParse(benchmark::State& state)
{
    keepHeap();
    const std::string& text = generatedDocument();
    for (auto _ : state) {
        HtmlNodePtr root = parseHtml(text);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["target_ratio"] = 10;
}
BENCHMARK(BM_HtmlParse)->Unit(benchmark::kMillisecond);

// The floor: the least any reader that builds a tree must do with the same
// bytes. A count of "<" alone left out the whole tree (a node for each element
// and text run, its name, attributes and text owned, the tree freed again),
// which no parser can skip. This one keeps the nodes in one array and knows
// no entities, implied closes, indexes or raw-text elements.
namespace
{
    struct FloorNode
    {
        std::string tag;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
        uint32_t parent{ 0 };
    };

    bool isFloorSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

    std::string floorLowered(std::string_view text)
    {
        std::string out(text);
        for (char& c : out)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return out;
    }

    std::vector<FloorNode> floorParse(std::string_view text)
    {
        std::vector<FloorNode> nodes(1);
        std::vector<uint32_t> open{ 0 };
        size_t pos = 0;
        while (pos < text.size()) {
            if (text[pos] != '<') {
                const size_t end = std::min(text.find('<', pos), text.size());
                FloorNode& node = nodes.emplace_back();
                node.text.assign(text.substr(pos, end - pos));
                node.parent = open.back();
                pos = end;
                continue;
            }
            if (text.compare(pos, 4, "<!--") == 0) {
                const size_t end = std::min(text.find("-->", pos + 4), text.size());
                nodes.emplace_back().text.assign(text.substr(pos + 4, end - pos - 4));
                nodes.back().parent = open.back();
                pos = std::min(end + 3, text.size());
                continue;
            }
            const bool closing = pos + 1 < text.size() && text[pos + 1] == '/';
            size_t i = pos + (closing ? 2 : 1);
            const size_t nameStart = i;
            while (i < text.size() && text[i] != '>' && text[i] != '/' && !isFloorSpace(text[i]))
                ++i;
            std::string name = floorLowered(text.substr(nameStart, i - nameStart));
            if (closing) {
                while (open.size() > 1 && nodes[open.back()].tag != name)
                    open.pop_back();
                if (open.size() > 1)
                    open.pop_back();
                pos = std::min(text.find('>', i), text.size()) + 1;
                continue;
            }
            FloorNode& node = nodes.emplace_back();
            node.tag = std::move(name);
            node.parent = open.back();
            while (i < text.size() && text[i] != '>') {
                if (isFloorSpace(text[i]) || text[i] == '/') {
                    ++i;
                    continue;
                }
                const size_t attributeStart = i;
                while (i < text.size() && text[i] != '=' && text[i] != '>' && !isFloorSpace(text[i]))
                    ++i;
                std::string attributeName = floorLowered(text.substr(attributeStart, i - attributeStart));
                std::string value;
                if (i < text.size() && text[i] == '=') {
                    ++i;
                    const char quote = i < text.size() && (text[i] == '"' || text[i] == '\'') ? text[i++] : 0;
                    const size_t valueStart = i;
                    while (i < text.size() && (quote ? text[i] != quote : !isFloorSpace(text[i]) && text[i] != '>'))
                        ++i;
                    value.assign(text.substr(valueStart, i - valueStart));
                    i += quote && i < text.size() ? 1 : 0;
                }
                node.attributes.emplace_back(std::move(attributeName), std::move(value));
            }
            pos = i + 1;
            if (node.tag != "img" && node.tag != "br" && node.tag != "!doctype")
                open.push_back(static_cast<uint32_t>(nodes.size() - 1));
        }
        return nodes;
    }
}

static void BM_HtmlParse_Baseline(benchmark::State& state)
{
    keepHeap();
    const std::string& text = generatedDocument();
    for (auto _ : state) {
        std::vector<FloorNode> nodes = floorParse(text);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HtmlParse_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // About 10,000 nodes: panels and plain boxes of lists, some items marked.
    const HtmlNodePtr& queryDocument()
    {
        static const HtmlNodePtr root = [] {
            std::string text = "<html><body>";
            for (int i = 0; i < 400; ++i) {
                text += i % 2 ? "<div class=\"panel wide\">" : "<div class=box>";
                text += "<h2>Title</h2><ul>";
                for (int k = 0; k < 8; ++k)
                    text += k % 2 ? "<li class=\"item\">entry</li>" : "<li>entry <b>x</b></li>";
                text += "</ul></div>";
            }
            return parseHtml(text + "</body></html>");
        }();
        return root;
    }

    bool hasClass(const HtmlNode& node, const std::string& name)
    {
        const auto& classes = node.getClasses();
        return std::find(classes.begin(), classes.end(), name) != classes.end();
    }
}

static void BM_HtmlQuery(benchmark::State& state)
{
    const HtmlNodePtr& root = queryDocument();
    for (auto _ : state) {
        HtmlNodeList found = root->querySelectorAll("div.panel ul > li.item");
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["nodes"] = static_cast<double>(root->querySelectorAll(":nodes").size());
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_HtmlQuery)->Unit(benchmark::kMicrosecond);

// The same conditions tested by hand over a walk of the whole document.
static void BM_HtmlQuery_Baseline(benchmark::State& state)
{
    const HtmlNodePtr& root = queryDocument();
    const std::string item = "item";
    const std::string panel = "panel";
    for (auto _ : state) {
        HtmlNodeList found;
        std::vector<const HtmlNodePtr*> stack{ &root };
        while (!stack.empty()) {
            const HtmlNodePtr& node = *stack.back();
            stack.pop_back();
            for (const auto& child : node->getChildren())
                stack.push_back(&child);
            if (!node->isElement() || node->getTag() != "li" || !hasClass(*node, item))
                continue;
            const HtmlNodePtr list = node->getParent();
            if (!list || list->getTag() != "ul")
                continue;
            for (HtmlNodePtr up = list->getParent(); up; up = up->getParent()) {
                if (up->getTag() == "div" && hasClass(*up, panel)) {
                    found.push_back(node);
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_HtmlQuery_Baseline)->Unit(benchmark::kMicrosecond);
