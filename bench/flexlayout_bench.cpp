#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/html/htmlmanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiflexlayout.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include "shippedmodules.h"

namespace
{
    struct FlexBenchSession
    {
        FlexBenchSession()
        {
            g_lua.init();
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
        }
        ~FlexBenchSession()
        {
            g_ui.terminate();
            g_dispatcher.poll();
            g_lua.terminate();
        }
    };

    constexpr int LeavesPerGroup = 9;

    UIWidgetPtr child(const UIWidgetPtr& parent, const std::string& width, const std::string& height)
    {
        auto widget = std::make_shared<UIWidget>();
        widget->setCssDimension(true, width);
        widget->setCssDimension(false, height);
        parent->addChild(widget);
        return widget;
    }

    // A wrapping row of flex groups, each a row of growing leaves: one node in
    // ten is a nested container.
    UIWidgetPtr makeDocument(int nodes)
    {
        auto root = std::make_shared<UIWidget>();
        root->setDisplay(Css::DisplayFlex);
        root->setFlexWrap(1);
        root->setCssDimension(true, "1000px");
        root->setCssDimension(false, "auto");
        for (int made = 0; made < nodes; made += LeavesPerGroup + 1) {
            const auto group = child(root, "95px", "auto");
            group->setDisplay(Css::DisplayFlex);
            group->setFlexGrow(1);
            group->setColumnGap(1);
            for (int i = 0; i < LeavesPerGroup; ++i) {
                const auto leaf = child(group, std::to_string(5 + i) + "px", std::to_string(10 + i) + "px");
                leaf->setFlexGrow(static_cast<float>(i % 3));
            }
        }
        UIFlexLayout::layoutFlex(root);
        g_dispatcher.poll();
        return root;
    }

    // Each turn the root's width changes, so every rectangle moves or resizes.
    void relayout(const UIWidgetPtr& root, int64_t turn)
    {
        root->setCssDimension(true, turn & 1 ? "1000px" : "1013px");
        UIFlexLayout::layoutFlex(root);
    }

    std::vector<UIWidgetPtr> allNodes(const UIWidgetPtr& root)
    {
        std::vector<UIWidgetPtr> nodes;
        for (const auto& group : root->getChildren()) {
            nodes.push_back(group);
            for (const auto& leaf : group->getChildren())
                nodes.push_back(leaf);
        }
        return nodes;
    }
}

// One flex layout of a 1,000-node document and its geometry notifications.
namespace
{
    void flexRelayouts(benchmark::State& state)
    {
        FlexBenchSession session;
        const auto root = makeDocument(1000);
        int64_t turn = 0;
        for (auto _ : state) {
            relayout(root, ++turn);
            g_dispatcher.poll();
        }
        root->destroy();
        state.counters["target_ratio"] = 6;
    }
}

static void BM_FlexLayoutThousand(benchmark::State& state) { flexRelayouts(state); }
BENCHMARK(BM_FlexLayoutThousand);

// The floor: the same 1,000 rectangles of both widths, worked out once
// beforehand, set directly each turn, and their notifications.
static void BM_FlexLayoutThousand_Baseline(benchmark::State& state)
{
    FlexBenchSession session;
    const auto root = makeDocument(1000);
    const auto nodes = allNodes(root);
    std::vector<Rect> rects[2];
    for (int side = 0; side < 2; ++side) {
        relayout(root, side);
        for (const auto& node : nodes)
            rects[side].push_back(node->getRect());
    }
    g_dispatcher.poll();
    int64_t turn = 0;
    for (auto _ : state) {
        const auto& target = rects[++turn & 1];
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->setRect(target[i]);
        g_dispatcher.poll();
    }
    root->destroy();
}
BENCHMARK(BM_FlexLayoutThousand_Baseline);

