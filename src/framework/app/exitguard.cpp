#include "exitguard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>

namespace
{
    std::atomic<bool> s_armed{ false };
}

void ExitGuard::arm()
{
    if (!s_armed.exchange(true))
        std::atexit(&ExitGuard::onExit);
}

void ExitGuard::onExit()
{
    if (stdext::getThreadId() == g_mainThreadId) {
        g_app.stopThreads();
        // Ended from outside its shutdown (the display went away): the
        // settings are saved and Lua and the file system closed; the window
        // and the graphics are left as they are, their connection is gone.
        if (g_app.isInitialized()) {
            g_logger.error("The program is ending outside its shutdown");
            g_app.Application::terminate();
        }
        return;
    }
    // An engine thread cannot join itself, and the globals must not be
    // destroyed under the threads that still run: end at once.
    g_logger.error("exit() was called outside the main thread; the program ends at once");
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
