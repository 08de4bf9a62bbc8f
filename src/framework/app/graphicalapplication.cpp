#include "graphicalapplication.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <limits>
#include <vector>

#include <framework/graphics/opengl.h>

#include <framework/app/graphicalapplicationcontext.h>
#include <framework/app/initorder.h>
#include <framework/app/modulemanager.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/garbagecollection.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/particlemanager.h>
#include <framework/graphics/screenshot.h>
#include <framework/graphics/shader.h>
#include <framework/graphics/texturemanager.h>
#include <framework/html/htmlmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/audiolibrarymessages.h>
#include <framework/platform/crashhandler.h>
#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/statsscope.h>
#include <framework/stdext/thread.h>
#include <framework/stdext/time.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uisounds.h>

GraphicalApplication g_app BRISQUEL_INIT_ORDER(InitOrder::Application);

namespace
{
    constexpr int MainStatsKind = 1;
    constexpr int DrawStatsKind = 2;
    constexpr int HiddenWindowSleepMillis = 10;

    // Scripts may set a HUD scale of 0, below 0 or not a number; the sizes
    // are then used unscaled rather than divided into nonsense.
    float usableDensity(float density)
    {
        return std::isfinite(density) && density > 0.0f ? density : 1.0f;
    }

    int scaledDown(int length, float density)
    {
        // Clamped before the conversion: a tiny density overflows an int.
        const double scaled = static_cast<float>(length) / density;
        return static_cast<int>(std::clamp(scaled, static_cast<double>(std::numeric_limits<int>::min()), static_cast<double>(std::numeric_limits<int>::max())));
    }

    Size scaledDown(const Size& size, float density)
    {
        return { scaledDown(size.width(), density), scaledDown(size.height(), density) };
    }

    // Sets a flag for the scope's duration.
    class FlagScope
    {
    public:
        explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
        ~FlagScope() { m_flag = false; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        bool& m_flag;
    };
}

template<typename F>
void GraphicalApplication::guarded(std::string_view where, F&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        stopAfterFailure(where, e.what());
    } catch (...) {
        stopAfterFailure(where, "unknown exception");
    }
}

void GraphicalApplication::stopAfterFailure(std::string_view where, std::string_view what)
{
    // A failed loop must not leave a window that no longer answers.
    g_logger.error("{} failed: {}; the application stops", where, what);
    setStopping(true);
}

void GraphicalApplication::init(std::vector<std::string>& args, ApplicationContext* context)
{
    Application::init(args, context);

    uint8_t spriteSize = 0;
    if (const auto* graphicalContext = dynamic_cast<const GraphicalApplicationContext*>(getContext())) {
        setDrawEvents(graphicalContext->getDrawEvents());
        spriteSize = graphicalContext->getSpriteSize();
    }

    g_window.init();
    g_mouse.setWindow(&g_window);
    g_window.hide();
    g_window.setTitleBarColor(Color(0.0f, 0.0f, 0.0f, 1.0f));

    g_window.setOnResize([this](const Size& size) {
        if (isRunning())
            g_dispatcher.addEvent([this, size] { resize(size); });
        else
            resize(size);
    });
    // Widgets and scripts live on the logic thread: input always goes through
    // its queue, which keeps the order in which it arrived.
    g_window.setOnInputEvent([this](const InputEvent& event) { g_dispatcher.addEvent([this, event] { inputEvent(event); }); });
    g_window.setOnClose([this] { g_dispatcher.addEvent([this] { close(); }); });

    g_ui.init();
    g_html.init();
    g_ui.setLeftoverCheckQuery([] { return g_modules.isAutoReloadEnabled(); });
    Graphics::Services graphicsServices;
    graphicsServices.getProcAddress = [](const char* name) { return g_window.getGlProcAddress(name); };
    g_graphics.setServices(std::move(graphicsServices));
    g_graphics.init();
    g_fonts.init();
    g_atlas.init(spriteSize);
    resize(g_window.getSize());
    AudioLibraryMessages::take();
    g_sounds.init([] { return AudioLibraryMessages::lastMessage(); });
    uisounds::setPlayer([](int32_t soundId) { g_sounds.playUISound(soundId); });

    m_processingFrameCounter.resetLastFrame();
    m_graphicsFrameCounter.resetLastFrame();
    m_turnCounter.resetLastFrame();
}

void GraphicalApplication::deinit()
{
    g_window.hide();
    Application::deinit();
}

