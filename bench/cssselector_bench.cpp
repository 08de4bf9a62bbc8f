// A descendant selector that cannot match, over deeply nested elements: the
// worst case of right-to-left matching, which retries every ancestor for every
// descendant combinator unless it remembers what failed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <framework/html/cssmatcher.h>
#include <framework/html/htmlparser.h>

namespace
{
    constexpr int Depth = 100;

    const HtmlNodePtr& nestedDocument()
    {
        static const HtmlNodePtr root = [] {
            std::string text;
            for (int i = 0; i < Depth; ++i)
                text += "<div>";
            return parseHtml(text);
        }();
        return root;
    }

    // ".nomatch" followed by compounds - 1 descendant "div"s.
    std::string nomatchSelector(int64_t compounds)
    {
        std::string text = ".nomatch";
        for (int64_t i = 1; i < compounds; ++i)
            text += " div";
        return text;
    }

    struct FloorCompound
    {
        std::string tag;
        std::string className;
    };

    bool floorMatches(const HtmlNode& node, const FloorCompound& compound)
    {
        if (!compound.tag.empty() && node.getTag() != compound.tag)
            return false;
        if (compound.className.empty())
            return true;
        const auto& classes = node.getClasses();
        return std::find(classes.begin(), classes.end(), compound.className) != classes.end();
    }

    // The floor: the same selector matched with a memo in its plainest form,
    // one walk of the tree from the top carrying, per compound, whether an
    // ancestor matched the compounds from there to the left. Each element is
    // tested once per compound and nothing is looked up in a hash map.
    size_t floorQuery(const HtmlNodePtr& root, const std::vector<FloorCompound>& compounds)
    {
        const size_t count = compounds.size();
        struct Frame
        {
            const HtmlNode* node;
            std::vector<char> ancestorMatched;
        };
        size_t found = 0;
        std::vector<Frame> stack{ { root.get(), std::vector<char>(count + 1, 0) } };
        stack.back().ancestorMatched[count] = 1;
        while (!stack.empty()) {
            Frame frame = std::move(stack.back());
            stack.pop_back();
            std::vector<char> below = frame.ancestorMatched;
            if (frame.node->isElement() && frame.node != root.get()) {
                for (size_t i = count; i-- > 0;) {
                    const bool matched = frame.ancestorMatched[i + 1] && floorMatches(*frame.node, compounds[i]);
                    below[i] = below[i] || matched;
                    if (i == 0 && matched)
                        ++found;
                }
            }
            for (const auto& child : frame.node->getChildren())
                stack.push_back({ child.get(), below });
        }
        return found;
    }
}

static void BM_CssNoMatchDescendants(benchmark::State& state)
{
    const HtmlNodePtr& root = nestedDocument();
    const std::string selector = nomatchSelector(state.range(0));
    for (auto _ : state) {
        HtmlNodeList found = css::querySelectorAll(root, selector);
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Depth * state.range(0));
    // The floor walks the tree once and knows only tags and classes; the
    // engine also collects its candidates from the tag index, checks that
    // each lies inside the query's scope and keeps its memo in a hash map.
    // Before the memo, 12 compounds did not finish at all.
    state.counters["target_ratio"] = 30;
}
BENCHMARK(BM_CssNoMatchDescendants)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);

static void BM_CssNoMatchDescendants_Baseline(benchmark::State& state)
{
    const HtmlNodePtr& root = nestedDocument();
    // Written right to left, as the engine keeps them: the subject first.
    std::vector<FloorCompound> compounds(static_cast<size_t>(state.range(0)), FloorCompound{ "div", "" });
    compounds.back() = FloorCompound{ "", "nomatch" };
    for (auto _ : state) {
        size_t found = floorQuery(root, compounds);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Depth * state.range(0));
}
BENCHMARK(BM_CssNoMatchDescendants_Baseline)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);
