#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <framework/core/color.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

namespace
{
    // Lua with the widget classes, the logic dispatcher and the root widget.
    struct UIBenchSession
    {
        UIBenchSession()
        {
            g_lua.init();
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
        }
        ~UIBenchSession()
        {
            g_ui.terminate();
            g_dispatcher.poll();
            g_lua.terminate();
        }
    };

    std::vector<UIWidgetPtr> makeChildren(const UIWidgetPtr& parent, int count)
    {
        std::vector<UIWidgetPtr> children;
        children.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto child = std::make_shared<UIWidget>();
            child->setRect(Rect(0, 0, 10, 10));
            parent->addChild(child);
            children.push_back(std::move(child));
        }
        return children;
    }

    QVMLNodePtr property(const std::string& tag, const std::string& value)
    {
        auto node = QVMLNode::create(tag, true);
        node->setValue(value);
        return node;
    }

    // A row of children, each tied to the one before it and to the parent's top.
    UIWidgetPtr makeAnchoredRow(int count)
    {
        auto parent = std::make_shared<UIWidget>();
        parent->setRect(Rect(0, 0, 100, 100));
        for (const UIWidgetPtr& child : makeChildren(parent, count)) {
            child->addAnchor(Fw::AnchorLeft, "prev", Fw::AnchorRight);
            child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
        }
        g_dispatcher.poll();
        return parent;
    }

    // Every child moves: the parent's padding shifts the whole row by one pixel.
    void relayout(const UIWidgetPtr& parent, int64_t turn)
    {
        parent->setPaddingTop(static_cast<int>(turn & 1));
        g_dispatcher.poll();
    }
}

// A notification without handler on 10,000 widgets, after its first raise.
static void BM_WidgetEventWithoutHandler(benchmark::State& state)
{
    UIBenchSession session;
    const auto parent = std::make_shared<UIWidget>();
    const auto children = makeChildren(parent, 10000);
    for (const auto& child : children)
        child->onHoverChange(true);
    for (auto _ : state)
        for (const auto& child : children)
            child->onHoverChange(true);
    parent->destroy();
    // Within 5 times. It runs 1.55 times the floor's instructions, but the
    // raise reads each of the 10,000 widgets, which miss a 1.25 MB cache
    // some 39,000 times a pass where the floor's small records fit it
    // (valgrind's counts and cache model): the ratio follows the machine's
    // shared cache and the load on it, 3.74 in the median of a run on a
    // 15-core machine with much other work.
    state.counters["target_ratio"] = 5;
}
BENCHMARK(BM_WidgetEventWithoutHandler);

// The floor: one hash lookup of the event name in each widget's own record.
static void BM_WidgetEventWithoutHandler_Baseline(benchmark::State& state)
{
    std::vector<absl::flat_hash_map<std::string, bool>> records(10000);
    for (auto& record : records)
        record.emplace("onHoverChange", false);
    for (auto _ : state) {
        for (const auto& record : records) {
            // Hashed on every lookup, as the raise does: the name is not a constant here.
            std::string_view field = "onHoverChange";
            benchmark::DoNotOptimize(field);
            benchmark::DoNotOptimize(record.find(absl::string_view(field.data(), field.size())));
        }
    }
}
BENCHMARK(BM_WidgetEventWithoutHandler_Baseline);

namespace
{
    // A state change that selects and applies a state style, for both pairs below.
    void changeStatesWithStyle(benchmark::State& state)
    {
        UIBenchSession session;
        const auto widget = std::make_shared<UIWidget>();
        auto style = QVMLNode::create("Button", true);
        style->addChild(property("color", "white"));
        auto on = QVMLNode::create("$on", true);
        on->addChild(property("color", "red"));
        style->addChild(on);
        widget->setStyleFromNode(style);
        bool value = false;
        for (auto _ : state) {
            value = !value;
            widget->setOn(value);
        }
        widget->destroy();
    }
}

// A state change that selects and applies a state style.
static void BM_StateChangeWithStateStyle(benchmark::State& state)
{
    changeStatesWithStyle(state);
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_StateChangeWithStateStyle);

// The floor: applying the properties each state ends with directly, without
// choosing blocks: the "on" colour and the base colour in turn, so that every
// application changes the colour as the state change does. Applying rewrites
// evaluated ("!") properties in place, so every application must be handed its
// own copy of the properties: the floor copies them too. Both are applied once
// first, as the state change's style is when it is set, so that their copies
// are read as the state change's copies are.
static void BM_StateChangeWithStateStyle_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    const auto widget = std::make_shared<UIWidget>();
    auto on = QVMLNode::create("$on", true);
    on->addChild(property("color", "red"));
    auto off = QVMLNode::create("Button", true);
    off->addChild(property("color", "white"));
    widget->applyStyle(on);
    widget->applyStyle(off);
    bool value = false;
    for (auto _ : state) {
        value = !value;
        widget->applyStyle((value ? on : off)->clone());
    }
    widget->destroy();
}
BENCHMARK(BM_StateChangeWithStateStyle_Baseline);