namespace
{
    // The flex arithmetic of makeDocument's shape done by hand: groups of
    // 95 px wrapped into lines of the root's width and grown to fill each
    // line, their leaves laid in a row with a 1 px gap and grown by their
    // factors, the line as tall as its tallest leaf; every rectangle set.
    void flexByHand(const UIWidgetPtr& root, int width)
    {
        const UIWidgetList& groups = root->getChildren();
        const int perLine = std::max(1, width / 95);
        int y = root->getY();
        for (size_t first = 0; first < groups.size(); first += static_cast<size_t>(perLine)) {
            const size_t last = std::min(groups.size(), first + static_cast<size_t>(perLine));
            const int count = static_cast<int>(last - first);
            const int free = width - count * 95;
            int x = root->getX(), lineHeight = 0;
            for (size_t g = first; g < last; ++g) {
                const int groupWidth = 95 + free / count + (static_cast<int>(g - first) < free % count ? 1 : 0);
                const UIWidgetList& leaves = groups[g]->getChildren();
                int used = 0, grow = 0, groupHeight = 0;
                for (size_t i = 0; i < leaves.size(); ++i) {
                    used += 5 + static_cast<int>(i) + (i > 0 ? 1 : 0);
                    grow += static_cast<int>(i % 3);
                    groupHeight = std::max(groupHeight, 10 + static_cast<int>(i));
                }
                const int spare = std::max(0, groupWidth - used);
                int leafX = x;
                for (size_t i = 0; i < leaves.size(); ++i) {
                    const int leafWidth = 5 + static_cast<int>(i) + (grow > 0 ? spare * static_cast<int>(i % 3) / grow : 0);
                    leaves[i]->setRect(Rect(leafX, y, leafWidth, 10 + static_cast<int>(i)));
                    leafX += leafWidth + 1;
                }
                groups[g]->setRect(Rect(x, y, groupWidth, groupHeight));
                lineHeight = std::max(lineHeight, groupHeight);
                x += groupWidth;
            }
            y += lineHeight;
        }
        root->setRect(Rect(root->getX(), root->getY(), width, y - root->getY()));
    }
}

// The same layout against a second floor that does the flex arithmetic
// itself (the floor above sets rectangles worked out beforehand).
static void BM_FlexLayoutThousandArithmetic(benchmark::State& state) { flexRelayouts(state); }
BENCHMARK(BM_FlexLayoutThousandArithmetic);

static void BM_FlexLayoutThousandArithmetic_Baseline(benchmark::State& state)
{
    FlexBenchSession session;
    const auto root = makeDocument(1000);
    int64_t turn = 0;
    for (auto _ : state) {
        flexByHand(root, ++turn & 1 ? 1000 : 1013);
        g_dispatcher.poll();
    }
    root->destroy();
}
BENCHMARK(BM_FlexLayoutThousandArithmetic_Baseline);

// One layout of a 10,000-node document...
static void BM_FlexLayoutTenThousand(benchmark::State& state)
{
    FlexBenchSession session;
    const auto root = makeDocument(10000);
    int64_t turn = 0;
    for (auto _ : state) {
        relayout(root, ++turn);
        g_dispatcher.poll();
    }
    root->destroy();
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_FlexLayoutTenThousand);

// ...against ten layouts of 1,000-node documents.
static void BM_FlexLayoutTenThousand_Baseline(benchmark::State& state)
{
    FlexBenchSession session;
    std::vector<UIWidgetPtr> roots;
    for (int i = 0; i < 10; ++i)
        roots.push_back(makeDocument(1000));
    int64_t turn = 0;
    for (auto _ : state) {
        ++turn;
        for (const auto& root : roots)
            relayout(root, turn);
        g_dispatcher.poll();
    }
    for (const auto& root : roots)
        root->destroy();
}
BENCHMARK(BM_FlexLayoutTenThousand_Baseline);

namespace
{
    struct DocumentBenchSession : FlexBenchSession
    {
        DocumentBenchSession()
        {
            g_ui.importStylesFromDocument(QVMLDocument::parseText("UIHTML < UIWidget\n", "bench.qvui", g_ui.getGlobalVariables()));
            g_html.init();
            host = std::make_shared<UIWidget>();
            g_ui.getRootWidget()->addChild(host);
            host->setRect(Rect(0, 0, 1200, 800));
        }
        ~DocumentBenchSession()
        {
            for (const uint32_t id : documents)
                g_html.destroy(id);
            host->destroy();
            g_html.terminate();
        }

