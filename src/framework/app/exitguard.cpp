#include "exitguard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/http/http.h>
#include <framework/platform/platform.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>
#include <framework/ui/uisounds.h>

namespace
{
    std::atomic<bool> s_armed{ false };
    std::atomic<int> s_armedProcess{ 0 };
}

void ExitGuard::arm()
{
    if (s_armed.exchange(true))
        return;
    s_armedProcess.store(g_platform.getProcessId());
    std::atexit(&ExitGuard::onExit);
}

void ExitGuard::onExit()
{
    // A forked child (the windowing library shows its message boxes in one)
    // has none of the parent's threads and owns none of its files: it ends
    // without touching them, and without flushing output the parent wrote.
    if (g_platform.getProcessId() != s_armedProcess.load())
        std::_Exit(EXIT_FAILURE);

    if (stdext::getThreadId() == g_mainThreadId) {
        g_app.stopThreads();
        g_http.terminate();
        // Ended from outside its shutdown (the display went away): the
        // settings are saved, Lua and the file system closed and the audio
        // device let go; the window and the graphics are left as they are,
        // their connection is gone.
        if (g_app.isInitialized()) {
            g_logger.error("The program is ending outside its shutdown");
            g_app.Application::terminate();
            uisounds::setPlayer(nullptr);
            g_sounds.terminate();
        }
        return;
    }
    // An engine thread cannot join itself, and the globals must not be
    // destroyed under the threads that still run: end at once.
    g_logger.error("exit() was called outside the main thread; the program ends at once");
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}
