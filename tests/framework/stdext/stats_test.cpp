#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

namespace
{
    std::unique_ptr<StatSample> sample(std::string name, uint64_t duration, std::string description = {})
    {
        auto s = std::make_unique<StatSample>();
        s->name = std::move(name);
        s->duration = duration;
        s->extraDescription = std::move(description);
        return s;
    }

    size_t lineCount(const std::string& text)
    {
        size_t n = 0;
        for (const char c : text)
            n += c == '\n';
        return n;
    }

    class StatsTest : public testing::Test
    {
    protected:
        int64_t now = 100000;
        Stats stats{ [this] { return now; } };
    };

    // Widgets of the census are opaque to Stats; these stand in for them.
    struct FakeWidget
    {
        std::string id;
        std::string source;
        std::vector<std::shared_ptr<FakeWidget>> children;
    };

    UIWidget* handle(FakeWidget* widget) { return reinterpret_cast<UIWidget*>(widget); }
    FakeWidget* fake(UIWidget* widget) { return reinterpret_cast<FakeWidget*>(widget); }
    std::shared_ptr<UIWidget> shared(const std::shared_ptr<FakeWidget>& widget) { return { widget, handle(widget.get()) }; }
}

TEST_F(StatsTest, PausedRecordsNothing)
{
    stats.add(1, sample("alpha", 5000));
    EXPECT_EQ(stats.get(1, 10, false), "");
    EXPECT_EQ(stats.getSlow(1, 10, 0, false), "Slow|1|10|0|100000\n");
    { StatsScope scope(stats, 1, "scoped"); }
    stats.resume();
    EXPECT_EQ(stats.get(1, 10, false), "");
}

TEST_F(StatsTest, ReportGoldenText)
{
    stats.resume();
    const std::string longName(50, 'x');
    stats.add(1, sample("alpha", 2500, "d1"));
    stats.add(1, sample("alpha", 1500, "d2"));
    stats.add(1, sample("beta", 500));
    stats.add(1, sample(longName, 1000));

    EXPECT_EQ(stats.get(1, 10, true),
              "Function                                     Calls Time (ms)  Time (%)   Cpu (%)\n"
              "alpha                                            2         4        72         4\n"
              "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx    1         1        18         1\n"
              "beta                                             1         0         9         0\n");
    EXPECT_EQ(stats.get(1, 10, false), "Stats|1|10|100000|5500|100000\nalpha|2|4000\n" + longName + "|1|1000\nbeta|1|500\n");

    // Exactly 1000 microseconds is counted but not kept as slow.
    EXPECT_EQ(stats.getSlow(1, 10, 0, true),
              "Function                                 Time (ms)   Extra description\n"
              "alpha                                            2                  d1\n"
              "alpha                                            1                  d2\n");
    EXPECT_EQ(stats.getSlow(1, 10, 0, false), "Slow|1|10|0|100000\nalpha|2500|d1\nalpha|1500|d2\n");
}

TEST_F(StatsTest, LimitsCountRowsFromZero)
{
    stats.resume();
    for (int i = 0; i < 5; ++i)
        stats.add(2, sample("f" + std::to_string(i), 2000 + i));
    const struct { int limit; size_t rows; } cases[] = { { -1, 0 }, { 0, 1 }, { 2, 3 }, { 100, 5 } };
    for (const auto& c : cases) {
        EXPECT_EQ(lineCount(stats.get(2, c.limit, false)), 1 + c.rows) << c.limit;
        EXPECT_EQ(lineCount(stats.get(2, c.limit, true)), 1 + c.rows) << c.limit;
        EXPECT_EQ(lineCount(stats.getSlow(2, c.limit, 0, false)), 1 + c.rows) << c.limit;
    }
    EXPECT_EQ(stats.get(2, 0, false), "Stats|2|0|100000|10010|100000\nf4|1|2004\n");
}

TEST_F(StatsTest, SlowListFilterAndBound)
{
    stats.resume();
    stats.add(3, sample("short", 4999));
    stats.add(3, sample("edge", 5000));
    stats.add(3, sample("long", 7000));
    EXPECT_EQ(stats.getSlow(3, 10, 5, false), "Slow|3|10|5|100000\nedge|5000|\nlong|7000|\n");

    stats.clearSlow(3);
    for (int i = 0; i < 10002; ++i)
        stats.add(3, sample("s" + std::to_string(i), 1001));
    const std::string report = stats.getSlow(3, 20000, 0, false);
    EXPECT_EQ(lineCount(report), 1u + 10001u);
    EXPECT_EQ(report.find("s0|"), std::string::npos);
    EXPECT_NE(report.find("\ns1|1001|\n"), std::string::npos);
    EXPECT_NE(report.find("\ns10001|1001|\n"), std::string::npos);
}

TEST_F(StatsTest, ClearStartsANewPeriodForOneKind)
{
    stats.resume();
    stats.add(4, sample("g_game:onTextMessage", 3000));
    stats.add(5, sample("other", 10));
    now = 150000;
    stats.clear(4);
    EXPECT_EQ(stats.get(4, 10, false), "");
    EXPECT_EQ(lineCount(stats.getSlow(4, 10, 0, false)), 2u);
    EXPECT_EQ(stats.get(5, 10, false), "Stats|5|10|150000|10|150000\nother|1|10\n");

    stats.add(4, sample("g_game:onTextMessage", 200));
    now = 150000; // same microsecond as the period start
    EXPECT_EQ(stats.get(4, 10, false), "");
    now = 160000;
    EXPECT_EQ(stats.get(4, 10, false), "Stats|4|10|160000|200|10000\ng_game:onTextMessage|1|200\n");

    stats.clearAll();
    EXPECT_EQ(stats.get(5, 10, false), "");
    EXPECT_EQ(stats.getSlow(4, 10, 0, false), "Slow|4|10|0|160000\n");
}

