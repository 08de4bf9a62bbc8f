#include "sdlwindow.h"

#include <framework/platform/initorder.h>
#include <framework/platform/softwarerasterizer.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include <framework/graphics/image.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/statsscope.h>

namespace
{
    // Xlib's handler of a broken display connection, as Xlib declares it.
    using DisplayLostHandler = int (*)(void* display);
    DisplayLostHandler s_previousDisplayLostHandler = nullptr;
    pid_t s_windowProcess = 0;

    // Xlib ends the process with exit() when the display connection breaks.
    // In the child that SDL forks to show a message box, exit() would run the
    // parent's exit handlers, whose locks may be held by threads the child
    // does not have: the child ends at once instead, and the parent goes on.
    int onDisplayLost(void* display)
    {
        if (getpid() != s_windowProcess)
            _exit(EXIT_FAILURE);
        if (s_previousDisplayLostHandler)
            return s_previousDisplayLostHandler(display);
        std::exit(EXIT_FAILURE);
    }

    // SDL loads Xlib itself; nothing happens on another video back end.
    void watchForLostDisplay()
    {
        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!xlib)
            return;
        using Setter = DisplayLostHandler (*)(DisplayLostHandler);
        if (auto* setHandler = reinterpret_cast<Setter>(dlsym(xlib, "XSetIOErrorHandler"))) {
            s_windowProcess = getpid();
            const DisplayLostHandler previous = setHandler(&onDisplayLost);
            if (previous != &onDisplayLost)
                s_previousDisplayLostHandler = previous;
        }
        dlclose(xlib);
    }

    // Whether an X window manager runs (it names its check window on the
    // root window). Asked on a connection of its own through the Xlib that
    // SDL loaded; true on another video back end.
    bool windowManagerRuns()
    {
        if (std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11")
            return true;
        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!xlib)
            return true;
        using OpenDisplay = void* (*)(const char*);
        using CloseDisplay = int (*)(void*);
        using DefaultRoot = unsigned long (*)(void*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                    unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
        using Free = int (*)(void*);
        auto* openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
        auto* closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
        auto* defaultRoot = reinterpret_cast<DefaultRoot>(dlsym(xlib, "XDefaultRootWindow"));
        auto* internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
        auto* getProperty = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
        auto* freeData = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
        bool runs = true;
        void* display = openDisplay && closeDisplay && defaultRoot && internAtom && getProperty && freeData ? openDisplay(nullptr) : nullptr;
        if (display) {
            constexpr unsigned long AnyPropertyType = 0;
            unsigned long type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            const unsigned long check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
            runs = check != 0 && getProperty(display, defaultRoot(display), check, 0, 1, 0, AnyPropertyType,
                                             &type, &format, &items, &left, &data) == 0 && items > 0;
            if (data)
                freeData(data);
            closeDisplay(display);
        }
        dlclose(xlib);
        return runs;
    }

    SdlWindow g_sdlWindow BRISQUEL_INIT_ORDER(InitOrder::Window);

    // Main-thread work is filed with the other main-loop steps.
    constexpr int MainLoopStatsKind = 2;

    SDL_SystemCursor systemCursorByName(const std::string& name)
    {
        static const std::unordered_map<std::string, SDL_SystemCursor> cursors = {
            { "horizontal", SDL_SYSTEM_CURSOR_SIZEWE }, { "sizewe", SDL_SYSTEM_CURSOR_SIZEWE },
            { "vertical", SDL_SYSTEM_CURSOR_SIZENS }, { "sizens", SDL_SYSTEM_CURSOR_SIZENS },
            { "diagonal1", SDL_SYSTEM_CURSOR_SIZENWSE }, { "sizenwse", SDL_SYSTEM_CURSOR_SIZENWSE },
            { "diagonal2", SDL_SYSTEM_CURSOR_SIZENESW }, { "sizenesw", SDL_SYSTEM_CURSOR_SIZENESW },
            { "move", SDL_SYSTEM_CURSOR_SIZEALL }, { "sizeall", SDL_SYSTEM_CURSOR_SIZEALL },
            { "text", SDL_SYSTEM_CURSOR_IBEAM }, { "ibeam", SDL_SYSTEM_CURSOR_IBEAM }, { "textselect", SDL_SYSTEM_CURSOR_IBEAM },
            { "hand", SDL_SYSTEM_CURSOR_HAND }, { "pointer", SDL_SYSTEM_CURSOR_HAND },
            { "link", SDL_SYSTEM_CURSOR_HAND }, { "linkselect", SDL_SYSTEM_CURSOR_HAND },
            { "cross", SDL_SYSTEM_CURSOR_CROSSHAIR }, { "precision", SDL_SYSTEM_CURSOR_CROSSHAIR },
            { "precisionselect", SDL_SYSTEM_CURSOR_CROSSHAIR },
            { "wait", SDL_SYSTEM_CURSOR_WAIT }, { "hourglass", SDL_SYSTEM_CURSOR_WAIT },
            { "no", SDL_SYSTEM_CURSOR_NO }, { "forbidden", SDL_SYSTEM_CURSOR_NO }, { "unavailable", SDL_SYSTEM_CURSOR_NO },
            // SDL has no question-mark arrow; the plain arrow stands in.
            { "help", SDL_SYSTEM_CURSOR_ARROW },
            { "appstarting", SDL_SYSTEM_CURSOR_WAITARROW },
            // Nor a plain up arrow; the vertical sizing arrow is the nearest.
            { "uparrow", SDL_SYSTEM_CURSOR_SIZENS },
        };
        const auto it = cursors.find(name);
        return it == cursors.end() ? SDL_SYSTEM_CURSOR_ARROW : it->second;
    }

    SDL_Surface* surfaceOf(std::vector<uint8_t>& pixels, int width, int height)
    {
        return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    }
}

