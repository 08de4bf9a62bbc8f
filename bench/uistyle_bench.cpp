#include <memory>
#include <string>
#include <utility>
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
    // A button-like style: geometry, look, box model and flex words.
    const std::vector<std::pair<std::string, std::string>> Properties = {
        { "width", "120" },         { "height", "24" },           { "margin-top", "4" },     { "margin", "2 4" },
        { "padding", "3" },         { "padding-left", "6" },      { "color", "#dfdfdf" },     { "background-color", "#00000080" },
        { "opacity", "0.9" },       { "border", "1px solid black" }, { "border-width-top", "2" }, { "min-width", "40" },
        { "max-width", "400" },     { "focusable", "true" },     { "phantom", "false" },     { "visible", "true" },
        { "text-draw-order", "2" }, { "display", "flex" },       { "flex", "1 0 50%" },     { "justify-content", "center" },
    };

    QVMLNodePtr makeStyle()
    {
        auto style = QVMLNode::create("Button", true);
        for (const auto& [tag, value] : Properties) {
            auto node = QVMLNode::create(tag, true);
            node->setValue(value);
            style->addChild(node);
        }
        return style;
    }

    struct StyleBenchSession
    {
        StyleBenchSession()
        {
            g_lua.init();
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
        }
        ~StyleBenchSession()
        {
            g_ui.terminate();
            g_dispatcher.poll();
            g_lua.terminate();
        }
    };
}

// A style of 20 properties applied to 1,000 widgets, with the deferred work it queues.
static void BM_ApplyStyleThousandWidgets(benchmark::State& state)
{
    StyleBenchSession session;
    const QVMLNodePtr style = makeStyle();
    std::vector<UIWidgetPtr> widgets;
    for (int i = 0; i < 1000; ++i)
        widgets.push_back(std::make_shared<UIWidget>());
    for (auto _ : state) {
        for (const auto& widget : widgets)
            widget->applyStyle(style);
        g_dispatcher.poll();
    }
    for (const auto& widget : widgets)
        widget->destroy();
    state.counters["target_ratio"] = 5;
}
BENCHMARK(BM_ApplyStyleThousandWidgets);

// The floor: storing the same 20 values by name for each widget, 20,000 hash-map assignments.
static void BM_ApplyStyleThousandWidgets_Baseline(benchmark::State& state)
{
    std::vector<absl::flat_hash_map<std::string, std::string>> records(1000);
    for (auto _ : state) {
        for (auto& record : records)
            for (const auto& [tag, value] : Properties)
                record[tag] = value;
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ApplyStyleThousandWidgets_Baseline);
