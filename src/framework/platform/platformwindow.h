#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/stdext/guarded.h>
#include <framework/stdext/logger.h>

#include "inputevent.h"

class Image;
using ImagePtr = std::shared_ptr<Image>;

// The one top-level window: its state as the application, the UI and the
// scripts read it, and the key and mouse bookkeeping that the platform's
// message handling drives. Subclasses talk to the windowing system.
//
// Threads: the main thread owns the windowing system and writes the window's
// state; the logic thread reads it through the getters, which are safe on any
// thread (atomics, or values copied under a lock). Setters post their work to
// the main thread. The input bookkeeping (process*, fireKeysPress,
// getInputEvent) runs on the main thread only.
class PlatformWindow
{
public:
    // Lines of the error logged before a fatal message that its box shows.
    static constexpr size_t FatalBoxCauseLines = 12;
    static constexpr size_t FatalBoxLineLength = 160;

    // The fatal box's text: the fatal message, then the first lines of the
    // error logged just before it (the log's last entry is the fatal one).
    static std::string fatalErrorText(std::string_view message, const std::deque<LogMessage>& log);

    using Task = std::function<void()>;
    // Hands work to another thread's dispatcher.
    using Poster = std::function<void(Task)>;
    using MillisSource = std::function<int64_t()>;
    using OnResizeCallback = std::function<void(const Size&)>;
    using OnInputEventCallback = std::function<void(const InputEvent&)>;
    using OnCloseCallback = std::function<void()>;

    static constexpr uint8_t DefaultKeyDelay = 30;
    // How often the auto-repeat step may run, in ms.
    static constexpr int64_t KeyRepeatStep = 2;

    // How the system changed the window's size.
    enum class SizeChange : uint8_t { Restored, Minimized, Maximized, Other };

    PlatformWindow();
    virtual ~PlatformWindow() = default;
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    virtual void init() = 0;
    virtual void terminate() = 0;
    virtual void move(const Point& pos) = 0;
    // Places the window's outer frame (with the window manager's border and
    // title bar) at pos; without a frame, the same as move.
    virtual void moveFrame(const Point& pos) { move(pos); }
    virtual void resize(const Size& size) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void maximize() = 0;
    virtual void poll() = 0;
    virtual void swapBuffers() = 0;
    // Whether `presentArea` may present a part of the frame alone.
    virtual bool canPresentArea() const { return false; }
    // Presents `area` (window pixels) of the back buffer and leaves the back
    // buffer as drawn, so that the next frame need draw only what changes:
    // true. Where that cannot be done now, swaps as `swapBuffers`: false.
    virtual bool presentArea(const Rect& /*area*/)
    {
        swapBuffers();
        return false;
    }
    virtual void showMouse() = 0;
    virtual void hideMouse() = 0;
    virtual void displayFatalError(std::string_view /*message*/) {}
    int loadMouseCursor(const std::string& file, const Point& hotSpot);
    virtual void setMouseCursor(int cursorId) = 0;
    virtual void restoreMouseCursor() = 0;
    virtual void setSystemCursor(const std::string& /*name*/) {}
    virtual void setTitle(std::string_view title) = 0;
    virtual void setMinimumSize(const Size& minimumSize) = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual void setVerticalSync(bool enable) = 0;
    virtual void setIcon(const std::string& file) = 0;
    virtual void setClipboardText(std::string_view text) = 0;
    virtual void setTitleBarColor(const Color& /*color*/) {}
    virtual Size getDisplaySize() = 0;
    virtual std::string getClipboardText() = 0;
    virtual std::string getPlatformType() = 0;
    virtual int internalLoadMouseCursor(const ImagePtr& image, const Point& hotSpot) = 0;
    // The current GL context's entry point of that name, or null; for those the
    // GL library does not export.
    virtual void* getGlProcAddress(const char* /*name*/) { return nullptr; }
    virtual void onDisplayDensityChange(float /*density*/) {}

