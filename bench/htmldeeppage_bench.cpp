// Loading deeply nested HTML pages under the shipped tag styles: a page ten
// times as deep against one of a tenth, so that work growing faster than the
// depth shows as a ratio far above ten. Only the first levels of such a page
// get widgets; everything else the load does (parsing, the cascade, the
// inherited values, freeing the tree) must stay linear in the depth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/html/htmlmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include "shippedmodules.h"

namespace
{
    // No single turn of the loop a load takes may be longer than this.
    constexpr double LongestTurnSeconds = 5.0;

    struct DeepPageSession
    {
        DeepPageSession()
        {
            g_lua.init();
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
            g_resources.init(nullptr);
            g_ui.importStylesFromDocument(QVMLDocument::parseText("UIHTML < UIWidget\n", "bench.qvui", g_ui.getGlobalVariables()));
            g_html.init();
            const std::string modules = shippedModulesDirectory();
            ready = !modules.empty() && g_resources.addSearchPath(modules, true);
            if (ready)
                g_html.addGlobalStyle("/html/default.css");
            host = std::make_shared<UIWidget>();
            g_ui.getRootWidget()->addChild(host);
            host->setRect(Rect(0, 0, 1200, 800));
        }
        ~DeepPageSession()
        {
            host->destroy();
            g_html.terminate();
            g_resources.terminate();
            g_ui.terminate();
            g_dispatcher.poll();
            g_lua.terminate();
        }

        // Loads the page, lets its layout settle and closes it again, each
        // step in a turn of its own as the program's loop takes them; answers
        // the longest turn in seconds.
        double loadAndClose(const std::string& page)
        {
            using Clock = std::chrono::steady_clock;
            double longest = 0;
            const auto timed = [&longest](auto&& step) {
                const auto start = Clock::now();
                step();
                longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
            };
            uint32_t id = 0;
            timed([&] { id = g_html.loadText("deep", page, host); });
            while (g_htmlLayout.isPassScheduled())
                timed([] { g_dispatcher.poll(); });
            timed([&] {
                g_html.destroy(id);
                g_dispatcher.poll();
            });
            return longest;
        }

        bool ready{ false };
        UIWidgetPtr host;
    };

    std::string nestedDivs(int depth)
    {
        std::string page = "<html>";
        for (int i = 0; i < depth; ++i)
            page += "<div>";
        page += "x";
        for (int i = 0; i < depth; ++i)
            page += "</div>";
        return page + "</html>";
    }

    // Tables in cells, left open as pages often leave them; the cells' colour
    // is handed down to every level.
    std::string nestedTables(int depth)
    {
        std::string page = "<style>td { color: red }</style><html>";
        for (int i = 0; i < depth; ++i)
            page += "<table><tr><td>";
        return page + "x</html>";
    }

    void loadDeepPage(benchmark::State& state, const std::string& page)
    {
        DeepPageSession session;
        if (!session.ready) {
            state.SkipWithError("data/modules/html/default.css was not found from the current directory or the binary's");
            return;
        }
        double longest = 0;
        for (auto _ : state)
            longest = std::max(longest, session.loadAndClose(page));
        state.counters["longest_turn_s"] = longest;
        if (longest > LongestTurnSeconds)
            state.SkipWithError("a turn of the loading loop took longer than 5 s");
    }
}

// A page of 100,000 nested divs...
static void BM_HtmlDeepDivPage(benchmark::State& state)
{
    loadDeepPage(state, nestedDivs(100000));
    // Linear growth keeps the ratio near 10; quadratic would be near 100.
    state.counters["target_ratio"] = 12;
}
BENCHMARK(BM_HtmlDeepDivPage)->Unit(benchmark::kMillisecond);

// ...against one of 10,000.
static void BM_HtmlDeepDivPage_Baseline(benchmark::State& state) { loadDeepPage(state, nestedDivs(10000)); }
BENCHMARK(BM_HtmlDeepDivPage_Baseline)->Unit(benchmark::kMillisecond);

// A page of 10,000 nested tables...
static void BM_HtmlDeepTablePage(benchmark::State& state)
{
    loadDeepPage(state, nestedTables(10000));
    // Linear growth keeps the ratio near 10; quadratic would be near 100.
    state.counters["target_ratio"] = 12;
}
BENCHMARK(BM_HtmlDeepTablePage)->Unit(benchmark::kMillisecond);

// ...against one of 1,000.
static void BM_HtmlDeepTablePage_Baseline(benchmark::State& state) { loadDeepPage(state, nestedTables(1000)); }
BENCHMARK(BM_HtmlDeepTablePage_Baseline)->Unit(benchmark::kMillisecond);
