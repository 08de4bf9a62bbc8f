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
        return;
    }
    // An engine thread cannot join itself, and the globals must not be
    // destroyed under the threads that still run: end at once.
    g_logger.error("exit() was called outside the main thread; the program ends at once");
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
