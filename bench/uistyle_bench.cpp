#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

namespace
{
    void applyToThousand(benchmark::State& state)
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
    }

    // What a widget keeps of the style once its values are read.
    struct TypedStyle
    {
        int width{ 0 }, height{ 0 }, minWidth{ 0 }, maxWidth{ 0 };
        int margin[4]{}, padding[4]{}, borderWidth[4]{};
        Color color, background, borderColor;
        float opacity{ 1.0f }, flexGrow{ 0 }, flexShrink{ 1 }, flexBasisPercent{ 0 };
        bool focusable{ false }, phantom{ false }, visible{ true };
        uint8_t textDrawOrder{ 0 }, display{ 0 }, justify{ 0 };
    };

    int toInt(std::string_view text)
    {
        int value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    float toFloat(std::string_view text)
    {
        float value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    // Up to four space-separated words.
    int words(std::string_view text, std::string_view (&out)[4])
    {
        int count = 0;
        while (count < 4) {
            const size_t start = text.find_first_not_of(' ');
            if (start == std::string_view::npos)
                break;
            text.remove_prefix(start);
            const size_t end = std::min(text.find(' '), text.size());
            out[count++] = text.substr(0, end);
            text.remove_prefix(end);
        }
        return count;
    }

    // CSS box shorthand: one to four lengths.
    void box(std::string_view text, int (&out)[4])
    {
        std::string_view w[4];
        const int n = words(text, w);
        const int top = toInt(w[0]), right = n > 1 ? toInt(w[1]) : top, bottom = n > 2 ? toInt(w[2]) : top, left = n > 3 ? toInt(w[3]) : right;
        out[0] = top;
        out[1] = right;
        out[2] = bottom;
        out[3] = left;
    }

    void readProperty(TypedStyle& s, std::string_view tag, std::string_view value)
    {
        if (tag == "width") s.width = toInt(value);
        else if (tag == "height") s.height = toInt(value);
        else if (tag == "margin-top") s.margin[0] = toInt(value);
        else if (tag == "margin") box(value, s.margin);
        else if (tag == "padding") box(value, s.padding);
        else if (tag == "padding-left") s.padding[3] = toInt(value);
        else if (tag == "color") s.color = Color(value);
        else if (tag == "background-color") s.background = Color(value);
        else if (tag == "opacity") s.opacity = toFloat(value);
        else if (tag == "border") {
            std::string_view w[4];
            words(value, w);
            const int width = toInt(w[0]);
            std::fill(std::begin(s.borderWidth), std::end(s.borderWidth), width);
            s.borderColor = Color(w[2]);
        } else if (tag == "border-width-top") s.borderWidth[0] = toInt(value);
        else if (tag == "min-width") s.minWidth = toInt(value);
        else if (tag == "max-width") s.maxWidth = toInt(value);
        else if (tag == "focusable") s.focusable = value == "true";
        else if (tag == "phantom") s.phantom = value == "true";
        else if (tag == "visible") s.visible = value == "true";
        else if (tag == "text-draw-order") s.textDrawOrder = static_cast<uint8_t>(toInt(value));
        else if (tag == "display") s.display = value == "flex" ? 1 : 0;
        else if (tag == "flex") {
            std::string_view w[4];
            words(value, w);
            s.flexGrow = toFloat(w[0]);
            s.flexShrink = toFloat(w[1]);
            s.flexBasisPercent = toFloat(w[2]);
        } else if (tag == "justify-content") s.justify = value == "center" ? 2 : 0;
    }
}

// A style of 20 properties applied to 1,000 widgets, with the deferred work it queues.
static void BM_ApplyStyleThousandWidgets(benchmark::State& state)
{
    applyToThousand(state);
    state.counters["target_ratio"] = 5;
}
BENCHMARK(BM_ApplyStyleThousandWidgets);

// The same application against a second floor, which reads each value of the
// style node into a typed field as any application must (the floor below only
// stores the texts): numbers, colours, box shorthands, words.
static void BM_ApplyStyleThousandWidgetsTyped(benchmark::State& state)
{
    applyToThousand(state);
    state.counters["target_ratio"] = 5;
}
BENCHMARK(BM_ApplyStyleThousandWidgetsTyped);

static void BM_ApplyStyleThousandWidgetsTyped_Baseline(benchmark::State& state)
{
    const QVMLNodePtr style = makeStyle();
    std::vector<TypedStyle> widgets(1000);
    for (auto _ : state) {
        for (TypedStyle& widget : widgets)
            for (const QVMLNodePtr& node : style->children())
                readProperty(widget, node->tag(), node->rawValue());
        benchmark::DoNotOptimize(widgets.data());
    }
}
BENCHMARK(BM_ApplyStyleThousandWidgetsTyped_Baseline);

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