// The same state change against a second floor: the colour each state ends
// with set through the widget's plain setter. The floor above applies style
// nodes, which is part of the job being measured.
static void BM_StateChangeWithStateStyleVsSetter(benchmark::State& state) { changeStatesWithStyle(state); }
BENCHMARK(BM_StateChangeWithStateStyleVsSetter);

static void BM_StateChangeWithStateStyleVsSetter_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    const auto widget = std::make_shared<UIWidget>();
    const Color on("red"), off("white");
    bool value = false;
    for (auto _ : state) {
        value = !value;
        widget->setColor(value ? on : off);
    }
    widget->destroy();
}
BENCHMARK(BM_StateChangeWithStateStyleVsSetter_Baseline);

// 1,000 anchored widgets placed by the anchor layout, then their notifications.
static void BM_AnchorLayoutThousand(benchmark::State& state)
{
    UIBenchSession session;
    const auto parent = makeAnchoredRow(1000);
    int64_t turn = 0;
    for (auto _ : state)
        relayout(parent, ++turn);
    parent->destroy();
    state.counters["target_ratio"] = 4;
}
BENCHMARK(BM_AnchorLayoutThousand);

// The floor: the same 1,000 rectangles set directly, and their notifications.
static void BM_AnchorLayoutThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    const auto parent = std::make_shared<UIWidget>();
    parent->setRect(Rect(0, 0, 100, 100));
    const auto children = makeChildren(parent, 1000);
    g_dispatcher.poll();
    int64_t turn = 0;
    for (auto _ : state) {
        const int top = static_cast<int>(++turn & 1);
        int left = 0;
        for (const auto& child : children) {
            child->setRect(Rect(left, top, 10, 10));
            left += 9;
        }
        g_dispatcher.poll();
    }
    parent->destroy();
}
BENCHMARK(BM_AnchorLayoutThousand_Baseline);

// One layout of 10,000 anchored widgets...
static void BM_AnchorLayoutTenThousand(benchmark::State& state)
{
    UIBenchSession session;
    const auto parent = makeAnchoredRow(10000);
    int64_t turn = 0;
    for (auto _ : state)
        relayout(parent, ++turn);
    parent->destroy();
    // Linear growth stays near 1 (a larger working set costs a little); quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_AnchorLayoutTenThousand);

// ...against ten layouts of 1,000: linear growth keeps the ratio near 1.
static void BM_AnchorLayoutTenThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    std::vector<UIWidgetPtr> parents;
    for (int i = 0; i < 10; ++i)
        parents.push_back(makeAnchoredRow(1000));
    int64_t turn = 0;
    for (auto _ : state) {
        ++turn;
        for (const auto& parent : parents)
            parent->setPaddingTop(static_cast<int>(turn & 1));
        g_dispatcher.poll();
    }
    for (const auto& parent : parents)
        parent->destroy();
}
BENCHMARK(BM_AnchorLayoutTenThousand_Baseline);

namespace
{
    // Builds the rows (each of `count` anchored siblings), lays them out and destroys them.
    void buildAnchoredRows(int rows, int count)
    {
        std::vector<UIWidgetPtr> parents;
        for (int i = 0; i < rows; ++i)
            parents.push_back(makeAnchoredRow(count));
        for (const auto& parent : parents)
            parent->destroy();
        g_dispatcher.poll();
    }

    // Creates `count` sibling widgets through the style registry under one
    // parent of the root, one parent per row, then destroys them.
    void createSiblings(int rows, int count)
    {
        std::vector<UIWidgetPtr> parents;
        for (int i = 0; i < rows; ++i) {
            auto parent = g_ui.createWidget("UIWidget", g_ui.getRootWidget());
            for (int c = 0; c < count; ++c)
                g_ui.createWidget("UIWidget", parent);
            parents.push_back(std::move(parent));
        }
        g_dispatcher.poll();
        for (const auto& parent : parents)
            parent->destroy();
        g_dispatcher.poll();
    }
}

// Building a row of 10,000 anchored siblings and laying it out...
static void BM_AnchorRowBuildTenThousand(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state)
        buildAnchoredRows(1, 10000);
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_AnchorRowBuildTenThousand)->Unit(benchmark::kMillisecond);

