#pragma once

#include <framework/core/eventdispatcher.h>
#include <framework/graphics/graphics.h>
#include <framework/platform/platformwindow.h>

// A window and its GL device for one benchmark's run: opened when there is
// none and closed again by whoever opened it, so that the benchmarks after it
// find the process as it was (a thing type uploads its textures only when a
// device is there).
class BenchDisplay
{
public:
    BenchDisplay()
    {
        if (g_graphics.isAlive())
            return;
        g_window.init();
        g_graphics.init();
        m_opened = true;
    }
    ~BenchDisplay()
    {
        if (!m_opened)
            return;
        // The texture names given back meanwhile are deleted while the context is there.
        g_graphicsDispatcher.poll();
        g_graphics.terminate();
        g_window.terminate();
    }
    BenchDisplay(const BenchDisplay&) = delete;
    BenchDisplay& operator=(const BenchDisplay&) = delete;

private:
    bool m_opened{ false };
};