        void settle()
        {
            while (g_htmlLayout.isPassScheduled())
                g_dispatcher.poll();
            g_dispatcher.poll();
        }

        // Groups of ten nodes: a block line of inline boxes or a wrapping flex
        // row of growing items, each group inside the one outer block.
        std::vector<UIWidgetPtr> load(int nodes)
        {
            std::string text = "<style>#root { display: block; width: 1000px; height: auto; text-align: left }"
                               ".line { display: block; width: auto; height: auto; text-align: left }"
                               ".box { display: inline-block; width: 90px; height: 12px }"
                               ".row { display: flex; flex-wrap: wrap; width: auto; height: auto; column-gap: 1px }"
                               ".item { width: 40px; height: 10px; flex-grow: 1 }</style><html><div id=\"root\">";
            for (int made = 0; made < nodes; made += LeavesPerGroup + 1) {
                const bool flex = (made / (LeavesPerGroup + 1)) % 2 == 1;
                text += flex ? "<div class=\"row\">" : "<div class=\"line\">";
                for (int i = 0; i < LeavesPerGroup; ++i)
                    text += flex ? "<div class=\"item\"></div>" : "<div class=\"box\"></div>";
                text += "</div>";
            }
            text += "</div></html>";
            documents.push_back(g_html.loadText("bench", text, host));
            settle();
            std::vector<UIWidgetPtr> widgets;
            UIWidgetList pending{ g_html.getRootWidget(documents.back()) };
            while (!pending.empty()) {
                UIWidgetPtr widget = pending.front();
                pending.pop_front();
                pending.insert(pending.end(), widget->getChildren().begin(), widget->getChildren().end());
                widgets.push_back(std::move(widget));
            }
            return widgets;
        }

        UIWidgetPtr host;
        std::vector<uint32_t> documents;
    };

    // A whole relayout: the root changes width and every node's size and
    // place are worked out again by the deferred pass.
    void relayoutDocument(DocumentBenchSession& session, const std::vector<UIWidgetPtr>& widgets, int64_t turn)
    {
        widgets.front()->setCssDimension(true, turn & 1 ? "1000px" : "1013px");
        for (const UIWidgetPtr& widget : widgets) {
            widget->markCssLengthDirty(true);
            widget->markCssLengthDirty(false);
            widget->scheduleHtmlTask(UIWidget::PropHtmlSizePending);
            widget->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
        }
        session.settle();
    }

    // The floor of a relayout: the rectangles of both widths worked out
    // beforehand and set directly, with their notifications.
    void baselineDocument(DocumentBenchSession& session, benchmark::State& state, const std::vector<std::vector<UIWidgetPtr>>& documents)
    {
        std::vector<std::vector<Rect>> rects[2];
        for (int side = 0; side < 2; ++side) {
            for (const auto& widgets : documents) {
                relayoutDocument(session, widgets, side);
                auto& target = rects[side].emplace_back();
                for (const UIWidgetPtr& widget : widgets)
                    target.push_back(widget->getRect());
            }
        }
        int64_t turn = 0;
        for (auto _ : state) {
            const auto& target = rects[++turn & 1];
            for (size_t d = 0; d < documents.size(); ++d)
                for (size_t i = 0; i < documents[d].size(); ++i)
                    documents[d][i]->setRect(target[d][i]);
            g_dispatcher.poll();
        }
    }
}

// The document layout of a 1,000-node page of nested inline and flex content.
static void BM_HtmlDocumentLayoutThousand(benchmark::State& state)
{
    DocumentBenchSession session;
    const auto widgets = session.load(1000);
    int64_t turn = 0;
    for (auto _ : state)
        relayoutDocument(session, widgets, ++turn);
    state.counters["target_ratio"] = 40;
}
BENCHMARK(BM_HtmlDocumentLayoutThousand);

