#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "fakewindow.h"

// The main thread's message handling writes the window's state while the
// logic thread reads it and sets what scripts may set. Run under
// ThreadSanitizer by `make tsan`; everywhere, readers must never see half of
// an update.
TEST(PlatformWindowConcurrency, LogicThreadReadsWhatTheMainThreadWrites)
{
    FakeWindow window;
    window.setOnInputEvent(nullptr);
    std::atomic<bool> done{ false };
    std::atomic<int> tornSizes{ 0 };
    std::atomic<int> tornPositions{ 0 };
    // The first size is in place before the reader starts: the default one
    // does not follow the rule the reader checks.
    window.processSizeChange(PlatformWindow::SizeChange::Restored, { 800, 400 });

    std::thread logic([&] {
        while (!done.load()) {
            // Every size written has a height of width / 2, every mouse position y == x.
            const Size size = window.getSize();
            if (size.height() * 2 != size.width())
                ++tornSizes;
            const Point mouse = window.getMousePosition();
            if (mouse.x != mouse.y)
                ++tornPositions;
            (void)window.isVisible();
            (void)window.hasFocus();
            (void)window.isMaximized();
            (void)window.getKeyboardModifiers();
            (void)window.getUnmaximizedSize();
            window.setDisplayDensity(1.0f);
            window.setKeyDelay(Fw::KeyA, 40);
        }
    });

    for (int i = 0; i < 2000; ++i) {
        const int width = 100 + 2 * (i % 500);
        window.processSizeChange(i % 7 == 0 ? PlatformWindow::SizeChange::Maximized : PlatformWindow::SizeChange::Restored,
                                 { width, width / 2 });
        window.processMouseMove(i % 50, i % 50);
        window.processFocus(i % 2 == 0);
        window.setKeyboardModifiers(i % 4);
        window.now += 5;
        window.poll();
    }
    done = true;
    logic.join();

    EXPECT_EQ(tornSizes.load(), 0);
    EXPECT_EQ(tornPositions.load(), 0);
    EXPECT_EQ(window.getKeyDelay(Fw::KeyA), 40);
}
