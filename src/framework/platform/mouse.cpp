#include "mouse.h"

#include <framework/platform/initorder.h>

#include <algorithm>
#include <exception>

#include <framework/core/resourcemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/path.h>

#include "platformwindow.h"

Mouse g_mouse BRISQUEL_INIT_ORDER(InitOrder::Mouse);

PlatformWindow& Mouse::window() const
{
    // The application binds the window before any script runs.
    if (!m_window)
        throw stdext::exception("the mouse has no window");
    return *m_window;
}

void Mouse::terminate()
{
    m_cursors.clear();
}

void Mouse::loadCursors(const std::string& file)
{
    try {
        const std::string path = ResourceManager::guessFilePath(file, "qvml");
        const auto document = QVMLDocument::parse(path);
        const auto cursors = document->at("Cursors");
        for (const auto& cursor : cursors->children()) {
            const std::string image = stdext::resolvePath(cursor->valueAt<std::string>("image"), cursor->source());
            addCursor(cursor->tag(), image, cursor->valueAt<Point>("hot-spot"));
        }
        if (const int id = getCursorId("default"); id >= 0)
            window().setMouseCursor(id);
    } catch (const std::exception& e) {
        g_logger.error("Unable to load cursors file: {}", e.what());
    }
}

void Mouse::addCursor(const std::string& name, const std::string& file, const Point& hotSpot)
{
    const int id = window().loadMouseCursor(file, hotSpot);
    if (id < 0) {
        g_logger.error("Unable to load cursor {}", name);
        return;
    }
    m_cursors[name] = id;
}

bool Mouse::pushCursor(const std::string& name)
{
    const int id = getCursorId(name);
    if (id < 0)
        return false;
    window().setMouseCursor(id);
    m_cursorStack.push_back(id);
    return true;
}

void Mouse::popCursor(const std::string& name)
{
    if (m_cursorStack.empty())
        return;

    const int id = name.empty() ? -1 : getCursorId(name);
    if (id >= 0) {
        const auto it = std::find(m_cursorStack.rbegin(), m_cursorStack.rend(), id);
        if (it != m_cursorStack.rend())
            m_cursorStack.erase(std::next(it).base());
    } else {
        m_cursorStack.pop_back();
    }

    if (!m_cursorStack.empty()) {
        window().setMouseCursor(m_cursorStack.back());
        return;
    }
    if (const int defaultId = getCursorId("default"); defaultId >= 0)
        window().setMouseCursor(defaultId);
    else
        window().restoreMouseCursor();
}

bool Mouse::isPressed(int button) const
{
    return window().isMouseButtonPressed(button);
}

int Mouse::getCursorId(const std::string& name) const
{
    const auto it = m_cursors.find(name);
    return it == m_cursors.end() ? -1 : it->second;
}