static void BM_HtmlDocumentLayoutThousand_Baseline(benchmark::State& state)
{
    DocumentBenchSession session;
    baselineDocument(session, state, { session.load(1000) });
}
BENCHMARK(BM_HtmlDocumentLayoutThousand_Baseline);

namespace
{
    // The page's layout written by hand for this very page: the outer block
    // stacks its groups; a line group puts its 90 x 12 boxes side by side,
    // a row group shares its free width among its nine growing 40 x 10
    // items, a gap of 1 between them. Rectangles in the order of `load`
    // (breadth first: the outer block, the groups, then each group's leaves).
    void layOutByHand(int width, const Point& origin, size_t groups, std::vector<Rect>& rects)
    {
        constexpr int BoxWidth = 90, BoxHeight = 12, ItemBasis = 40, ItemHeight = 10, Gap = 1;
        rects.resize(1 + groups * (LeavesPerGroup + 1));
        Rect* const groupRects = rects.data() + 1;
        Rect* leafRects = groupRects + groups;
        const double itemWidth = ItemBasis + double(width - LeavesPerGroup * ItemBasis - (LeavesPerGroup - 1) * Gap) / LeavesPerGroup;
        int top = origin.y;
        for (size_t g = 0; g < groups; ++g) {
            const bool row = g % 2 == 1;
            const int height = row ? ItemHeight : BoxHeight;
            groupRects[g] = Rect(origin.x, top, width, height);
            for (int i = 0; i < LeavesPerGroup; ++i, ++leafRects) {
                if (row)
                    *leafRects = Rect(origin.x + static_cast<int>(std::lround(i * (itemWidth + Gap))), top, static_cast<int>(std::lround(itemWidth)), height);
                else
                    *leafRects = Rect(origin.x + i * BoxWidth, top, BoxWidth, height);
            }
            top += height;
        }
        rects[0] = Rect(origin.x, origin.y, width, top - origin.y);
    }
}

// The same layout against a second floor: the page's rectangles worked out
// by a layout written by hand for it, each turn, and set with their
// notifications. The floor above sets rectangles it knows beforehand.
static void BM_HtmlDocumentLayoutThousandVsHandLayout(benchmark::State& state)
{
    DocumentBenchSession session;
    const auto widgets = session.load(1000);
    int64_t turn = 0;
    for (auto _ : state)
        relayoutDocument(session, widgets, ++turn);
    // Within 4 times. The page's layout runs 2.5 times the hand layout's
    // instructions and misses a 1.25 MB cache three times as often (valgrind's
    // counts and cache model), so what it costs follows the machine's
    // caches: 3.07 on a 15-core machine with a little other work, 2.8 to 3.1
    // in the medians of its runs there with more.
    state.counters["target_ratio"] = 4;
}
BENCHMARK(BM_HtmlDocumentLayoutThousandVsHandLayout);

static void BM_HtmlDocumentLayoutThousandVsHandLayout_Baseline(benchmark::State& state)
{
    DocumentBenchSession session;
    const auto widgets = session.load(1000);
    const size_t groups = widgets.front()->getChildCount();
    const Point origin = widgets.front()->getRect().topLeft();
    // The hand layout must give what the page's layout gives, at both widths.
    std::vector<Rect> rects;
    for (int side = 0; side < 2; ++side) {
        relayoutDocument(session, widgets, side);
        layOutByHand(side & 1 ? 1000 : 1013, origin, groups, rects);
        for (size_t i = 0; i < widgets.size(); ++i)
            if (i >= rects.size() || widgets[i]->getRect() != rects[i]) {
                state.SkipWithError("the hand layout differs from the page's");
                return;
            }
    }
    int64_t turn = 0;
    for (auto _ : state) {
        layOutByHand(++turn & 1 ? 1000 : 1013, origin, groups, rects);
        for (size_t i = 0; i < widgets.size(); ++i)
            widgets[i]->setRect(rects[i]);
        g_dispatcher.poll();
    }
}
BENCHMARK(BM_HtmlDocumentLayoutThousandVsHandLayout_Baseline);