void GraphicalApplication::terminate()
{
    g_particles.terminate();
    g_html.terminate();
    g_ui.terminate();

    Application::terminate();
    setTerminated(false);

    uisounds::setPlayer(nullptr);
    g_sounds.terminate();
    g_mouse.terminate();
    g_atlas.terminate();
    g_fonts.terminate();
    g_graphics.terminate();
    g_window.terminate();

    setTerminated(true);
}

void GraphicalApplication::run()
{
    // An exit asked for during start-up (init.lua) ends the run before it begins.
    if (isStopping()) {
        setStopping(false);
        return;
    }
    mainPoll();
    poll();
    g_window.show();
    mainPoll();
    poll();

    if (g_lua.isInitialized())
        g_lua.callGlobalField("g_app", "onRun");

    m_logicTask = g_threadPool->submit([this] { guarded("The logic loop", [this] { logicLoop(); }); });
    setRunning(true);

    for (;;) {
        if (isStopping()) {
            joinLogicLoop();
            setStopping(false);
            return;
        }

        guarded("The main loop", [this] {
            mainPoll();
            if (!g_window.isVisible()) {
                // Shown again, the window needs its picture back.
                g_atlas.markRedraw();
                stdext::millisleep(HiddenWindowSleepMillis);
                return;
            }
            if (g_window.takeExposed())
                g_atlas.markRedraw();
            awaitLatePreparation();
            // A frame that did not change is neither drawn nor presented again;
            // where the window keeps what it shows, only the part that changed is.
            bool presented = g_atlas.needsDraw();
            if (presented)
                g_atlas.takeFrames();
            // The logic loop prepares the next frame while this one is drawn:
            // its preparations then follow the turns' own even pace, however
            // long a draw takes. Told only after the draw, it began late after
            // a long one and the next soon after, too soon for anything on
            // the map to have moved: that turn had no new picture to present.
            m_mainLoopTurns.fetch_add(1, std::memory_order_release);
            if (presented) {
                {
                    StatsScope scope(DrawStatsKind, "DrawPool");
                    g_atlas.draw();
                }
                StatsScope scope(DrawStatsKind, "SwapBuffers");
                if (!g_window.canPresentArea()) {
                    g_window.swapBuffers();
                    g_atlas.setWindowKept(false);
                } else if (g_atlas.getChangedArea().isValid()) {
                    g_atlas.setWindowKept(g_window.presentArea(g_atlas.getChangedArea()));
                } else {
                    // Nothing the window shows changed.
                    presented = false;
                }
            }
            Shader::releaseCompilerIfUsed();
            if (!endTurn(presented))
                return;

            const bool limited = g_window.isVerticalSync() || m_graphicsFrameCounter.getMaxFps() != 0 || m_graphicsFrameCounter.getTargetFps() != 0;
            m_processingFrameCounter.setTargetFps(limited ? LimitedLogicFps : 0);

            const uint16_t fps = m_graphicsFrameCounter.getFps();
            g_dispatcher.addEvent([fps] {
                if (g_lua.isInitialized())
                    g_lua.callGlobalField("g_app", "onFps", fps);
            });
        });
    }
}

void GraphicalApplication::awaitLatePreparation()
{
    // A preparation finished a little after the turn began would leave this
    // turn without its frame, and the next would take only the newer one.
    // Up to three quarters of a turn is waited for it: the frame still draws
    // and presents before the turn's end.
    const uint16_t pace = FrameRateCounter::pacedFps(m_graphicsFrameCounter.getLimit(), g_window.isVerticalSync(), g_window.getDisplayRefreshRate());
    if (pace == 0 || !(m_isOnline && m_isOnline()))
        return;
    const int64_t deadline = stdext::micros() + 750000 / pace;
    while (m_preparedTurn.load(std::memory_order_acquire) != m_mainLoopTurns.load(std::memory_order_acquire)) {
        const int64_t left = deadline - stdext::micros();
        if (left <= 0 || isStopping())
            return;
        m_preparedWakeup.waitFor(left);
    }
}

bool GraphicalApplication::endTurn(bool presented)
{
    const uint16_t pace = FrameRateCounter::pacedFps(m_graphicsFrameCounter.getLimit(), g_window.isVerticalSync(), g_window.getDisplayRefreshRate());
    const FrameRateCounter::TurnWait wait = FrameRateCounter::turnWait(pace, g_window.getDisplayRefreshRate(), presented, m_graphicsFrameCounter.getLastFrame(), static_cast<uint64_t>(stdext::micros()));
    if (wait.untilFrame)
        g_atlas.waitForFrame(wait.micros);
    else if (wait.micros > 0)
        stdext::microsleep(wait.micros);
    m_turnCounter.endTurn(true, 0);
    return m_graphicsFrameCounter.endTurn(presented, pace);
}

