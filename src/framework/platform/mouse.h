#pragma once

#include <deque>
#include <string>
#include <unordered_map>

#include <framework/core/point.h>

class PlatformWindow;

// Named custom cursors and the stack of cursors that the UI and the scripts
// push while hovering things. Runs on the logic thread.
class Mouse
{
public:
    void terminate();

    void loadCursors(const std::string& file);
    void addCursor(const std::string& name, const std::string& file, const Point& hotSpot);
    bool pushCursor(const std::string& name);
    void popCursor(const std::string& name);
    bool isCursorChanged() const { return !m_cursorStack.empty(); }
    bool isPressed(int button) const;
    int getCursorId(const std::string& name) const;

    void setUseNativeCursor(bool use) { m_useNativeCursor = use; }
    bool isUsingNativeCursor() const { return m_useNativeCursor; }

    const std::deque<int>& getCursorStack() const { return m_cursorStack; }

    // The window that makes and shows the cursors; null means g_window.
    void setWindow(PlatformWindow* window) { m_window = window; }

private:
    PlatformWindow& window() const;

    PlatformWindow* m_window{ nullptr };
    std::unordered_map<std::string, int> m_cursors;
    std::deque<int> m_cursorStack;
    bool m_useNativeCursor{ false };
};

extern Mouse g_mouse;
