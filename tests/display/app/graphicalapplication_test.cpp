#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <framework/graphics/opengl.h>
#include <gtest/gtest.h>

#include "support/boundcontext.h"

#include <framework/app/graphicalapplication.h>
#include <framework/app/graphicalapplicationcontext.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/image.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/thread.h>
#include <framework/ui/uimanager.h>

#include "support/tempworkdir.h"

namespace
{
    void require(bool condition, const char* what)
    {
        if (!condition) {
            std::fprintf(stderr, "failed: %s\n", what);
            std::_Exit(1);
        }
    }

    // An offline receiver: only the UI pool is ever prepared.
    class OfflineDrawEvents : public ApplicationDrawEvents
    {
    public:
        void preLoad() override {}
        void draw(DrawPoolType) override {}
        bool canDraw(DrawPoolType type) const override { return type == DrawPoolType::FOREGROUND; }
        bool isLoadingAsyncTexture() override { return false; }
        bool isLoadingAsyncTextureForced() override { return false; }
        void onLoadingAsyncTextureChanged(bool) override {}
        void doMapScreenshot(std::string) override {}
    };

    // An online receiver whose map never changes: no pool ever has a new frame.
    class StillMapDrawEvents : public OfflineDrawEvents
    {
    public:
        void preLoad() override { preparations.fetch_add(1); }
        bool canDraw(DrawPoolType type) const override { return type == DrawPoolType::MAP; }
        std::atomic<int> preparations{ 0 };
    };

    void startApplication(const testsupport::TempWorkDir& work, std::shared_ptr<ApplicationDrawEvents> events = std::make_shared<OfflineDrawEvents>())
    {
        require(chdir(work.str().c_str()) == 0, "enter the work directory");
        g_resources.init("brisquel");
        require(g_resources.addSearchPath(work.str(), true), "mount the work directory");
        std::vector<std::string> args{ "brisquel" };
        g_app.init(args, testsupport::boundContext<GraphicalApplicationContext>(uint8_t(32), std::move(events)));
    }

    int64_t luaInteger(const std::string& expression)
    {
        g_lua.evaluateExpression(expression);
        return g_lua.popInteger();
    }

    void loopsChild()
    {
        testsupport::TempWorkDir work;
        startApplication(work);
        g_lua.runBuffer(R"(
            ran, fps, logic = 0, {}, 0
            function g_app.onRun() ran = ran + 1 end
            function g_app.onFps(value)
              table.insert(fps, value)
              logic = math.max(logic, g_app.getProcessingFps())
              if #fps == 3 then g_app.exit() end
            end
        )", "loops");
        g_app.run();

        require(!g_app.isRunning() && !g_app.isStopping(), "flags cleared after the loop");
        require(g_dispatcherThreadId.load() == -1 && g_lua.getLuaThreadId() == -1, "thread numbers reset");
        require(luaInteger("ran") == 1, "onRun raised once");
        require(luaInteger("#fps") == 3, "onFps raised about once a second");
        require(g_app.getMainLoopTurnsPerSecond() > 0, "the main loop's turns measured");
        // The target of 60 limits drawing, so the logic loop holds 500 a second.
        require(g_app.getProcessingTargetFps() == GraphicalApplication::LimitedLogicFps, "logic loop limited");
        require(luaInteger("logic") > 0 && luaInteger("logic") <= 600, "logic loop within its limit");
        require(g_atlas.getDrawnFrames() > 0, "frames drawn");
        require(g_ui.getRenderCount() > 0, "UI prepared on the logic thread");
        g_app.deinit();
        g_app.terminate();
        std::_Exit(0);
    }

    // With nothing new to show, the logic loop still prepares no more frames
    // than the main loop turns (60 a second), not the 500 it polls.
    void stillMapChild()
    {
        testsupport::TempWorkDir work;
        const auto events = std::make_shared<StillMapDrawEvents>();
        startApplication(work, events);
        g_app.setOnlineCheck([] { return true; });
        const uint32_t turnsBefore = g_app.getMainLoopTurns();
        g_lua.runBuffer(R"(
            reports = 0
            function g_app.onFps(value)
              reports = reports + 1
              if reports == 3 then g_app.exit() end
            end
        )", "still map");
        g_app.run();
        const int64_t turns = g_app.getMainLoopTurns() - turnsBefore;
        const int preparations = events->preparations.load();
        std::fprintf(stderr, "%d preparations in about %lld turns of the main loop\n", preparations, static_cast<long long>(turns));
        require(turns > 0 && preparations > 0, "frames prepared");
        // The logic loop may prepare once before the main loop's first turn.
        require(preparations <= turns + 2, "one preparation a turn of the main loop");
        std::_Exit(0);
    }