void GraphicalApplication::stopThreads()
{
    if (m_logicTask.valid()) {
        setStopping(true);
        joinLogicLoop();
    }
    Application::stopThreads();
}

void GraphicalApplication::joinLogicLoop()
{
    m_logicTask.wait();
    m_logicTask = {};
    // The logic loop is over: whoever polls next owns the dispatcher, and
    // every thread logs and calls Lua directly again (a line posted to a
    // dispatcher nobody polls any more would be lost).
    g_dispatcher.releasePollThread();
    setRunning(false);
    g_lua.setLuaThreadId(-1);
    g_dispatcherThreadId.store(-1);
}

void GraphicalApplication::logicLoop()
{
    // Scripts run here: a runaway recursion must still leave a crash report.
    CrashHandler::prepareThread();
    const int16_t threadId = stdext::getThreadId();
    g_lua.setLuaThreadId(threadId);
    g_dispatcherThreadId.store(threadId);
    g_dispatcher.bindPollThread();

    // In the game one frame is prepared for each turn of the main loop: more
    // would never be shown, and the map's pools hand over only a frame that
    // changed, so nothing else would hold the preparations back.
    uint32_t preparedTurn = m_mainLoopTurns.load(std::memory_order_acquire) - 1;
    while (!isStopping()) {
        poll();
        if (!g_window.isVisible()) {
            stdext::millisleep(HiddenWindowSleepMillis);
            continue;
        }
        if (networkPolled())
            m_mapPace.wake();
        const uint32_t turn = m_mainLoopTurns.load(std::memory_order_acquire);
        if (turn != preparedTurn || !(m_isOnline && m_isOnline())) {
            preparedTurn = turn;
            const bool mapDue = m_mapPace.due();
            prepareFrame(mapDue);
            if (!mapDue)
                m_mapPace.skipped();
            m_preparedTurn.store(turn, std::memory_order_release);
            m_preparedWakeup.notify();
        }
        m_processingFrameCounter.update();
    }
}

void GraphicalApplication::prepareFrame(bool mapDue)
{
    if (!m_drawEvents)
        return;

    const bool online = m_isOnline && m_isOnline();
    const bool mapNow = online && mapDue;
    if (mapNow) {
        StatsScope scope(DrawStatsKind, "DrawPreload");
        m_drawEvents->preLoad();
    }

    // With no game under it, the interface is drawn straight to the window:
    // a frame buffer would only hold a copy of what the window shows. Laid
    // out at another size than the window's, it is drawn scaled from one.
    g_atlas.setFrameBufferUsed(DrawPoolType::FOREGROUND, online || !m_foregroundUnscaled);

    const bool foregroundWanted = (!g_atlas.isEnabled(DrawPoolType::FOREGROUND) || !g_atlas.hasPendingFrame(DrawPoolType::FOREGROUND))
        && m_drawEvents->canDraw(DrawPoolType::FOREGROUND);

    if (!mapNow && foregroundWanted) {
        StatsScope scope(DrawStatsKind, "DrawForegroundUI");
        g_ui.render();
    }
    if (!mapNow || !canDrawMap())
        return;
    const uint32_t changedBefore = mapPoolsHandedOver();

    // A failed pool task ends the application instead of escaping the worker.
    std::vector<std::future<void>> tasks;
    if (foregroundWanted) {
        tasks.push_back(g_threadPool->submit([this] {
            guarded("Drawing the UI", [] {
                StatsScope scope(DrawStatsKind, "DrawForegroundUI");
                g_ui.render();
            });
        }));
    }
    // The light and the texts over the map take less than the map does: one
    // task draws both, one after the other, and wakes one worker a frame.
    const bool light = m_drawEvents->canDraw(DrawPoolType::LIGHT);
    const bool texts = m_drawEvents->canDraw(DrawPoolType::FOREGROUND_MAP);
    if (light || texts) {
        tasks.push_back(g_threadPool->submit([this, light, texts] {
            const auto draw = [this](DrawPoolType type, std::string_view name) {
                guarded(name, [this, type, name] {
                    StatsScope scope(DrawStatsKind, name);
                    m_drawEvents->draw(type);
                });
            };
            if (light)
                draw(DrawPoolType::LIGHT, "DrawLight");
            if (texts)
                draw(DrawPoolType::FOREGROUND_MAP, "DrawForegroundMap");
        }));
    }
    {
        StatsScope scope(DrawStatsKind, "DrawMap");
        guarded("DrawMap", [this] { m_drawEvents->draw(DrawPoolType::MAP); });
    }
    for (std::future<void>& task : tasks)
        task.wait();
    m_mapPace.prepared(mapPoolsHandedOver() != changedBefore);
}

