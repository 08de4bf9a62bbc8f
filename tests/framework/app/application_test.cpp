#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/boundcontext.h"

#include <framework/app/application.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/config.h>
#include <framework/core/crypt.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/http/http.h>
#include <framework/luaengine/luainterface.h>
#include <framework/net/proxymanager.h>
#include <framework/platform/platform.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/nativefilesystem.h>
#include <framework/ui/uimanager.h>

namespace
{
    // The base life cycle without a window.
    class HeadlessApplication : public Application
    {
    public:
        void run() override {}
    };

    // Checks inside a child process: a failure names itself and ends the child.
    void require(bool condition, const char* what)
    {
        if (!condition) {
            std::fprintf(stderr, "failed: %s\n", what);
            std::_Exit(1);
        }
    }

    std::string luaString(const std::string& expression)
    {
        g_lua.evaluateExpression(expression);
        return g_lua.popString();
    }

    // The "Startup options" lines of the log history, in their order.
    std::vector<std::string> loggedStartupOptions()
    {
        std::vector<std::string> lines;
        for (const LogMessage& message : g_logger.getLogMessages()) {
            if (message.message.starts_with("Startup options:"))
                lines.push_back(message.message);
        }
        return lines;
    }

    bool defaultSignalAction(int signal)
    {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        return current.sa_handler == SIG_DFL;
    }

    bool ignoredSignal(int signal)
    {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        return current.sa_handler == SIG_IGN;
    }
}

namespace
{
    void child1()
    { std::_Exit(g_http.takeOperationId() == 1 && g_http.takeOperationId() == 2 ? 0 : 1); }

    void child2()
    {
        HeadlessApplication app;
        std::vector<std::string> args{ "/opt/brisquel", "-mobile", "x" };
        g_resources.init("/opt/brisquel");
        app.init(args, testsupport::boundContext());

        require(app.getStartupOptions() == " -mobile x", "joined options");
        require(loggedStartupOptions() == std::vector<std::string>{ "Startup options:  -mobile x" }, "options logged once");
        require(app.getStartupArgs() == args, "argument copy");
        require(g_platform.isMobile() && g_platform.getDevice().os == Platform::Android, "-mobile device");
        require(g_lua.isInitialized(), "lua after init");
        require(g_proxy.isRunning(), "proxy thread after init");
        require(luaString("type(g_app)") == "table", "g_app bound");
        require(!defaultSignalAction(SIGTERM) && !defaultSignalAction(SIGINT), "signal handlers installed");
        require(ignoredSignal(SIGPIPE), "broken pipes ignored");

        g_lua.runBuffer(R"(
            calls = {}
            function g_app.onTerminate() table.insert(calls, 'terminate') g_dispatcher_hook() end
            function g_app.onExit() table.insert(calls, 'exit') return true end
        )", "lifecycle");
        g_lua.pushCppFunction([](LuaInterface*) {
            g_dispatcher.addEvent([] { g_lua.runBuffer("table.insert(calls, 'posted')", "posted"); });
            return 0;
        });
        g_lua.setGlobal("g_dispatcher_hook");

        bool polled = false;
        g_dispatcher.addEvent([&] { polled = true; });
        app.poll();
        require(polled, "poll runs the logic dispatcher");

        // "onExit" cannot keep the application alive.
        app.exit();
        require(app.isStopping(), "exit sets stopping");

        app.deinit();
        require(luaString("table.concat(calls, ',')") == "exit,terminate,posted", "deinit raises onTerminate, then polls");
        bool ranAfterShutdown = false;
        g_dispatcher.addEvent([&] { ranAfterShutdown = true; });
        g_dispatcher.poll();
        require(!ranAfterShutdown, "dispatchers shut down by deinit");
        require(g_lua.isInitialized(), "lua still there after deinit");

        app.terminate();
        require(!g_lua.isInitialized(), "lua closed by terminate");
        require(!g_proxy.isRunning(), "proxy stopped by terminate");
        require(!g_threadPool, "worker pool joined by terminate");
        require(app.isTerminated(), "terminated flag");
        require(defaultSignalAction(SIGTERM) && defaultSignalAction(SIGINT), "default signal handlers restored");
        std::_Exit(0);
    }