TEST_F(StatsTest, KindsOutsideTheTableAreIgnored)
{
    stats.resume();
    EXPECT_EQ(stats.types(), 7);
    for (const int kind : { 7, 100, -1 }) {
        stats.add(kind, sample("x", 5000));
        EXPECT_EQ(stats.get(kind, 10, true), "");
        EXPECT_EQ(stats.getSlow(kind, 10, 0, true), "");
        stats.clear(kind);
        stats.clearSlow(kind);
    }
    stats.add(0, sample("unused kind", 5));
    EXPECT_EQ(stats.get(0, 10, false), "Stats|0|10|100000|5|100000\nunused kind|1|5\n");
    stats.add(6, nullptr);
    EXPECT_EQ(stats.getSleepTime(), 0u);
    stats.resetSleepTime();
    EXPECT_EQ(stats.getSleepTime(), 0u);
}

TEST_F(StatsTest, ScopeTimesItsWork)
{
    stats.resume();
    {
        StatsScope scope(stats, 3, "event", "from a test");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        StatsScope scope(stats, 3, "event");
        scope.subtractTime(1'000'000'000); // more than elapsed: clamps to zero, never wraps
    }
    const std::string report = stats.get(3, 10, false);
    EXPECT_EQ(report.rfind("Stats|3|10|100000|", 0), 0u) << report;
    EXPECT_NE(report.find("\nevent|2|"), std::string::npos) << report;
    const std::string slow = stats.getSlow(3, 10, 0, false);
    EXPECT_EQ(lineCount(slow), 2u) << slow; // the clamped sample is not slow
    EXPECT_EQ(slow.substr(slow.size() - 13), "|from a test\n");
    EXPECT_TRUE(g_stats.isPaused());
}

TEST_F(StatsTest, WidgetCensusGoldenText)
{
    auto root = std::make_shared<FakeWidget>(FakeWidget{ "root", "root.qvui", {} });
    auto panel = std::make_shared<FakeWidget>(FakeWidget{ "panel", "panel.qvui", {} });
    root->children.push_back(panel);
    for (int i = 0; i < 9; ++i)
        root->children.push_back(std::make_shared<FakeWidget>(FakeWidget{ "item", "list.qvui", {} }));
    for (int i = 0; i < 51; ++i)
        panel->children.push_back(std::make_shared<FakeWidget>(FakeWidget{ "row", "list.qvui", {} }));
    std::vector<std::shared_ptr<FakeWidget>> orphans;
    for (int i = 0; i < 22; ++i)
        orphans.push_back(std::make_shared<FakeWidget>(FakeWidget{ "orphan", "orphan.qvui", {} }));

    std::map<UIWidget*, std::weak_ptr<FakeWidget>> owners;
    auto track = [&](const std::shared_ptr<FakeWidget>& w) {
        owners[handle(w.get())] = w;
        stats.addWidget(handle(w.get()));
    };
    track(root);
    track(panel);
    for (auto& w : root->children)
        if (w != panel)
            track(w);
    for (auto& w : panel->children)
        track(w);
    for (auto& w : orphans)
        track(w);
    auto gone = std::make_shared<FakeWidget>();
    stats.addWidget(handle(gone.get()));
    stats.removeWidget(handle(gone.get()));

    stats.setWidgetAccess({
        [&] { return shared(root); },
        [](UIWidget* w) {
            std::vector<std::shared_ptr<UIWidget>> children;
            for (auto& child : fake(w)->children)
                children.push_back(shared(child));
            return children;
        },
        [](UIWidget* w) { return fake(w)->id; },
        [](UIWidget* w) { return fake(w)->source; },
        [&](UIWidget* w) { return owners[w].use_count(); },
    });
    for (int i = 0; i < 3; ++i)
        stats.addTexture();
    stats.removeTexture();
    stats.addCreature();
    stats.addThing();
    stats.addThing();
    stats.removeThing();
    stats.removeThing();

    EXPECT_EQ(stats.getWidgetsInfo(5, true),
              "Widgets: 84 (1/85/22)\nTextures: 2 (1/3)\nCreatures: 1 (0/1)\nThings: 0 (2/2)\n"
              "Active widgets (Widget|Childerns)\nroot|61\n-panel|51\n"
              "\nAll Widgets (Source|Widgets|UseCount)\n\nlist.qvui|60|120\norphan.qvui|22|22\n"
              "\nUnused Widgets (Source|Widgets|UseCount)\n\norphan.qvui|22|22\n");
    EXPECT_EQ(stats.getWidgetsInfo(0, false),
              "84|1|85|22\n2|1|3\n1|0|1\n0|2|2\n"
              "Active widgets (Widget|Childerns)\n"
              "AllWidgets|Source|Widgets|UseCount\nlist.qvui|60|120\n"
              "UnusedWidgets|Source|Widgets|UseCount\norphan.qvui|22|22\n");
    EXPECT_NE(stats.getWidgetsInfo(1, true).find("Active widgets (Widget|Childerns)\nroot|61\n\n"), std::string::npos);
}

TEST_F(StatsTest, WidgetCensusWithoutWidgetLayer)
{
    EXPECT_EQ(stats.getWidgetsInfo(3, false),
              "0|0|0|0\n0|0|0\n0|0|0\n0|0|0\nActive widgets (Widget|Childerns)\n"
              "AllWidgets|Source|Widgets|UseCount\nUnusedWidgets|Source|Widgets|UseCount\n");
}
