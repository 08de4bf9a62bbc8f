#include "application.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <locale>

#include <fmt/format.h>

#include <framework/app/exitwatchdog.h>
#include <framework/app/modulemanager.h>
#include <framework/core/clock.h>
#include <framework/core/configmanager.h>
#include <framework/core/crypt.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/http/http.h>
#include <framework/luaengine/luainterface.h>
#include <framework/net/connection.h>
#include <framework/net/proxymanager.h>
#include <framework/platform/buildinfo.h>
#include <framework/platform/crashhandler.h>
#include <framework/platform/platform.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>

namespace
{
    // Lock-free atomics only: the signal handler reads and writes them.
    std::atomic<bool> s_exitSignalHandled{ false };
    std::atomic<bool> s_exitSignalPending{ false };
    std::atomic<const Application*> s_signalTarget{ nullptr };
    static_assert(std::atomic<bool>::is_always_lock_free);
    ExitWatchdog s_exitWatchdog;

    constexpr std::string_view EncryptOption = "--encrypt";
    constexpr std::string_view EncryptAssignment = "--encrypt=";
    constexpr std::string_view HiddenValue = "***";

    // The options text reaches the log and the scripts: the password given
    // to "--encrypt" (as the next argument or after '=') is hidden there.
    std::string maskedOptions(const std::vector<std::string>& args)
    {
        std::string options;
        bool hideNext = false;
        for (size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            options += ' ';
            if (hideNext) {
                options += HiddenValue;
                hideNext = false;
            } else if (arg == EncryptOption) {
                options += arg;
                hideNext = true;
            } else if (arg.starts_with(EncryptAssignment)) {
                options += EncryptAssignment;
                options += HiddenValue;
            } else {
                options += arg;
            }
        }
        return options;
    }

    template<typename R = void, typename... Args>
    R raiseAppHook(std::string_view field, const Args&... args)
    {
        if (!g_lua.isInitialized())
            return R();
        return g_lua.callGlobalField<R>("g_app", field, args...);
    }

    // Set while a termination signal's close request runs, so that the
    // scripts can tell it from a close the player asked for.
    bool closingBySignal = false;
}

void Application::exitSignalHandler(int signal)
{
    if (signal != SIGINT && signal != SIGTERM)
        return;
    const Application* app = s_signalTarget.load();
    if (app && (app->isStopping() || app->isTerminated()))
        return;
    if (s_exitSignalHandled.exchange(true)) {
        // Ignored once the scripts answered the first request; before that,
        // the watchdog ends a process that no longer answers.
        s_exitWatchdog.repeatedRequest();
        return;
    }
    s_exitSignalPending.store(true);
    s_exitWatchdog.firstRequest();
}

bool Application::isExitSignalPending() { return s_exitSignalPending.load(); }

void Application::processExitSignal()
{
    if (!s_exitSignalPending.exchange(false))
        return;
    g_dispatcher.addEvent([this] {
        closingBySignal = true;
        close();
        closingBySignal = false;
        s_exitWatchdog.requestAnswered();
    });
}

void Application::endUnanswered()
{
    // The logic loop (or init.lua, on the main thread) is stuck in a script
    // or a runaway computation: nothing can be joined or destroyed under it.
    // This thread logs itself, the threads that can stop are stopped, the
    // settings are saved, and the process ends without its destructors.
    g_dispatcherThreadId.store(-1);
    g_logger.error("The close request was not answered in time; the program ends without waiting for its scripts");
    setStopping(true);
    g_proxy.terminate();
    g_http.terminate();
    g_configs.saveSettings();
    std::fflush(nullptr);
    std::_Exit(UnansweredCloseStatus);
}

void Application::init(std::vector<std::string>& args, ApplicationContext* context)
{
    m_context.reset(context);
    m_initialized.store(true, std::memory_order_release);

    s_signalTarget.store(this);
    s_exitWatchdog.start([this] { endUnanswered(); });
    std::signal(SIGTERM, &Application::exitSignalHandler);
    std::signal(SIGINT, &Application::exitSignalHandler);
    // A peer that closes its end fails that one request or session; it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);

    installCrashHandler();

    std::locale::global(std::locale::classic());

    g_dispatcher.init();
    g_drawDispatcher.init();
    g_graphicsDispatcher.init();

    const std::string options = maskedOptions(args);
    if (!options.empty())
        g_logger.info("Startup options: {}", options);
    m_startupOptions = options;
    m_startupArgs = args;

    if (options.find("-mobile") != std::string::npos)
        g_platform.setDevice({ Platform::Mobile, Platform::Android });

    g_configs.init();
    // Read once here, before any script can store or restore an encrypted text.
    g_crypt.setKeyNamespace(g_configs.getKeyNamespace());
    g_lua.init();
    if (m_context)
        m_context->registerLuaFunctions();
    g_proxy.init();
}

void Application::deinit()
{
    raiseAppHook("onTerminate");

    poll();
    Application::poll();

    g_drawDispatcher.shutdown();
    g_dispatcher.shutdown();
    g_graphicsDispatcher.shutdown();

    g_modules.unloadModules();
    g_modules.clear();
    g_lua.collectGarbage();
}

void Application::terminate()
{
    Connection::terminate();
    // Work still queued (a screenshot being saved) finishes while the file
    // system and Lua are there for it.
    stopThreads();
    g_configs.terminate();
    g_resources.terminate();
    g_lua.terminate();
    m_initialized.store(false, std::memory_order_release);
    setTerminated(true);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void Application::stopThreads()
{
    s_exitWatchdog.stop();
    g_proxy.terminate();
    terminateThreadPool();
}

void Application::poll()
{
    s_exitWatchdog.loopRunning();
    processExitSignal();
    g_clock.update();
    const bool received = Connection::poll();
    g_dispatcher.poll();
    m_networkPolled = Connection::poll() || received;
    g_clock.update();
}

void Application::exit()
{
    raiseAppHook<bool>("onExit");
    setStopping(true);
}

void Application::close()
{
    // The hook hears whether a termination signal asks (true) or the player (false).
    if (raiseAppHook<bool>("onClose", closingBySignal))
        return;
    exit();
}

void Application::restart()
{
    raiseAppHook<bool>("onRestart");
    const std::string executable = g_resources.getExecutablePath().string();
    // argv[0] is the program itself: only the options are passed on, so the
    // new process does not see the old path as an option.
    const std::vector<std::string> options(m_startupArgs.empty() ? m_startupArgs.end() : m_startupArgs.begin() + 1, m_startupArgs.end());
    if (!g_platform.spawnProcess(executable, options))
        g_logger.error("Unable to restart '{}'", executable);
    exit();
}

std::string Application::getBuildRevision() const { return fmt::format("{:.3f}", 0.0); }
std::string Application::getBuildCompiler() const { return BuildInfo::getCompiler(); }
std::string Application::getBuildDate() const { return BuildInfo::getDate(); }
std::string Application::getBuildType() const { return BuildInfo::getType(); }
std::string Application::getBuildArch() const { return BuildInfo::getArch(); }
std::string Application::getOs() const { return "linux"; }

unsigned Application::getThreadCount() { return ThreadPool::defaultWorkerCount(); }
