#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/rect.h>
#include <framework/graphics/coordsbuffer.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/platform/inputevent.h>
#include <framework/ui/uidrawrecording.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

namespace
{
    constexpr int MovesPerRun = 10000;

    struct UIManagerBenchSession
    {
        UIManagerBenchSession()
        {
            g_lua.init();
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
            g_ui.resize(Size(1000, 1000));
        }
        ~UIManagerBenchSession()
        {
            g_ui.terminate();
            g_dispatcher.poll();
            g_lua.terminate();
        }
    };

    // Ten windows of nine rows of ten cells: 1,000 widgets under the root,
    // laid out like an inventory screen.
    std::vector<Rect> buildTree(const UIWidgetPtr& root)
    {
        std::vector<Rect> rects;
        const auto add = [&](const UIWidgetPtr& parent, const Rect& rect) {
            auto widget = std::make_shared<UIWidget>();
            parent->addChild(widget);
            widget->setRect(rect);
            rects.push_back(rect);
            return widget;
        };
        for (int w = 0; w < 10; ++w) {
            const Rect windowRect((w % 5) * 200, (w / 5) * 500, 190, 490);
            const auto window = add(root, windowRect);
            for (int r = 0; r < 9; ++r) {
                const Rect rowRect(windowRect.left(), windowRect.top() + r * 54, 190, 52);
                const auto row = add(window, rowRect);
                for (int c = 0; c < 10; ++c)
                    add(row, Rect(rowRect.left() + c * 19, rowRect.top() + 4, 18, 44));
            }
        }
        return rects;
    }

    Point movePoint(int i) { return Point((i * 37) % 1000, (i * 53) % 1000); }
}

// 10,000 mouse moves routed over a tree of 1,000 widgets: hover, the walk
// under the cursor and the move handlers.
static void BM_RouteMouseMoves(benchmark::State& state)
{
    UIManagerBenchSession session;
    buildTree(g_ui.getRootWidget());
    g_dispatcher.poll();
    InputEvent event;
    for (auto _ : state) {
        for (int i = 0; i < MovesPerRun; ++i) {
            event.reset(Fw::MouseMoveInputEvent);
            const Point pos = movePoint(i);
            event.mouseMoved = pos - event.mousePos;
            event.mousePos = pos;
            g_ui.inputEvent(event);
        }
        g_dispatcher.poll();
    }
    state.counters["target_ratio"] = 5;
}
BENCHMARK(BM_RouteMouseMoves)->Unit(benchmark::kMillisecond);

// The floor: each move tests the point against one flat list of the same
// 1,000 rectangles, which is all a hit test without a tree can do.
static void BM_RouteMouseMoves_Baseline(benchmark::State& state)
{
    UIManagerBenchSession session;
    const std::vector<Rect> rects = buildTree(g_ui.getRootWidget());
    for (auto _ : state) {
        for (int i = 0; i < MovesPerRun; ++i) {
            const Point pos = movePoint(i);
            const Rect* hit = nullptr;
            for (const Rect& rect : rects)
                if (rect.contains(pos))
                    hit = &rect;
            benchmark::DoNotOptimize(hit);
        }
    }
}
BENCHMARK(BM_RouteMouseMoves_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // `windows` windows of nine rows of ten cells, each cell with a background.
    UIWidgetPtr buildPanel(int windows)
    {
        auto panel = std::make_shared<UIWidget>();
        g_ui.getRootWidget()->addChild(panel);
        panel->setRect(Rect(0, 0, 1000, 1000));
        for (int w = 0; w < windows; ++w) {
            auto window = std::make_shared<UIWidget>();
            panel->addChild(window);
            window->setRect(Rect((w % 5) * 200, (w / 5 % 2) * 500, 190, 490));
            for (int r = 0; r < 9; ++r) {
                auto row = std::make_shared<UIWidget>();
                window->addChild(row);
                row->setRect(Rect(window->getX(), window->getY() + r * 54, 190, 52));
                for (int c = 0; c < 10; ++c) {
                    auto cell = std::make_shared<UIWidget>();
                    row->addChild(cell);
                    cell->setRect(Rect(row->getX() + c * 19, row->getY() + 4, 18, 44));
                    cell->setBackgroundColor(c % 2 == 0 ? Color(90, 20, 20, 255) : Color(20, 20, 90, 255));
                }
            }
        }
        g_dispatcher.poll();
        return panel;
    }

    void recordPanel(const UIWidgetPtr& panel)
    {
        g_atlas.preDraw(DrawPoolType::LIGHT, [&panel] { panel->draw(panel->getRect(), DrawPoolType::FOREGROUND); });
        g_atlas.get(DrawPoolType::LIGHT)->drawObjects();
    }
}

