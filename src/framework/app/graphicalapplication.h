#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include <framework/core/size.h>
#include <framework/core/wakeup.h>
#include <framework/platform/inputevent.h>

#include "application.h"
#include "applicationdrawevents.h"
#include "frameratecounter.h"
#include "mappreparationpace.h"

// The windowed application: the main loop draws and presents frames, the
// logic loop (one task of the worker pool) runs Lua and prepares them.
class GraphicalApplication : public Application
{
public:
    static constexpr uint16_t LimitedLogicFps = 500;

    void init(std::vector<std::string>& args, ApplicationContext* context) override;
    void deinit() override;
    void terminate() override;
    void run() override;
    void poll() override;
    void close() override;
    void stopThreads() override;

    void mainPoll();
    bool canDrawMap() const;

    // Frames presented (buffers swapped) in the last second.
    uint16_t getFps() const { return m_graphicsFrameCounter.getFps(); }
    uint16_t getGraphicsFps() const { return m_graphicsFrameCounter.getFps(); }
    // Turns of the main loop in the last second, a frame presented or not:
    // how well the loop keeps up, where a still picture presents nothing.
    uint16_t getMainLoopTurnsPerSecond() const { return m_turnCounter.getFps(); }
    // Turns of the main loop since the program started.
    uint32_t getMainLoopTurns() const { return m_mainLoopTurns.load(std::memory_order_acquire); }
    uint16_t getProcessingFps() const { return m_processingFrameCounter.getFps(); }
    uint16_t getMaxFps() const { return m_graphicsFrameCounter.getMaxFps(); }
    void setMaxFps(uint16_t maxFps) { m_graphicsFrameCounter.setMaxFps(maxFps); }
    uint16_t getTargetFps() const { return m_graphicsFrameCounter.getTargetFps(); }
    void setTargetFps(uint16_t targetFps) { m_graphicsFrameCounter.setTargetFps(targetFps); }
    void resetTargetFps() { m_graphicsFrameCounter.resetTargetFps(); }
    uint16_t getProcessingTargetFps() const { return m_processingFrameCounter.getTargetFps(); }

    // Window events, the HUD scale and screenshots.
    void resize(const Size& size);
    void inputEvent(const InputEvent& event);
    bool isOnInputEvent() const { return m_onInputEvent; }
    bool isScaled() const;
    void setHUDScale(float scale);
    void doScreenshot(std::string fileName);
    void doMapScreenshot(std::string fileName);

    // Drawing switches of the client.
    void optimize(bool optimize) { m_optimize = optimize; }
    bool isOptimized() const { return m_optimize; }
    void forceEffectOptimization(bool force) { m_forceEffectOptimization = force; }
    bool isForcedEffectOptimization() const { return m_forceEffectOptimization; }
    // The optimise switch is on and the loop falls behind: below 58 turns a
    // second and not above the cap. Turns, not presented frames: a still
    // picture presents none and is not slow.
    bool mustOptimize() const
    {
        const uint16_t turns = getMainLoopTurnsPerSecond();
        return m_optimize && turns <= getMaxFps() && turns < 58;
    }
    void setDrawEffectOnTop(bool onTop) { m_drawEffectOnTop = onTop; }
    bool isDrawingEffectsOnTop() const { return m_drawEffectOnTop; }
    void setDrawTexts(bool drawTexts) { m_drawTexts = drawTexts; }
    bool isDrawingTexts() const { return m_drawTexts; }
    void setLoadingAsyncTexture(bool loadingAsync);
    bool isLoadingAsyncTexture() const;
    void setCreatureInformationScale(float scale) { m_creatureInformationScale = scale; }
    float getCreatureInformationScale() const { return m_creatureInformationScale; }
    void setAnimatedTextScale(float scale) { m_animatedTextScale = scale; }
    float getAnimatedTextScale() const { return m_animatedTextScale; }
    void setStaticTextScale(float scale) { m_staticTextScale = scale; }
    float getStaticTextScale() const { return m_staticTextScale; }
    bool isEncrypted() const { return false; }

    const std::shared_ptr<ApplicationDrawEvents>& getDrawEvents() const { return m_drawEvents; }

    // Whether the game is online; the game client connects it (offline until then).
    void setOnlineCheck(std::function<bool()> isOnline) { m_isOnline = std::move(isOnline); }

protected:
    // One frame preparation of the logic loop: the draw events' pool tasks
    // beside the map pool on the calling thread; without `mapDue`, the
    // interface's pool alone.
    void prepareFrame(bool mapDue = true);
    void setDrawEvents(std::shared_ptr<ApplicationDrawEvents> drawEvents) { m_drawEvents = std::move(drawEvents); }

private:
    void logicLoop();
    // Waits out the main loop's turn (see FrameRateCounter::turnWait) and
    // counts it; true when a new frame-rate measurement was taken.
    bool endTurn(bool presented);
    // In the game, waits a little for the frame of the last turn when its
    // preparation is still under way.
    void awaitLatePreparation();
    void joinLogicLoop();
    // The frames the map's pools handed over since the start, all together.
    static uint32_t mapPoolsHandedOver();
    void stopAfterFailure(std::string_view where, std::string_view what);
    template<typename F>
    void guarded(std::string_view where, F&& work);

    bool m_onInputEvent{ false };
    // Logic thread: the interface is laid out at the window's own size.
    bool m_foregroundUnscaled{ true };
    bool m_optimize{ true };
    bool m_forceEffectOptimization{ true };
    bool m_drawEffectOnTop{ false };
    bool m_drawTexts{ true };
    bool m_loadingAsyncTexture{ false };
    float m_creatureInformationScale{ 1.0f };
    float m_animatedTextScale{ 1.0f };
    float m_staticTextScale{ 1.0f };
    FrameRateCounter m_processingFrameCounter;
    // Counts the frames presented and paces the main loop.
    FrameRateCounter m_graphicsFrameCounter;
    // Counts the main loop's turns only.
    FrameRateCounter m_turnCounter;
    std::shared_ptr<ApplicationDrawEvents> m_drawEvents;
    std::function<bool()> m_isOnline;
    // The logic loop's task while run() goes on; joined by stopThreads().
    std::future<void> m_logicTask;
    // Turns of the main loop; the logic loop prepares one frame a turn.
    std::atomic<uint32_t> m_mainLoopTurns{ 0 };
    // The turn the logic loop last prepared a frame for, in the game.
    std::atomic<uint32_t> m_preparedTurn{ 0 };
    Wakeup m_preparedWakeup;
    // Logic thread.
    MapPreparationPace m_mapPace;
};

extern GraphicalApplication g_app;