    void setTitleBarColor(int red, int green, int blue) { setTitleBarColor(Color(red, green, blue)); }
    void setTitleBarColor(uint8_t red, uint8_t green, uint8_t blue) { setTitleBarColor(Color(int(red), int(green), int(blue))); }
    void setTitleBarColor(float red, float green, float blue) { setTitleBarColor(Color(red, green, blue, 1.0f)); }

    int getDisplayWidth() { return getDisplaySize().width(); }
    int getDisplayHeight() { return getDisplaySize().height(); }

    Size getSize() const { return m_size.get(); }
    Size getMinimumSize() const { return m_minimumSize.get(); }
    int getWidth() const { return getSize().width(); }
    int getHeight() const { return getSize().height(); }
    Point getPosition() const { return m_position.get(); }
    int getX() const { return getPosition().x; }
    int getY() const { return getPosition().y; }
    Size getUnmaximizedSize() const { return m_unmaximizedSize.get(); }
    Point getUnmaximizedPos() const { return m_unmaximizedPos.get(); }
    // Where the outer frame's corner was when the window was last neither
    // maximized nor fullscreen: what moveFrame takes to put it back.
    Point getUnmaximizedFramePos() const { return m_unmaximizedPos.get() - m_unmaximizedFrameOffset.get(); }
    Point getMousePosition() const { return m_mousePosition.get(); }
    uint32_t getKeyboardModifiers() const { return m_keyboardModifiers.load(std::memory_order_relaxed); }
    float getDisplayDensity() const { return m_displayDensity.load(std::memory_order_relaxed); }
    void setDisplayDensity(float density) { m_displayDensity.store(density, std::memory_order_relaxed); }

    bool isVisible() const { return m_visible.load(std::memory_order_relaxed); }
    bool hasFocus() const { return m_focused.load(std::memory_order_relaxed); }
    bool isFullscreen() const { return m_fullscreen.load(std::memory_order_relaxed); }
    bool isMaximized() const { return m_maximized.load(std::memory_order_relaxed); }
    bool isVerticalSync() const { return m_verticalSync.load(std::memory_order_relaxed); }
    // Frames a second of the display the window is on; 0 when not known.
    uint16_t getDisplayRefreshRate() const { return m_displayRefreshRate.load(std::memory_order_relaxed); }
    // Frames presented (buffer swaps and parts presented) since the window was made.
    uint32_t getSwapCount() const { return m_swapCount.load(std::memory_order_relaxed); }

    // Codes come from scripts: anything outside the key table answers false.
    bool isKeyPressed(int keyCode) const;
    bool isMouseButtonPressed(int button) const;
    uint32_t getMouseButtonState() const { return m_mouseButtonState.load(std::memory_order_relaxed); }
    void setKeyDelay(int keyCode, int delay);
    int getKeyDelay(int keyCode) const;

    void setOnClose(OnCloseCallback onClose) { m_onClose = std::move(onClose); }
    void setOnResize(OnResizeCallback onResize) { m_onResize = std::move(onResize); }
    void setOnInputEvent(OnInputEventCallback onInputEvent) { m_onInputEvent = std::move(onInputEvent); }
    void setCloseCallback(OnCloseCallback onClose) { setOnClose(std::move(onClose)); }
    void setResizeCallback(OnResizeCallback onResize) { setOnResize(std::move(onResize)); }
    void setInputCallback(OnInputEventCallback onInputEvent) { setOnInputEvent(std::move(onInputEvent)); }
    void addInputListener(OnInputEventCallback listener) { m_inputListeners.push_back(std::move(listener)); }

    // Where setters send their window-system work (the main thread's
    // dispatcher), where button releases are cleared (the logic thread's), and
    // the clock of the auto-repeat; the defaults are the application's own.
    void setGraphicsPoster(Poster poster);
    void setLogicPoster(Poster poster);
    void setMillisSource(MillisSource source);
    int64_t millis() const { return m_millis(); }