// Recording a tree of 10,000 widgets (100 windows of 100) into a draw pool...
static void BM_RecordUiTenThousand(benchmark::State& state)
{
    UIManagerBenchSession session;
    g_atlas.init(0);
    const UIWidgetPtr panel = buildPanel(100);
    for (auto _ : state)
        recordPanel(panel);
    panel->destroy();
    g_atlas.terminate();
    // Linear growth keeps the ratio near 1; quadratic would be near 10.
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_RecordUiTenThousand)->Unit(benchmark::kMillisecond);

// ...against recording ten trees of 1,000.
static void BM_RecordUiTenThousand_Baseline(benchmark::State& state)
{
    UIManagerBenchSession session;
    g_atlas.init(0);
    std::vector<UIWidgetPtr> panels;
    for (int i = 0; i < 10; ++i)
        panels.push_back(buildPanel(10));
    for (auto _ : state)
        for (const UIWidgetPtr& panel : panels)
            recordPanel(panel);
    for (const UIWidgetPtr& panel : panels)
        panel->destroy();
    g_atlas.terminate();
}
BENCHMARK(BM_RecordUiTenThousand_Baseline)->Unit(benchmark::kMillisecond);

namespace
{
    // The interface's frame of a tree of 1,000 widgets (ten windows of 100)
    // after one cell's background changed: what the game loop records when
    // one widget of a screen changes.
    struct OneChangeScene
    {
        OneChangeScene()
        {
            g_atlas.init(0);
            panel = buildPanel(10);
            cell = panel->getChildren()[4]->getChildren()[5]->getChildren()[6];
            recordFrame();
        }
        ~OneChangeScene()
        {
            panel->destroy();
            UIDrawRecording::setEnabled(true);
            g_atlas.terminate();
        }

        void change()
        {
            flip = !flip;
            cell->setBackgroundColor(flip ? Color(200, 200, 0, 255) : Color(20, 20, 90, 255));
        }
        void recordFrame()
        {
            g_atlas.preDraw(DrawPoolType::FOREGROUND, [this] { panel->draw(panel->getRect(), DrawPoolType::FOREGROUND); });
            g_atlas.get(DrawPoolType::FOREGROUND)->drawObjects();
        }

        UIManagerBenchSession session;
        UIWidgetPtr panel;
        UIWidgetPtr cell;
        bool flip{ false };
    };
}

// One changed widget in a frame of 1,000: the changed widget and its
// ancestors are recorded, every other subtree is copied from its kept recording...
static void recordOneChangeFrames(benchmark::State& state)
{
    OneChangeScene scene;
    for (auto _ : state) {
        scene.change();
        scene.recordFrame();
    }
}

static void BM_RecordUiOneChanged(benchmark::State& state)
{
    recordOneChangeFrames(state);
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_RecordUiOneChanged)->Unit(benchmark::kMicrosecond);

// ...against the floor: a frame that records only the changed widget's
// background and copies the vertices and colours of all the others, already
// laid out in one buffer, into the pool.
static void BM_RecordUiOneChanged_Baseline(benchmark::State& state)
{
    OneChangeScene scene;
    CoordsBuffer rest;
    g_atlas.repaint(DrawPoolType::FOREGROUND);
    g_atlas.preDraw(DrawPoolType::FOREGROUND, [&scene] { scene.panel->draw(scene.panel->getRect(), DrawPoolType::FOREGROUND); });
    for (const DrawObject& object : g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects())
        if (object.coords)
            rest.appendBatch(*object.coords, object.state.color, false, true, false);
    g_atlas.get(DrawPoolType::FOREGROUND)->drawObjects();
    const Rect rect = scene.cell->getRect();
    for (auto _ : state) {
        scene.change();
        const Color color = scene.cell->getBackgroundColor();
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] {
            g_atlas.addFilledRect(rect, color);
            DrawPool* pool = g_atlas.getCurrentPool();
            const CoordsBufferPtr copy = pool->getCoordsBuffer();
            *copy = rest;
            benchmark::DoNotOptimize(copy->getVertexArray());
        });
        g_atlas.get(DrawPoolType::FOREGROUND)->drawObjects();
    }
}
BENCHMARK(BM_RecordUiOneChanged_Baseline)->Unit(benchmark::kMicrosecond);

// The same changed frame kept recordings make of it...
static void BM_RecordUiOneChangedAgainstFull(benchmark::State& state)
{
    recordOneChangeFrames(state);
    // Well under the whole tree recorded again.
    state.counters["target_ratio"] = 0.5;
}
BENCHMARK(BM_RecordUiOneChangedAgainstFull)->Unit(benchmark::kMicrosecond);

// ...against the whole tree recorded again every frame, as it was before
// recordings were kept (a second pair beside the floor above, not a floor).
static void BM_RecordUiOneChangedAgainstFull_Baseline(benchmark::State& state)
{
    // Off for this run only: the benchmarks after it in the process keep their recordings.
    UIDrawRecording::setEnabled(false);
    recordOneChangeFrames(state);
    UIDrawRecording::setEnabled(true);
}
BENCHMARK(BM_RecordUiOneChangedAgainstFull_Baseline)->Unit(benchmark::kMicrosecond);
