#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

#include <framework/platform/platformwindow.h>
#include <framework/stdext/guarded.h>
#include <framework/stdext/threadchecker.h>
#include "sdlinputtranslator.h"
#include "subbufferpresenter.h"

// The window over SDL2 with an OpenGL compatibility context. SDL is called
// on the main thread only (the thread that ran init; debug builds assert it):
// setters post their work there, and what other threads ask of SDL (the
// clipboard, the display size) is answered from copies the main thread keeps.
class SdlWindow : public PlatformWindow
{
public:
    SdlWindow() = default;

    void init() override;
    void terminate() override;
    void move(const Point& pos) override;
    void moveFrame(const Point& pos) override;
    void resize(const Size& size) override;
    void show() override;
    void hide() override;
    void maximize() override;
    void poll() override;
    void swapBuffers() override;
    bool canPresentArea() const override { return m_subBuffer.isAvailable() && !m_swapWaits; }
    bool presentArea(const Rect& area) override;
    void showMouse() override;
    void hideMouse() override;
    void displayFatalError(std::string_view message) override;
    void setMouseCursor(int cursorId) override;
    void restoreMouseCursor() override;
    void setSystemCursor(const std::string& name) override;
    void setTitle(std::string_view title) override;
    void setMinimumSize(const Size& minimumSize) override;
    void setFullscreen(bool fullscreen) override;
    void setVerticalSync(bool enable) override;
    void setIcon(const std::string& file) override;
    void setClipboardText(std::string_view text) override;
    void setTitleBarColor(const Color& color) override;
    Size getDisplaySize() override;
    std::string getClipboardText() override;
    std::string getPlatformType() override { return "SDL2-GL"; }
    int internalLoadMouseCursor(const ImagePtr& image, const Point& hotSpot) override;
    void* getGlProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    using PlatformWindow::setTitleBarColor;

    SDL_Window* getSdlWindow() const { return m_window; }
    SDL_GLContext getGlContext() const { return m_glContext; }
    // The cursor last set by a custom or system cursor change; null means the default arrow.
    SDL_Cursor* getCurrentCursor() const { return m_currentCursor; }
    SDL_Cursor* getCursorFrame(int cursorId, int frame);
    int getCursorCount();
    int getCursorFrameIndex() const { return m_animationFrame; }

private:
    struct CursorFrame
    {
        std::vector<uint8_t> pixels;
        int width{ 0 };
        int height{ 0 };
        uint32_t delay{ 0 };
        SDL_Cursor* cursor{ nullptr };
    };

    struct AnimatedCursor
    {
        std::vector<CursorFrame> frames;
        Point hotSpot;
        bool created{ false };
    };

    struct Clipboard
    {
        std::string text;
        // Sets posted but not yet applied: until they are, SDL's text is stale.
        int pendingSets{ 0 };
    };

    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    void postSdl(Task task);
    void assertSdlThread(const char* what) const { m_sdlOwner.check(what); }
    void refreshClipboard();
    void refreshDisplaySize();
    static std::string readSdlClipboard();
    static bool createCursorFrames(AnimatedCursor& cursor);
    static void freeCursorFrames(AnimatedCursor& cursor);
    Size currentClientSize() const;
    bool isWindowedNow() const;
    void applyFullscreen(bool fullscreen);
    Point frameOffset() const;
    void applySideEffects(const SDL_Event& event);
    void applyMouseCursor(int cursorId);
    void applyIcon(const std::string& file);
    void updateCursorAnimation();
    void freeCursors();

    SdlInputTranslator m_translator;
    SDL_Window* m_window{ nullptr };
    SDL_GLContext m_glContext{ nullptr };
    // Set up with the context. Where a swap waits for the display (vertical
    // sync asked for and granted), the window swaps instead: a part presented
    // alone does not wait.
    SubBufferPresenter m_subBuffer;
    bool m_swapWaits{ false };
    // The drawable's size at the last present. The driver's copy of the
    // picture takes a new size at a swap: a part is presented only at the
    // size of the swap before.
    Size m_presentedSize{ -1, -1 };
    SDL_Cursor* m_currentCursor{ nullptr };
    SDL_Cursor* m_defaultCursor{ nullptr };
    std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> m_systemCursors{};
    // Fullscreen made by sizing the window to the display, where no window
    // manager is there to do it (SDL thread only).
    bool m_fullscreenBySize{ false };
    bool m_hidden{ true };
    bool m_videoStarted{ false };
    std::thread::id m_mainThread{ std::this_thread::get_id() };
    [[no_unique_address]] stdext::ThreadOwner m_sdlOwner;
    stdext::Guarded<Clipboard> m_clipboard;
    stdext::Guarded<Size> m_displaySize{ Size(0, 0) };
    // Loaded on any thread, used on the main thread.
    std::mutex m_cursorsMutex;
    std::vector<std::unique_ptr<AnimatedCursor>> m_cursors;
    int m_animatedCursor{ -1 };
    int m_animationFrame{ 0 };
    int64_t m_animationStart{ 0 };
};