PlatformWindow& g_window = g_sdlWindow;

void SdlWindow::init()
{
    installFatalErrorHandler();
    m_mainThread = std::this_thread::get_id();
    m_sdlOwner.bindToCurrentThread();

    // The application owns SIGINT and SIGTERM, and decides itself what closing means.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SoftwareRasterizer::chooseThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g_logger.error("SDL video start failed: {}", SDL_GetError());
        g_logger.fatal("Unable to create window");
        return;
    }
    m_videoStarted = true;
    watchForLostDisplay();

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    refreshDisplaySize();
    const Size display = getDisplaySize();
    const Size size = getSize();
    const Point position(static_cast<int>(static_cast<float>(display.width() - size.width()) * 0.5f),
                         static_cast<int>(static_cast<float>(display.height() - size.height()) * 0.5f));
    m_position.set(position);
    m_unmaximizedSize.set(size);
    m_unmaximizedPos.set(position);

    m_window = SDL_CreateWindow("", position.x, position.y, size.width(), size.height(),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        g_logger.error("SDL window creation failed: {}", SDL_GetError());
        g_logger.fatal("Unable to create window");
        return;
    }
    const Size minimumSize = getMinimumSize();
    SDL_SetWindowMinimumSize(m_window, minimumSize.width(), minimumSize.height());

    m_glContext = SDL_GL_CreateContext(m_window);
    if (!m_glContext) {
        g_logger.error("SDL GL context creation failed: {}", SDL_GetError());
        g_logger.fatal("Unable to create GL context");
        return;
    }
    if (SDL_GL_MakeCurrent(m_window, m_glContext) != 0) {
        g_logger.error("SDL GL make current failed: {}", SDL_GetError());
        g_logger.fatal("Unable to make current GL context");
        return;
    }

    m_subBuffer.init(m_window);
    m_swapWaits = SDL_GL_GetSwapInterval() != 0;

    m_defaultCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (m_defaultCursor)
        SDL_SetCursor(m_defaultCursor);
    m_translator.setModState(static_cast<uint16_t>(SDL_GetModState()));
    SDL_StartTextInput();
    refreshClipboard();
}

void SdlWindow::postSdl(Task task)
{
    postGraphics([this, task = std::move(task)] {
        assertSdlThread("a window call posted to the main thread");
        task();
    });
}

std::string SdlWindow::readSdlClipboard()
{
    if (!SDL_HasClipboardText())
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string result(text);
    SDL_free(text);
    return result;
}

void SdlWindow::refreshClipboard()
{
    assertSdlThread("the clipboard refresh");
    if (!m_videoStarted)
        return;
    // Read outside the lock: a read may wait on the clipboard's owner.
    std::string text = readSdlClipboard();
    m_clipboard.update([&text](Clipboard& clipboard) {
        if (clipboard.pendingSets == 0)
            clipboard.text = std::move(text);
    });
}