uint32_t GraphicalApplication::mapPoolsHandedOver()
{
    uint32_t frames = 0;
    for (const DrawPoolType type : { DrawPoolType::MAP, DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP, DrawPoolType::CREATURE_INFORMATION })
        frames += g_atlas.getFrameCounts(type).handedOver;
    return frames;
}

bool GraphicalApplication::canDrawMap() const
{
    if (!m_drawEvents || !m_drawEvents->canDraw(DrawPoolType::MAP))
        return false;
    for (const DrawPoolType type : { DrawPoolType::MAP, DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND }) {
        if (g_atlas.isEnabled(type) && g_atlas.hasPendingFrame(type))
            return false;
    }
    return true;
}

void GraphicalApplication::poll()
{
    GarbageCollection::poll();
    Application::poll();
    g_sounds.poll();
    g_particles.poll();
    if (!g_window.isVisible())
        g_drawDispatcher.poll();
}

void GraphicalApplication::mainPoll()
{
    StatsScope mainScope(MainStatsKind, "MainPoll");
    {
        StatsScope scope(MainStatsKind, "ClockUpdate");
        g_clock.update();
    }
    {
        StatsScope scope(MainStatsKind, "DispatcherPoll");
        g_graphicsDispatcher.poll();
    }
    {
        StatsScope scope(MainStatsKind, "WindowPoll");
        g_window.poll();
    }
    {
        StatsScope scope(MainStatsKind, "TexturePoll");
        g_textures.poll();
    }
}

void GraphicalApplication::close()
{
    FlagScope inputScope(m_onInputEvent);
    Application::close();
}

void GraphicalApplication::resize(const Size& size)
{
    m_mapPace.wake();
    const float density = usableDensity(g_window.getDisplayDensity());
    g_graphics.setViewportSize(size);
    m_foregroundUnscaled = scaledDown(size, density) == size;
    {
        FlagScope inputScope(m_onInputEvent);
        g_ui.resize(scaledDown(size, density));
    }
    g_graphicsDispatcher.addEvent([size, density] {
        glViewport(0, 0, size.width(), size.height());
        g_atlas.resizeForeground(scaledDown(size, density), density);
    });
}

void GraphicalApplication::inputEvent(const InputEvent& event)
{
    m_mapPace.wake();
    FlagScope inputScope(m_onInputEvent);
    g_ui.inputEvent(event);
}

bool GraphicalApplication::isScaled() const
{
    // A density that is not a number counts as scaled too.
    return !(g_window.getDisplayDensity() == 1.0f);
}

void GraphicalApplication::setHUDScale(float scale)
{
    if (g_window.getDisplayDensity() != scale) {
        g_window.setDisplayDensity(scale);
        g_window.onDisplayDensityChange(scale);
    }
    resize(g_graphics.getViewportSize());
}

void GraphicalApplication::setLoadingAsyncTexture(bool loadingAsync)
{
    if (m_drawEvents && m_drawEvents->isLoadingAsyncTextureForced())
        loadingAsync = true;
    m_loadingAsyncTexture = loadingAsync;
    if (m_drawEvents)
        m_drawEvents->onLoadingAsyncTextureChanged(loadingAsync);
}

bool GraphicalApplication::isLoadingAsyncTexture() const
{
    return m_loadingAsyncTexture || (m_drawEvents && m_drawEvents->isLoadingAsyncTexture());
}

void GraphicalApplication::doMapScreenshot(std::string fileName)
{
    if (m_drawEvents)
        m_drawEvents->doMapScreenshot(std::move(fileName));
}

void GraphicalApplication::doScreenshot(std::string fileName)
{
    if (fileName.empty())
        fileName = "screenshot.png";

    g_graphicsDispatcher.addEvent([fileName = std::move(fileName)] {
        const Size size = g_graphics.getViewportSize();
        const int width = size.width();
        const int height = size.height();
        if (width <= 0 || height <= 0) {
            g_logger.error("Can't do screenshot: {}", "no viewport");
            return;
        }
        screenshot::save(Rect(0, 0, width, height), fileName, "screenshot");
    });
}