    // The game's start resets the target: with vertical sync on or off and
    // no limit, a still map holds the main loop to about the display's rate
    // (61 turns a second here), not the thousands of a loop that spins.
    void stillMapUnlimitedChild(bool verticalSync)
    {
        testsupport::TempWorkDir work;
        startApplication(work, std::make_shared<StillMapDrawEvents>());
        g_app.setOnlineCheck([] { return true; });
        g_app.resetTargetFps();
        g_window.setVerticalSync(verticalSync);
        static int most = 0;
        // The first measurement also counts the turns of the start.
        g_dispatcher.scheduleEvent([] { g_dispatcher.cycleEvent([] { most = std::max<int>(most, g_app.getMainLoopTurnsPerSecond()); }, 100); }, 1500);
        g_lua.runBuffer(R"(
            reports = 0
            function g_app.onFps(value)
              reports = reports + 1
              if reports == 4 then g_app.exit() end
            end
        )", "still map, no limit");
        g_app.run();
        std::fprintf(stderr, "at most %d turns a second\n", most);
        require(most > 0 && most <= 150, "the main loop waits on a turn with nothing new");
        std::_Exit(0);
    }

    // The frame rate scripts read counts the frames presented: a widget that
    // changes three times a second is presented about that often, however
    // many more turns the main loop takes.
    void presentedFramesChild()
    {
        testsupport::TempWorkDir work;
        startApplication(work);
        const uint32_t swapsBefore = g_window.getSwapCount();
        g_lua.runBuffer(R"(
            local widget = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
            widget:setSize({ width = 64, height = 64 })
            local red = false
            g_dispatcher.cycleEvent(function()
              red = not red
              widget:setBackgroundColor(red and "#ff0000" or "#0000ff")
            end, 300)
            presented, reports = 0, 0
            function g_app.onFps(value)
              presented, reports = presented + value, reports + 1
              if reports == 3 then g_app.exit() end
            end
        )", "presented frames");
        g_app.run();
        const int64_t presented = luaInteger("presented");
        const int64_t swaps = g_window.getSwapCount() - swapsBefore;
        std::fprintf(stderr, "%lld frames reported, %lld swapped, %d turns a second\n", static_cast<long long>(presented), static_cast<long long>(swaps),
                     g_app.getMainLoopTurnsPerSecond());
        require(presented > 0, "frames presented");
        // Only the frames after the last report are not counted.
        require(swaps >= presented && swaps - presented <= 5, "the reported rate counts the frames swapped");
        // Every turn that presents is a turn; on a slow machine every turn may
        // present, so the turns are at least the frames, not always more.
        require(g_app.getMainLoopTurnsPerSecond() >= g_app.getFps(), "the turns counted on their own");
        std::_Exit(0);
    }

    uint32_t drawnWhenHidden = 0;
    bool drawEventRan = false;

    // Hides the window once a frame is on screen, however long the first
    // frame takes on a loaded machine, and exits a second later.
    void hideOnceDrawn(int triesLeft)
    {
        if (g_atlas.getDrawnFrames() == 0 && triesLeft > 0) {
            g_dispatcher.scheduleEvent([triesLeft] { hideOnceDrawn(triesLeft - 1); }, 20);
            return;
        }
        g_window.hide();
        g_dispatcher.scheduleEvent([] {
            drawnWhenHidden = g_atlas.getDrawnFrames();
            g_drawDispatcher.addEvent([] { drawEventRan = true; });
        }, 600);
        g_dispatcher.scheduleEvent([] { g_app.exit(); }, 1600);
    }

    void hiddenChild()
    {
        testsupport::TempWorkDir work;
        startApplication(work);
        // The delays count from the clock's last update.
        g_clock.update();
        g_dispatcher.scheduleEvent([] { hideOnceDrawn(3000); }, 20);
        g_app.run();
        require(drawnWhenHidden > 0, "frames drawn while visible");
        require(g_atlas.getDrawnFrames() == drawnWhenHidden, "nothing drawn while hidden");
        require(drawEventRan, "the logic loop polls the draw dispatcher while hidden");
        std::_Exit(0);
    }