void SdlWindow::refreshDisplaySize()
{
    assertSdlThread("the display size refresh");
    SDL_DisplayMode mode;
    if (!m_videoStarted || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        m_displaySize.set({ 0, 0 });
        m_displayRefreshRate.store(0, std::memory_order_relaxed);
    } else {
        m_displaySize.set({ mode.w, mode.h });
        m_displayRefreshRate.store(static_cast<uint16_t>(std::clamp(mode.refresh_rate, 0, 1000)), std::memory_order_relaxed);
    }
}

void SdlWindow::freeCursorFrames(AnimatedCursor& cursor)
{
    for (auto& frame : cursor.frames) {
        if (frame.cursor)
            SDL_FreeCursor(frame.cursor);
        frame.cursor = nullptr;
    }
    cursor.created = false;
}

void SdlWindow::freeCursors()
{
    if (m_window && m_defaultCursor)
        SDL_SetCursor(m_defaultCursor);
    m_currentCursor = nullptr;
    {
        const std::lock_guard lock(m_cursorsMutex);
        for (auto& cursor : m_cursors)
            freeCursorFrames(*cursor);
        m_cursors.clear();
    }
    for (auto& cursor : m_systemCursors) {
        if (cursor)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    if (m_defaultCursor)
        SDL_FreeCursor(m_defaultCursor);
    m_defaultCursor = nullptr;
    m_animatedCursor = -1;
    m_animationFrame = 0;
}

void SdlWindow::terminate()
{
    assertSdlThread("the window's teardown");
    freeCursors();
    m_subBuffer.terminate();
    if (m_glContext) {
        if (SDL_GL_MakeCurrent(m_window, nullptr) != 0)
            g_logger.error("Release of dc and rc failed.");
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
    if (m_window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
    m_hidden = true;
    m_visible = false;
    m_focused = false;
    m_displaySize.set({ 0, 0 });
}

// Whether SDL has the window neither maximized nor fullscreen: the requested
// state (m_fullscreen) changes before the window does, and the window's size
// events may come before its maximized event.
bool SdlWindow::isWindowedNow() const
{
    if (!m_window || isMaximized() || m_fullscreenBySize)
        return false;
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) == 0;
}

// The window manager's left and top border; none before the window is first
// shown, or without a window manager.
Point SdlWindow::frameOffset() const
{
    int top = 0;
    int left = 0;
    if (!m_window || SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) != 0)
        return { 0, 0 };
    return { std::max(left, 0), std::max(top, 0) };
}

void SdlWindow::move(const Point& pos)
{
    postSdl([this, pos] {
        if (!m_window)
            return;
        // Taken up again when fullscreen ends.
        if (m_fullscreenBySize) {
            m_unmaximizedPos.set(pos);
            return;
        }
        SDL_SetWindowPosition(m_window, pos.x, pos.y);
        // Kept at once: a fullscreen change requested next must not lose it.
        if (isWindowedNow())
            m_unmaximizedPos.set(pos);
    });
}

// SDL places the client area, less the borders it knows; before the first
// show it knows none and the window manager puts the frame where asked.
void SdlWindow::moveFrame(const Point& pos)
{
    postSdl([this, pos] {
        if (!m_window)
            return;
        if (m_fullscreenBySize) {
            m_unmaximizedPos.set(pos);
            return;
        }
        const Point offset = frameOffset();
        SDL_SetWindowPosition(m_window, pos.x + offset.x, pos.y + offset.y);
        if (isWindowedNow()) {
            m_unmaximizedPos.set(pos + offset);
            m_unmaximizedFrameOffset.set(offset);
        }
    });
}

void SdlWindow::resize(const Size& size)
{
    postSdl([this, size] {
        const Size minimumSize = getMinimumSize();
        if (size.width() < minimumSize.width() || size.height() < minimumSize.height())
            return;
        if (!m_window)
            return;
        if (m_fullscreenBySize) {
            m_unmaximizedSize.set(size);
            return;
        }
        SDL_SetWindowSize(m_window, size.width(), size.height());
        if (isWindowedNow())
            m_unmaximizedSize.set(size);
    });
}

void SdlWindow::show()
{
    postSdl([this] {
        m_hidden = false;
        if (!m_window)
            return;
        SDL_ShowWindow(m_window);
        if (m_maximized)
            SDL_MaximizeWindow(m_window);
    });
}

void SdlWindow::hide()
{
    postSdl([this] {
        m_hidden = true;
        if (m_window)
            SDL_HideWindow(m_window);
    });
}

void SdlWindow::maximize()
{
    postSdl([this] {
        // A hidden window is maximized by its next show.
        if (m_hidden || !m_window)
            m_maximized = true;
        else
            SDL_MaximizeWindow(m_window);
    });
}

Size SdlWindow::currentClientSize() const
{
    if (!m_window)
        return getSize();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return { width, height };
}

void SdlWindow::applySideEffects(const SDL_Event& event)
{
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Keeps the motion coming while a drag leaves the window; refused without a grab-capable server.
            SDL_CaptureMouse(SDL_TRUE);
            break;
        case SDL_MOUSEBUTTONUP:
            if (getMouseButtonState() == 0 || SDL_GetMouseState(nullptr, nullptr) == 0)
                SDL_CaptureMouse(SDL_FALSE);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_visible && m_glContext)
                SDL_GL_MakeCurrent(m_window, m_glContext);
            break;
        default:
            break;
    }
}

