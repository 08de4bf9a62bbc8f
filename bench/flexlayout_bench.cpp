#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiflexlayout.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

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
static void BM_FlexLayoutThousand(benchmark::State& state)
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