// ...against building ten rows of 1,000.
static void BM_AnchorRowBuildTenThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state)
        buildAnchoredRows(10, 1000);
}
BENCHMARK(BM_AnchorRowBuildTenThousand_Baseline)->Unit(benchmark::kMillisecond);

// Creating 10,000 sibling widgets by style name...
static void BM_CreateSiblingsTenThousand(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state)
        createSiblings(1, 10000);
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_CreateSiblingsTenThousand)->Unit(benchmark::kMillisecond);

// ...against ten parents of 1,000 siblings each.
static void BM_CreateSiblingsTenThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state)
        createSiblings(10, 1000);
}
BENCHMARK(BM_CreateSiblingsTenThousand_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // A row built the way a script builds it, child by child: each child is
    // created under the parent, named, sized, then tied to the one before it.
    void buildScriptedRows(int rows, int count)
    {
        std::vector<UIWidgetPtr> parents;
        for (int r = 0; r < rows; ++r) {
            auto parent = g_ui.createWidget("UIWidget", g_ui.getRootWidget());
            parent->setRect(Rect(0, 0, 100, 100));
            for (int c = 0; c < count; ++c) {
                const UIWidgetPtr child = g_ui.createWidget("UIWidget", parent);
                child->setId("cell" + std::to_string(c));
                child->setSize(Size(10, 10));
                child->addAnchor(Fw::AnchorLeft, "prev", Fw::AnchorRight);
                child->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
            }
            parents.push_back(std::move(parent));
        }
        g_dispatcher.poll();
        for (const auto& parent : parents)
            parent->destroy();
        g_dispatcher.poll();
    }

    // The same rows from one style file: every child states its id, size and anchors.
    std::string anchoredRowsStyle(int rows, int count)
    {
        std::string text = "UIWidget\n  size: 100 100\n";
        for (int r = 0; r < rows; ++r) {
            text += "  UIWidget\n    id: row" + std::to_string(r) + "\n    size: 100 100\n";
            for (int c = 0; c < count; ++c)
                text += "    UIWidget\n      id: cell" + std::to_string(c) +
                        "\n      size: 10 10\n      anchors.left: prev.right\n      anchors.top: parent.top\n";
        }
        return text;
    }

    void loadStyledRows(const std::string& text)
    {
        const UIWidgetPtr top = g_ui.loadUIFromString(text, g_ui.getRootWidget());
        g_dispatcher.poll();
        if (top)
            top->destroy();
        g_dispatcher.poll();
    }
}

// Building a row of 10,000 anchored siblings child by child, as a script does...
static void BM_AnchorRowScriptedTenThousand(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state)
        buildScriptedRows(1, 10000);
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_AnchorRowScriptedTenThousand)->Unit(benchmark::kMillisecond);

// ...against ten rows of 1,000 built the same way.
static void BM_AnchorRowScriptedTenThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state)
        buildScriptedRows(10, 1000);
}
BENCHMARK(BM_AnchorRowScriptedTenThousand_Baseline)->Unit(benchmark::kMillisecond);

// Loading a style file of one row of 8,000 anchored siblings...
static void BM_AnchorRowStyledEightThousand(benchmark::State& state)
{
    UIBenchSession session;
    const std::string text = anchoredRowsStyle(1, 8000);
    for (auto _ : state)
        loadStyledRows(text);
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_AnchorRowStyledEightThousand)->Unit(benchmark::kMillisecond);

// ...against one of ten rows of 800.
static void BM_AnchorRowStyledEightThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    const std::string text = anchoredRowsStyle(10, 800);
    for (auto _ : state)
        loadStyledRows(text);
}
BENCHMARK(BM_AnchorRowStyledEightThousand_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // A chain of widgets, each the focused only child of the one before.
    UIWidgetPtr makeChain(int depth)
    {
        auto top = std::make_shared<UIWidget>();
        g_ui.getRootWidget()->addChild(top);
        UIWidgetPtr last = top;
        for (int i = 1; i < depth; ++i) {
            auto child = std::make_shared<UIWidget>();
            last->addChild(child);
            child->focus();
            last = std::move(child);
        }
        return top;
    }
}

// 40,000 widgets nested one in the other, built and destroyed...
static void BM_NestedFortyThousand(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state) {
        makeChain(40000)->destroy();
        g_dispatcher.poll();
    }
    // Each widget's states read its parent once: linear, near 1; a walk to the root a state would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_NestedFortyThousand)->Unit(benchmark::kMillisecond);

// ...against ten chains of 4,000.
static void BM_NestedFortyThousand_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            makeChain(4000)->destroy();
        g_dispatcher.poll();
    }
}
BENCHMARK(BM_NestedFortyThousand_Baseline)->Unit(benchmark::kMillisecond);