    // The message side: called by the platform's event translation on the main thread.
    void setKeyboardModifiers(uint32_t modifiers);
    void processKeyDown(Fw::Key keyCode);
    void processKeyUp(Fw::Key keyCode);
    void processKeyText(uint8_t character);
    void releaseAllKeys();
    void processMouseMove(int x, int y);
    void processMousePress(Fw::MouseButton button);
    void processMouseRelease(Fw::MouseButton button);
    void processMouseWheel(Fw::MouseWheelDirection direction);
    void processMove(const Point& pos) { m_position.set(pos); }
    void processSizeChange(SizeChange change, const Size& size);
    void processFocus(bool focused);
    void processClose();
    // The system lost what the window showed: the next frame is presented whole.
    void processExpose() { m_exposed.store(true, std::memory_order_relaxed); }
    bool takeExposed() { return m_exposed.exchange(false, std::memory_order_relaxed); }
    void notifyInputListeners();
    // The auto-repeat step of each poll.
    void fireKeysPress();

    const InputEvent& getInputEvent() const { return m_inputEvent; }

    static constexpr int MinimumWindowSide = 32;
    static constexpr int MaximumWindowWidth = 7680;
    static constexpr int MaximumWindowHeight = 4320;

protected:
    struct KeyState
    {
        int64_t firstPress{ 0 };
        int64_t lastPress{ 0 };
        std::atomic<bool> pressed{ false };
        // Set by scripts on the logic thread, read by the auto-repeat.
        std::atomic<uint8_t> delay{ DefaultKeyDelay };
    };

    void postGraphics(Task task) const { m_graphicsPoster(std::move(task)); }
    void postLogic(Task task) const { m_logicPoster(std::move(task)); }
    void releaseKey(Fw::Key keyCode);
    // Copies the modifiers of the input event to the value other threads read.
    void publishModifiers() { m_keyboardModifiers.store(m_inputEvent.keyboardModifiers, std::memory_order_relaxed); }
    void deliverInputEvent();
    // Makes the fatal-error box the logger's last word, unless nobody could see it.
    void installFatalErrorHandler();
    static bool canShowMessageBox();

    std::array<KeyState, Fw::KeyCodeCount> m_keys;
    int64_t m_lastRepeatStep{ 0 };
    // Written on the main thread, read anywhere.
    stdext::Guarded<Size> m_size{ Size(600, 480) };
    stdext::Guarded<Size> m_minimumSize{ Size(600, 480) };
    stdext::Guarded<Point> m_position{ Point(-1, -1) };
    stdext::Guarded<Size> m_unmaximizedSize{ Size(-1, -1) };
    stdext::Guarded<Point> m_unmaximizedPos{ Point(-1, -1) };
    // The frame's left and top border widths around the windowed client area.
    stdext::Guarded<Point> m_unmaximizedFrameOffset{ Point(0, 0) };
    stdext::Guarded<Point> m_mousePosition;
    std::atomic<uint32_t> m_keyboardModifiers{ 0 };
    std::atomic<uint16_t> m_displayRefreshRate{ 0 };
    std::atomic<uint32_t> m_swapCount{ 0 };
    std::atomic<bool> m_exposed{ false };
    // The event being built; main thread only.
    InputEvent m_inputEvent;
    // Set on the main thread, cleared on the logic thread after the release was handled.
    std::atomic<uint32_t> m_mouseButtonState{ 0 };
    std::atomic<bool> m_visible{ false };
    std::atomic<bool> m_focused{ false };
    std::atomic<bool> m_fullscreen{ false };
    std::atomic<bool> m_maximized{ false };
    std::atomic<bool> m_verticalSync{ false };
    // Set by the HUD scale on the logic thread, read by mouse moves on the main thread.
    std::atomic<float> m_displayDensity{ 1.0f };
    OnCloseCallback m_onClose;
    OnResizeCallback m_onResize;
    OnInputEventCallback m_onInputEvent;
    std::vector<OnInputEventCallback> m_inputListeners;
    Poster m_graphicsPoster;
    Poster m_logicPoster;
    MillisSource m_millis;
};

extern PlatformWindow& g_window;