void SdlWindow::poll()
{
    const StatsScope scope(MainLoopStatsKind, "PollWindow");
    assertSdlThread("the window's poll");

    if (m_window) {
        const Uint32 windowId = SDL_GetWindowID(m_window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT && event.window.windowID != windowId)
                continue;
            // Text copied in another program arrives with an update event,
            // or is picked up when the window comes back into focus.
            if (event.type == SDL_CLIPBOARDUPDATE || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
                refreshClipboard();
            else if (event.type == SDL_DISPLAYEVENT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED))
                refreshDisplaySize();
            if (m_translator.handle(event, currentClientSize(), *this))
                applySideEffects(event);
        }
    }
    // After the waiting input: a key released while the loop was busy is
    // not repeated, nor repeated with the modifiers of a chord let go.
    fireKeysPress();

    if (isWindowedNow()) {
        m_unmaximizedSize.set(getSize());
        m_unmaximizedPos.set(getPosition());
        m_unmaximizedFrameOffset.set(frameOffset());
    }
    updateCursorAnimation();
}

void SdlWindow::swapBuffers()
{
    assertSdlThread("the buffer swap");
    if (!m_window)
        return;
    SDL_GL_SwapWindow(m_window);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    m_presentedSize = Size(width, height);
    m_swapCount.fetch_add(1, std::memory_order_relaxed);
}