    void child3()
    {
        HeadlessApplication app;
        std::vector<std::string> args{ "/opt/brisquel" };
        std::vector<std::string> commandLine;
        g_platform.init(commandLine);
        app.init(args, testsupport::boundContext());
        require(app.getStartupOptions().empty(), "no options");
        require(loggedStartupOptions().empty(), "no options line in the log");
        require(g_platform.isDesktop(), "desktop stays");
        std::_Exit(0);
    }

    void child4()
    {
        HeadlessApplication app;
        std::vector<std::string> args{ "brisquel" };
        app.init(args, testsupport::boundContext());
        g_lua.runBuffer("closes = 0 function g_app.onClose() closes = closes + 1 return true end", "close");

        std::raise(SIGTERM);
        require(Application::isExitSignalPending(), "the handler only raises a flag");
        app.poll();
        app.poll();
        require(luaString("tostring(closes)") == "1", "one close request");
        require(!app.isStopping(), "onClose refused the close");

        std::raise(SIGTERM);
        std::raise(SIGINT);
        app.poll();
        app.poll();
        require(luaString("tostring(closes)") == "1", "later signals ignored");
        require(!app.isStopping(), "still running");
        std::_Exit(0);
    }

    void child6()
    {
        HeadlessApplication app;
        std::vector<std::string> args{ "brisquel", "--encrypt", "hunter2", "x", "--encrypt=s3cret", "--encryptx=y", "--encrypt" };
        app.init(args, nullptr);

        const std::string expected = " --encrypt *** x --encrypt=*** --encryptx=y --encrypt";
        require(app.getStartupOptions() == expected, "passwords hidden in the options text");
        require(loggedStartupOptions() == std::vector<std::string>{ "Startup options: " + expected }, "passwords hidden in the log");
        require(app.getStartupArgs() == args, "arguments kept as given");
        for (const LogMessage& message : g_logger.getLogMessages())
            require(message.message.find("hunter2") == std::string::npos && message.message.find("s3cret") == std::string::npos, "no password in any log line");
        std::_Exit(0);
    }

    void child7()
    {
        struct ConfigIni : NativeFileSystem
        {
            std::string readFileContents(const std::string&) const override { return "[crypt]\nkeyNamespace=6BA7B810-9DAD-11D1-80B4-00C04FD430C8\n"; }
        };
        static const ConfigIni configIni;
        Config::setFileSystem(&configIni);
        g_crypt.setKeySource({});
        const std::string before = g_crypt.getCryptKey(false);

        HeadlessApplication app;
        std::vector<std::string> args{ "brisquel" };
        app.init(args, nullptr);
        require(g_crypt.getKeyNamespace() == "6ba7b810-9dad-11d1-80b4-00c04fd430c8", "namespace taken from config.ini");
        require(g_crypt.getCryptKey(false) != before, "the key follows the namespace");
        std::_Exit(0);
    }

    void child5()
    {
        HeadlessApplication app;
        std::vector<std::string> args{ "brisquel" };
        app.init(args, testsupport::boundContext());
        app.close();
        require(app.isStopping(), "no onClose handler: the close goes through");
        std::_Exit(0);
    }
}

