#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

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
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_WidgetEventWithoutHandler);

// The floor: one hash lookup of the event name in each widget's own record.
static void BM_WidgetEventWithoutHandler_Baseline(benchmark::State& state)
{
    std::vector<absl::flat_hash_map<std::string, bool>> records(10000);
    for (auto& record : records)
        record.emplace("onHoverChange", false);
    for (auto _ : state)
        for (const auto& record : records)
            benchmark::DoNotOptimize(record.find(absl::string_view("onHoverChange")));
}
BENCHMARK(BM_WidgetEventWithoutHandler_Baseline);

// A state change that selects and applies a state style.
static void BM_StateChangeWithStateStyle(benchmark::State& state)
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
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_StateChangeWithStateStyle);

// The floor: applying the same properties directly, without choosing blocks.
static void BM_StateChangeWithStateStyle_Baseline(benchmark::State& state)
{
    UIBenchSession session;
    const auto widget = std::make_shared<UIWidget>();
    auto applied = QVMLNode::create("$on", true);
    applied->addChild(property("color", "red"));
    for (auto _ : state)
        widget->applyStyle(applied);
    widget->destroy();
}
BENCHMARK(BM_StateChangeWithStateStyle_Baseline);