bool SdlWindow::presentArea(const Rect& area)
{
    assertSdlThread("a part of the frame presented");
    if (!m_window)
        return false;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (!m_subBuffer.isAvailable() || Size(width, height) != m_presentedSize || !m_subBuffer.present(area, width, height)) {
        swapBuffers();
        return false;
    }
    m_swapCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void SdlWindow::showMouse()
{
    postSdl([] { SDL_ShowCursor(SDL_ENABLE); });
}

void SdlWindow::hideMouse()
{
    postSdl([] { SDL_ShowCursor(SDL_DISABLE); });
}

void SdlWindow::displayFatalError(std::string_view message)
{
    // A modal box nobody can see would hang the process instead of ending it.
    if (!canShowMessageBox())
        return;
    const std::string text(message);
    // Without a parent the box is centred on the display; a hidden or
    // half-visible program window would place it partly off-screen.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "FATAL ERROR", text.c_str(), nullptr) != 0)
        g_logger.warning("Unable to show the fatal error box: {}", SDL_GetError());
}

bool SdlWindow::createCursorFrames(AnimatedCursor& cursor)
{
    for (auto& frame : cursor.frames) {
        SDL_Surface* surface = surfaceOf(frame.pixels, frame.width, frame.height);
        if (surface)
            frame.cursor = SDL_CreateColorCursor(surface, cursor.hotSpot.x, cursor.hotSpot.y);
        SDL_FreeSurface(surface);
        if (!frame.cursor) {
            g_logger.error("Failed to create colored cursor");
            freeCursorFrames(cursor);
            return false;
        }
    }
    cursor.created = true;
    return true;
}

int SdlWindow::internalLoadMouseCursor(const ImagePtr& image, const Point& hotSpot)
{
    auto cursor = std::make_unique<AnimatedCursor>();
    cursor->hotSpot = hotSpot;
    auto addFrame = [&cursor, &hotSpot](const ImagePtr& frameImage, uint32_t delay) {
        if (!frameImage || frameImage->getChannels() != 4 || frameImage->getWidth() <= 0 || frameImage->getHeight() <= 0 ||
            hotSpot.x < 0 || hotSpot.y < 0 || hotSpot.x >= frameImage->getWidth() || hotSpot.y >= frameImage->getHeight())
            return false;
        cursor->frames.push_back({ frameImage->getPixels(), frameImage->getWidth(), frameImage->getHeight(), delay, nullptr });
        return true;
    };

    bool usable = image != nullptr;
    if (usable && image->getFrames().empty()) {
        usable = addFrame(image, 0);
    } else if (usable) {
        for (const auto& frame : image->getFrames())
            usable = usable && addFrame(frame.image, frame.delay);
    }
    if (!usable) {
        g_logger.error("Failed to create colored cursor");
        return -1;
    }
    // The windowing system is only touched from the main thread; cursors loaded
    // elsewhere are made when first shown.
    if (isMainThread() && m_videoStarted && !createCursorFrames(*cursor))
        return -1;

    const std::lock_guard lock(m_cursorsMutex);
    m_cursors.push_back(std::move(cursor));
    return static_cast<int>(m_cursors.size()) - 1;
}

int SdlWindow::getCursorCount()
{
    const std::lock_guard lock(m_cursorsMutex);
    return static_cast<int>(m_cursors.size());
}

SDL_Cursor* SdlWindow::getCursorFrame(int cursorId, int frame)
{
    const std::lock_guard lock(m_cursorsMutex);
    if (cursorId < 0 || cursorId >= static_cast<int>(m_cursors.size()))
        return nullptr;
    const auto& frames = m_cursors[cursorId]->frames;
    return frame >= 0 && frame < static_cast<int>(frames.size()) ? frames[frame].cursor : nullptr;
}

void SdlWindow::applyMouseCursor(int cursorId)
{
    AnimatedCursor* cursor = nullptr;
    {
        const std::lock_guard lock(m_cursorsMutex);
        if (cursorId < 0 || cursorId >= static_cast<int>(m_cursors.size()))
            return;
        cursor = m_cursors[cursorId].get();
    }
    if (!cursor->created && !createCursorFrames(*cursor))
        return;

    m_animatedCursor = cursorId;
    m_animationFrame = 0;
    m_currentCursor = cursor->frames.front().cursor;
    if (cursor->frames.size() > 1)
        m_animationStart = millis();
    SDL_SetCursor(m_currentCursor);
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlWindow::setMouseCursor(int cursorId)
{
    postSdl([this, cursorId] { applyMouseCursor(cursorId); });
}

void SdlWindow::restoreMouseCursor()
{
    postSdl([this] {
        if (!m_currentCursor)
            return;
        m_currentCursor = nullptr;
        if (m_defaultCursor)
            SDL_SetCursor(m_defaultCursor);
        SDL_ShowCursor(SDL_ENABLE);
    });
}

void SdlWindow::setSystemCursor(const std::string& name)
{
    postSdl([this, name] {
        const SDL_SystemCursor id = systemCursorByName(name);
        if (!m_systemCursors[id])
            m_systemCursors[id] = SDL_CreateSystemCursor(id);
        if (!m_systemCursors[id])
            return;
        m_currentCursor = m_systemCursors[id];
        SDL_SetCursor(m_currentCursor);
        SDL_ShowCursor(SDL_ENABLE);
    });
}

void SdlWindow::updateCursorAnimation()
{
    AnimatedCursor* cursor = nullptr;
    {
        const std::lock_guard lock(m_cursorsMutex);
        if (m_animatedCursor < 0 || m_animatedCursor >= static_cast<int>(m_cursors.size()))
            return;
        cursor = m_cursors[m_animatedCursor].get();
    }
    const auto& frames = cursor->frames;
    if (frames.size() < 2 || !cursor->created)
        return;
    const int64_t now = millis();
    if (now - m_animationStart < static_cast<int64_t>(frames[m_animationFrame].delay))
        return;
    m_animationStart = now;
    m_animationFrame = (m_animationFrame + 1) % static_cast<int>(frames.size());
    m_currentCursor = frames[m_animationFrame].cursor;
    SDL_SetCursor(m_currentCursor);
}

void SdlWindow::setTitle(std::string_view title)
{
    postSdl([this, text = std::string(title)] {
        if (m_window)
            SDL_SetWindowTitle(m_window, text.c_str());
    });
}

void SdlWindow::setMinimumSize(const Size& minimumSize)
{
    // Recorded at once, so that a resize posted next is checked against it.
    m_minimumSize.set(minimumSize);
    postSdl([this, minimumSize] {
        if (m_window)
            SDL_SetWindowMinimumSize(m_window, std::max(minimumSize.width(), 0), std::max(minimumSize.height(), 0));
    });
}

void SdlWindow::setFullscreen(bool fullscreen)
{
    if (m_fullscreen.exchange(fullscreen) == fullscreen)
        return;
    postSdl([this, fullscreen] {
        if (m_window)
            applyFullscreen(fullscreen);
    });
}

void SdlWindow::applyFullscreen(bool fullscreen)
{
    // SDL asks the window manager for fullscreen on X; with none, the window
    // would keep its size while SDL reports the display's. The window is
    // sized to the display instead, and given its windowed size and place back.
    if (fullscreen && !m_fullscreenBySize && !windowManagerRuns()) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &bounds) != 0) {
            g_logger.debug("Fullscreen change refused: {}", SDL_GetError());
            return;
        }
        m_fullscreenBySize = true;
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        return;
    }
    if (!fullscreen && m_fullscreenBySize) {
        m_fullscreenBySize = false;
        const Size size = m_unmaximizedSize.get();
        const Point pos = m_unmaximizedPos.get();
        SDL_SetWindowSize(m_window, size.width(), size.height());
        SDL_SetWindowPosition(m_window, pos.x, pos.y);
        return;
    }
    // The desktop mode keeps the display's resolution; SDL restores the
    // earlier place and size when it leaves.
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        g_logger.debug("Fullscreen change refused: {}", SDL_GetError());
}

