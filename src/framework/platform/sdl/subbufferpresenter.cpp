#include "subbufferpresenter.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <string_view>

namespace
{
    constexpr std::string_view CopyExtension = "GLX_MESA_copy_sub_buffer";

    using CopySubBuffer = void (*)(Display* display, unsigned long drawable, int x, int y, int width, int height);
    using ErrorHandler = int (*)(Display* display, XErrorEvent* event);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);
    using Sync = int (*)(Display* display, int discard);

    bool listsExtension(const char* list, std::string_view name)
    {
        if (!list)
            return false;
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t end = rest.find(' ');
            if (rest.substr(0, end) == name)
                return true;
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        return false;
    }

    // An X error in a copy would otherwise end the process (Xlib's default).
    std::atomic<bool> s_copyRefused{ false };
    int onCopyError(Display* /*display*/, XErrorEvent* /*event*/)
    {
        s_copyRefused.store(true, std::memory_order_relaxed);
        return 0;
    }
}

void SubBufferPresenter::init(SDL_Window* window)
{
    terminate();
    if (!window)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    // Only a context made through GLX presents through it (SDL may make an EGL one on X too).
    using GetCurrentContext = void* (*)();
    using QueryExtensions = const char* (*)(Display* display, int screen);
    const auto currentContext = reinterpret_cast<GetCurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    const auto queryExtensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!currentContext || !queryExtensions || !currentContext())
        return;
    Display* display = info.info.x11.display;
    if (!listsExtension(queryExtensions(display, DefaultScreen(display)), CopyExtension))
        return;
    const auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    // SDL loads Xlib itself: the error guard comes from the library loaded.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!copy || !xlib)
        return;
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    const auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
    dlclose(xlib);
    if (!setErrorHandler || !sync)
        return;
    m_display = display;
    m_drawable = info.info.x11.window;
    m_setErrorHandler = reinterpret_cast<Function>(setErrorHandler);
    m_sync = reinterpret_cast<Function>(sync);
    m_copySubBuffer = reinterpret_cast<Function>(copy);
}

void SubBufferPresenter::terminate()
{
    m_copySubBuffer = nullptr;
    m_setErrorHandler = nullptr;
    m_sync = nullptr;
    m_display = nullptr;
    m_drawable = 0;
}

bool SubBufferPresenter::present(const Rect& area, int width, int height) const
{
    if (!m_copySubBuffer)
        return false;
    const Rect part = area.intersection(Rect(0, 0, width, height));
    if (!part.isValid())
        return true;
    // The driver's copy of the picture may still have the window's size
    // before a change the X server has seen and this program not yet: the
    // server refuses such a copy, and the caller swaps instead.
    auto* display = static_cast<Display*>(m_display);
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler>(m_setErrorHandler);
    s_copyRefused.store(false, std::memory_order_relaxed);
    const ErrorHandler previous = setErrorHandler(&onCopyError);
    // The GL's lines count from the bottom.
    reinterpret_cast<CopySubBuffer>(m_copySubBuffer)(display, m_drawable, part.left(), height - part.bottom() - 1, part.width(), part.height());
    reinterpret_cast<Sync>(m_sync)(display, 0);
    setErrorHandler(previous);
    return !s_copyRefused.load(std::memory_order_relaxed);
}