TEST(GlobalDefaults, ObjectsHoldTheirStartValuesBeforeInit)
{
    EXPECT_EQ(g_app.getName(), "Brisquel - Moonharbor");
    EXPECT_EQ(g_app.getCompactName(), "brisquel");
    EXPECT_EQ(g_app.getOrganizationName(), "qvbr");
    EXPECT_EQ(g_app.getCharset(), "cp1252");
    EXPECT_EQ(g_app.getStartupOptions(), "");
    EXPECT_FALSE(g_app.isRunning());
    EXPECT_FALSE(g_app.isStopping());
    EXPECT_FALSE(g_app.isTerminated());
    EXPECT_EQ(g_app.getFps(), 0);
    EXPECT_EQ(g_app.getTargetFps(), 60);
    EXPECT_EQ(g_app.getMaxFps(), 0);
    EXPECT_EQ(g_app.getProcessingTargetFps(), 60);
    EXPECT_FALSE(g_app.isOnInputEvent());
    EXPECT_TRUE(g_app.isOptimized());
    EXPECT_TRUE(g_app.isForcedEffectOptimization());
    EXPECT_FALSE(g_app.isDrawingEffectsOnTop());
    EXPECT_TRUE(g_app.isDrawingTexts());
    EXPECT_FALSE(g_app.isLoadingAsyncTexture());
    EXPECT_EQ(g_app.getCreatureInformationScale(), 1.0f);
    EXPECT_EQ(g_app.getAnimatedTextScale(), 1.0f);
    EXPECT_EQ(g_app.getStaticTextScale(), 1.0f);
    EXPECT_EQ(g_app.getDrawEvents(), nullptr);

    EXPECT_EQ(g_app.getVersion(), "4.x");
    EXPECT_EQ(g_app.getBuildCommit(), "desenv");
    EXPECT_EQ(g_app.getBuildRevision(), "0.000");
    EXPECT_EQ(g_app.getBuildDate().size(), 11u);
    EXPECT_EQ(Application::getThreadCount(), ThreadPool::defaultWorkerCount());

    EXPECT_EQ(g_logger.getLevel(), Fw::LogDebug);
    EXPECT_FALSE(g_http.isRunning());
    EXPECT_FALSE(g_http.isTimeOutOnReadWriteEnabled());
    EXPECT_EQ(g_http.getUserAgent(), Http::DefaultUserAgent);
    EXPECT_FALSE(g_proxy.isRunning());
    EXPECT_EQ(g_proxy.getMaxActiveProxies(), 2u);
    EXPECT_EQ(g_atlas.getSpriteSize(), 32);
    EXPECT_TRUE(g_atlas.getProjection().isIdentity());
    EXPECT_EQ(g_graphics.getViewportSize().width(), -1);
    EXPECT_EQ(g_graphics.getMaxTextureSize(), -1);
    EXPECT_FALSE(g_ui.hasRoot());
    EXPECT_EQ(g_mainThreadId, 0);
}

TEST(GlobalDefaults, FirstHttpRequestTakesOperationOne)
{
    EXPECT_EXIT(child1(), testing::ExitedWithCode(0), "");
}

// Init, poll, deinit and terminate in their order, with the script hooks.
TEST(ApplicationLifeCycle, RunsItsStepsInOrder)
{
    EXPECT_EXIT(child2(), testing::ExitedWithCode(0), "");
}

TEST(ApplicationLifeCycle, PlainProgramPathLogsNoOptions)
{
    EXPECT_EXIT(child3(), testing::ExitedWithCode(0), "");
}

// SIGTERM becomes one close request; "onClose" may refuse it, and a second
// signal is ignored.
TEST(ApplicationLifeCycle, TerminationSignalGivesOnCloseOneChance)
{
    EXPECT_EXIT(child4(), testing::ExitedWithCode(0), "");
}

TEST(ApplicationLifeCycle, EncryptPasswordIsHiddenFromLogAndScripts)
{
    EXPECT_EXIT(child6(), testing::ExitedWithCode(0), "");
}

TEST(ApplicationLifeCycle, InitAppliesTheKeyNamespaceOfConfigIni)
{
    EXPECT_EXIT(child7(), testing::ExitedWithCode(0), "");
}

TEST(ApplicationLifeCycle, CloseWithoutHandlerExits)
{
    EXPECT_EXIT(child5(), testing::ExitedWithCode(0), "");
}