void SdlWindow::setVerticalSync(bool enable)
{
    m_verticalSync = enable;
    postSdl([this, enable] {
        if (!m_glContext)
            return;
        // Some drivers (a virtual X server among them) refuse; the request is still recorded.
        const bool set = SDL_GL_SetSwapInterval(enable ? 1 : 0) == 0;
        if (!set)
            g_logger.debug("Vertical sync change refused: {}", SDL_GetError());
        m_swapWaits = SDL_GL_GetSwapInterval() != 0;
    });
}

void SdlWindow::applyIcon(const std::string& file)
{
    const ImagePtr image = Image::load(file);
    if (!image) {
        g_logger.traceError("unable to load icon file {}", file);
        return;
    }
    if (image->getChannels() != 4) {
        g_logger.error("The app icon must have 4 channels");
        return;
    }
    if (!m_window)
        return;
    SDL_Surface* surface = surfaceOf(image->getPixels(), image->getWidth(), image->getHeight());
    if (!surface) {
        g_logger.error("unable to make icon from {}: {}", file, SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

void SdlWindow::setIcon(const std::string& file)
{
    postSdl([this, file] { applyIcon(file); });
}

void SdlWindow::setClipboardText(std::string_view text)
{
    // The caller reads its own text back at once, before the main thread applied it.
    m_clipboard.update([&text](Clipboard& clipboard) {
        clipboard.text = text;
        ++clipboard.pendingSets;
    });
    postSdl([this, text = std::string(text)] {
        if (SDL_SetClipboardText(text.c_str()) != 0)
            g_logger.debug("Clipboard refused the text: {}", SDL_GetError());
        m_clipboard.update([](Clipboard& clipboard) { --clipboard.pendingSets; });
        refreshClipboard();
    });
}

std::string SdlWindow::getClipboardText()
{
    return m_clipboard.update([](const Clipboard& clipboard) { return clipboard.text; });
}

void SdlWindow::setTitleBarColor(const Color& color)
{
    postSdl([this, color] {
        if (!m_window) {
            g_logger.warning("Window not created yet, cannot set title bar color");
            return;
        }
        // The caption belongs to the window manager here; there is no portable request for its colour.
        g_logger.debug("Title bar color RGB({}, {}, {}) left to the window manager",
                       color.rgba() & 0xFF, (color.rgba() >> 8) & 0xFF, (color.rgba() >> 16) & 0xFF);
    });
}

Size SdlWindow::getDisplaySize()
{
    return m_displaySize.get();
}
