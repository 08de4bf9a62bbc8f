#include <framework/core/eventdispatcher.h>
#include <framework/core/luavalueforms.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>

// g_window: the window's calls that change it post their work to the main
// thread and return at once; the getters read the window's published state.
[[gnu::cold]] void luafunctions::registerWindow()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    PlatformWindow* const window = &g_window;
    declareSingleton("g_window");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_window", name, std::move(function)); };
    bind("move", make_singleton_binding(&PlatformWindow::move, window));
    bind("resize", make_singleton_binding(&PlatformWindow::resize, window));
    bind("show", make_singleton_binding(&PlatformWindow::show, window));
    bind("hide", make_singleton_binding(&PlatformWindow::hide, window));
    // The window's event pump belongs to the main thread: from a script it is
    // queued there rather than run on the logic thread.
    bind("poll", make_callable_binding([] { g_graphicsDispatcher.addEvent([] { g_window.poll(); }); }));
    bind("maximize", make_singleton_binding(&PlatformWindow::maximize, window));
    bind("restoreMouseCursor", make_singleton_binding(&PlatformWindow::restoreMouseCursor, window));
    bind("setSystemCursor", make_singleton_binding(&PlatformWindow::setSystemCursor, window));
    bind("showMouse", make_singleton_binding(&PlatformWindow::showMouse, window));
    bind("hideMouse", make_singleton_binding(&PlatformWindow::hideMouse, window));
    bind("setTitle", make_singleton_binding(&PlatformWindow::setTitle, window));
    bind("setMouseCursor", make_singleton_binding(&PlatformWindow::setMouseCursor, window));
    bind("setMinimumSize", make_singleton_binding(&PlatformWindow::setMinimumSize, window));
    bind("setFullscreen", make_singleton_binding(&PlatformWindow::setFullscreen, window));
    bind("setVerticalSync", make_singleton_binding(&PlatformWindow::setVerticalSync, window));
    bind("setIcon", make_singleton_binding(&PlatformWindow::setIcon, window));
    bind("setClipboardText", make_singleton_binding(&PlatformWindow::setClipboardText, window));
    bind("getDisplaySize", make_singleton_binding(&PlatformWindow::getDisplaySize, window));
    bind("getClipboardText", make_singleton_binding(&PlatformWindow::getClipboardText, window));
    bind("getPlatformType", make_singleton_binding(&PlatformWindow::getPlatformType, window));
    bind("getDisplayWidth", make_singleton_binding(&PlatformWindow::getDisplayWidth, window));
    bind("getDisplayHeight", make_singleton_binding(&PlatformWindow::getDisplayHeight, window));
    bind("getUnmaximizedSize", make_singleton_binding(&PlatformWindow::getUnmaximizedSize, window));
    bind("getSize", make_singleton_binding(&PlatformWindow::getSize, window));
    bind("getWidth", make_singleton_binding(&PlatformWindow::getWidth, window));
    bind("getHeight", make_singleton_binding(&PlatformWindow::getHeight, window));
    bind("getUnmaximizedPos", make_singleton_binding(&PlatformWindow::getUnmaximizedPos, window));
    bind("getUnmaximizedFramePos", make_singleton_binding(&PlatformWindow::getUnmaximizedFramePos, window));
    bind("moveFrame", make_singleton_binding(&PlatformWindow::moveFrame, window));
    bind("getPosition", make_singleton_binding(&PlatformWindow::getPosition, window));
    bind("getX", make_singleton_binding(&PlatformWindow::getX, window));
    bind("getY", make_singleton_binding(&PlatformWindow::getY, window));
    bind("getMousePosition", make_singleton_binding(&PlatformWindow::getMousePosition, window));
    bind("getKeyboardModifiers", make_singleton_binding(&PlatformWindow::getKeyboardModifiers, window));
    bind("isKeyPressed", make_singleton_binding(&PlatformWindow::isKeyPressed, window));
    bind("isMouseButtonPressed", make_singleton_binding(&PlatformWindow::isMouseButtonPressed, window));
    bind("isVisible", make_singleton_binding(&PlatformWindow::isVisible, window));
    bind("isFullscreen", make_singleton_binding(&PlatformWindow::isFullscreen, window));
    bind("isMaximized", make_singleton_binding(&PlatformWindow::isMaximized, window));
    bind("hasFocus", make_singleton_binding(&PlatformWindow::hasFocus, window));
    // Frames presented since the window opened: a measurement's own window of time.
    bind("getSwapCount", make_singleton_binding(&PlatformWindow::getSwapCount, window));
    bind("getDisplayDensity", make_singleton_binding(&PlatformWindow::getDisplayDensity, window));
    bind("setKeyDelay", make_singleton_binding(&PlatformWindow::setKeyDelay, window));
}

// g_mouse: the named cursors and their stack.
[[gnu::cold]] void luafunctions::registerMouse()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_mouse");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_mouse", name, std::move(function)); };
    bind("loadCursors", make_singleton_binding(&Mouse::loadCursors, &g_mouse));
    bind("addCursor", make_singleton_binding(&Mouse::addCursor, &g_mouse));
    bind("pushCursor", make_singleton_binding(&Mouse::pushCursor, &g_mouse));
    bind("popCursor", make_singleton_binding(&Mouse::popCursor, &g_mouse));
    bind("isCursorChanged", make_singleton_binding(&Mouse::isCursorChanged, &g_mouse));
    bind("setUseNativeCursor", make_singleton_binding(&Mouse::setUseNativeCursor, &g_mouse));
    bind("isUsingNativeCursor", make_singleton_binding(&Mouse::isUsingNativeCursor, &g_mouse));
    bind("isPressed", make_singleton_binding(&Mouse::isPressed, &g_mouse));
    bind("getCursorId", make_singleton_binding(&Mouse::getCursorId, &g_mouse));
}