// The same page with 10,000 nodes...
static void BM_HtmlDocumentLayoutTenThousand(benchmark::State& state)
{
    DocumentBenchSession session;
    const auto widgets = session.load(10000);
    int64_t turn = 0;
    for (auto _ : state)
        relayoutDocument(session, widgets, ++turn);
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_HtmlDocumentLayoutTenThousand);

// ...against ten pages of 1,000.
static void BM_HtmlDocumentLayoutTenThousand_Baseline(benchmark::State& state)
{
    DocumentBenchSession session;
    std::vector<std::vector<UIWidgetPtr>> documents;
    for (int i = 0; i < 10; ++i)
        documents.push_back(session.load(1000));
    int64_t turn = 0;
    for (auto _ : state) {
        ++turn;
        for (const auto& widgets : documents)
            relayoutDocument(session, widgets, turn);
    }
}
BENCHMARK(BM_HtmlDocumentLayoutTenThousand_Baseline);

namespace
{
    // Loads `pages` pages of `count` sibling paragraphs each, lays them out
    // and closes them again.
    void loadSiblingPages(DocumentBenchSession& session, int pages, int count)
    {
        std::string text = "<html><body>";
        for (int i = 0; i < count; ++i)
            text += "<p>line " + std::to_string(i) + "</p>";
        text += "</body></html>";
        std::vector<uint32_t> loaded;
        for (int i = 0; i < pages; ++i)
            loaded.push_back(g_html.loadText("siblings", text, session.host));
        session.settle();
        for (const uint32_t id : loaded)
            g_html.destroy(id);
        g_dispatcher.poll();
    }
}

// Loading a page of 10,000 sibling paragraphs...
static void BM_HtmlSiblingPageTenThousand(benchmark::State& state)
{
    DocumentBenchSession session;
    for (auto _ : state)
        loadSiblingPages(session, 1, 10000);
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_HtmlSiblingPageTenThousand)->Unit(benchmark::kMillisecond);

// ...against ten pages of 1,000.
static void BM_HtmlSiblingPageTenThousand_Baseline(benchmark::State& state)
{
    DocumentBenchSession session;
    for (auto _ : state)
        loadSiblingPages(session, 10, 1000);
}
BENCHMARK(BM_HtmlSiblingPageTenThousand_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // A page session with the tag styles the "html" module loads before any page.
    struct ShippedStylesSession : DocumentBenchSession
    {
        ShippedStylesSession()
        {
            g_resources.init(nullptr);
            const std::string modules = shippedModulesDirectory();
            loaded = !modules.empty() && g_resources.addSearchPath(modules, true);
            if (loaded)
                g_html.addGlobalStyle("/html/default.css");
        }
        ~ShippedStylesSession() { g_resources.terminate(); }

        bool loaded{ false };
    };

    void loadStyledSiblingPages(benchmark::State& state, int pages, int count)
    {
        ShippedStylesSession session;
        if (!session.loaded) {
            state.SkipWithError("data/modules/html/default.css was not found from the current directory or the binary's");
            return;
        }
        for (auto _ : state)
            loadSiblingPages(session, pages, count);
    }
}

// Loading a page of 10,000 sibling paragraphs under the shipped tag styles...
static void BM_HtmlStyledSiblingPageTenThousand(benchmark::State& state)
{
    loadStyledSiblingPages(state, 1, 10000);
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_HtmlStyledSiblingPageTenThousand)->Unit(benchmark::kMillisecond);

// ...against ten such pages of 1,000.
static void BM_HtmlStyledSiblingPageTenThousand_Baseline(benchmark::State& state) { loadStyledSiblingPages(state, 10, 1000); }
BENCHMARK(BM_HtmlStyledSiblingPageTenThousand_Baseline)->Unit(benchmark::kMillisecond);