    void densityChild()
    {
        testsupport::TempWorkDir work;
        startApplication(work);
        require(!g_app.isScaled(), "density 1 at start");
        g_app.setHUDScale(2.0f);
        g_app.resize(Size(1600, 900));
        require(g_app.isScaled(), "scaled at density 2");
        require(g_ui.getRootSize().width() == 800 && g_ui.getRootSize().height() == 450, "root at half the size");
        require(g_atlas.getForegroundSize().width() == 800 && g_atlas.getForegroundScale() == 2.0f, "foreground pool resized on the main thread");

        // A scale that cannot divide leaves the sizes as they are.
        for (const float scale : { 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() }) {
            g_app.setHUDScale(scale);
            g_app.resize(Size(1600, 900));
            require(g_ui.getRootSize().width() == 1600 && g_ui.getRootSize().height() == 900, "unusable scale: root unscaled");
            require(g_atlas.getForegroundSize().width() == 1600 && g_atlas.getForegroundScale() == 1.0f, "unusable scale: foreground unscaled");
        }
        g_app.setHUDScale(1e-30f);
        g_app.resize(Size(1600, 900));
        require(g_ui.getRootSize().width() == std::numeric_limits<int>::max(), "tiny scale: root size clamped");
        std::_Exit(0);
    }

    void screenshotChild()
    {
        testsupport::TempWorkDir work;
        startApplication(work);
        // Screenshots go to the write directory, as every file the program writes.
        require(g_resources.setWriteDir(work.str()), "write directory");
        const Size size = g_graphics.getViewportSize();
        require(size.width() > 0 && size.height() > 0, "a viewport");
        // Transparent black below, red in the upper half of the window.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, size.height() / 2, size.width(), size.height() - size.height() / 2);
        glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);

        g_app.doScreenshot("");
        g_threadPool->waitForTasks();

        const ImagePtr image = Image::load("/screenshot.png");
        require(image != nullptr, "screenshot.png written");
        const int width = image->getWidth();
        const int height = image->getHeight();
        const uint8_t* pixels = image->getPixels().data();
        require(width == size.width() && height == size.height(), "screenshot of the viewport");
        const unsigned char* top = pixels;
        const unsigned char* bottom = pixels + (static_cast<size_t>(height) - 1) * static_cast<size_t>(width) * 4;
        require(top[0] == 255 && top[1] == 0, "upright: red at the top");
        require(bottom[0] == 0, "upright: black at the bottom");
        bool opaque = true;
        for (size_t i = 3; i < static_cast<size_t>(width) * static_cast<size_t>(height) * 4; i += 4)
            opaque = opaque && pixels[i] == 255;
        require(opaque, "every pixel opaque");
        std::_Exit(0);
    }
}

TEST(GraphicalApplicationLoops, RunRaisesHooksAndHoldsTheLimits)
{
    EXPECT_EXIT(loopsChild(), testing::ExitedWithCode(0), "");
}

TEST(GraphicalApplicationLoops, AStillMapIsPreparedOnceATurnOfTheMainLoop)
{
    EXPECT_EXIT(stillMapChild(), testing::ExitedWithCode(0), "");
}

TEST(GraphicalApplicationLoops, WithoutALimitAStillMapDoesNotSpinTheMainLoop)
{
    EXPECT_EXIT(stillMapUnlimitedChild(true), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(stillMapUnlimitedChild(false), testing::ExitedWithCode(0), "");
}

TEST(GraphicalApplicationLoops, TheFrameRateCountsTheFramesPresented)
{
    EXPECT_EXIT(presentedFramesChild(), testing::ExitedWithCode(0), "");
}

TEST(GraphicalApplicationLoops, HiddenWindowIsNotDrawn)
{
    EXPECT_EXIT(hiddenChild(), testing::ExitedWithCode(0), "");
}

TEST(GraphicalApplicationWindow, DensityTwoHalvesTheRoot)
{
    EXPECT_EXIT(densityChild(), testing::ExitedWithCode(0), "");
}

TEST(GraphicalApplicationWindow, ScreenshotIsUprightAndOpaque)
{
    EXPECT_EXIT(screenshotChild(), testing::ExitedWithCode(0), "");
}
