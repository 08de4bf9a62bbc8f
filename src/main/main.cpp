#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <client/game/session/client.h>
#include <client/game/session/game.h>
#include <client/luafunctions/clientbindings.h>
#include <client/protocol/protocolgame.h>
#include <client/map/map.h>
#include <client/sound/gamesoundmanager.h>
#include <client/map/minimap.h>
#include <client/base/gameconfig.h>
#include <client/things/datdump.h>
#include <client/things/thingtypemanager.h>
#include <framework/app/applicationservices.h>
#include <framework/app/exitguard.h>
#include <framework/app/graphicalapplication.h>
#include <framework/app/graphicalapplicationcontext.h>
#include <framework/core/clock.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/selfupdate.h>
#include <framework/http/http.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/net/netgameinfo.h>
#include <framework/platform/platform.h>
#include <framework/stdext/logger.h>

#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace
{
    constexpr std::string_view UserDirPrefix = "--user-dir=";

    bool isHelpRequested(const std::vector<std::string>& args)
    {
        for (const std::string& arg : args) {
            if (arg == "--help" || arg == "-h" || arg == "/?")
                return true;
        }
        return false;
    }

    bool isVersionRequested(const std::vector<std::string>& args)
    {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--version")
                return true;
        }
        return false;
    }

    void printVersion()
    {
        const std::string line = fmt::format("{} {} (revision {}, commit {})\n", g_app.getName(), g_app.getVersion(), g_app.getBuildRevision(),
                                             g_app.getBuildCommit());
        std::fputs(line.c_str(), stdout);
    }

    std::string parseUserDirArgument(const std::vector<std::string>& args)
    {
        for (const std::string& arg : args) {
            if (arg.starts_with(UserDirPrefix))
                return arg.substr(UserDirPrefix.size());
        }
        return {};
    }

    // Only what this build acts on: each line does what it says.
    void printUsage(const std::string& program)
    {
        std::fputs("Usage: ", stdout);
        std::fputs(program.c_str(), stdout);
        std::fputs(" [options]\n"
                   "\n"
                   "General options:\n"
                   "  --help, -h, /?              Show this help message and exit\n"
                   "  --version                   Show the program's version and exit\n"
                   "  --user-dir=<path>           Use <path> for configs/profiles instead of the default user dir\n"
                   "\n"
                   "DAT debugging (no window; the log goes to standard error):\n"
                   "  --dump-dat-to-json=<version> Dump data/things/<version>/Zerth.dat of the work dir as JSON\n"
                   "    --dump-dat-output=<path>    Write JSON to file instead of stdout\n"
                   "    --dump-dat-compact          Emit compact (single-line) JSON\n",
                   stdout);
    }

    bool isDatDumpRequested(const std::vector<std::string>& args)
    {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i].starts_with("--dump-dat-to-json"))
                return true;
        }
        return false;
    }

    // The dump may write its JSON to standard output: the log goes to the error stream.
    void logToStandardError()
    {
        Logger::setConsoleLoggerFactory([] {
            auto logger = std::make_shared<spdlog::logger>("brisquel", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
            logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
            logger->set_level(spdlog::level::trace);
            return logger;
        });
    }

    // Dumps the thing-data file the options name, without a window: the exit status.
    int runDatDumpMode(std::vector<std::string>& args)
    {
        try {
            const std::optional<DatDumpOptions> options = parseDatDumpOptions(args);
            if (options && runDatDump(*options))
                return 0;
        } catch (const std::exception& e) {
            g_logger.error("Thing-data dump failed: {}", e.what());
        }
        // A failed run leaves the engine started.
        g_things.terminate();
        if (g_lua.isInitialized())
            g_lua.terminate();
        return 1;
    }

    std::string startTime()
    {
        char buffer[64];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (!localtime_r(&now, &local) || std::strftime(buffer, sizeof(buffer), "%b %d %Y %H:%M:%S", &local) == 0)
            return "unknown";
        return buffer;
    }
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    ExitGuard::arm();
    const bool datDump = isDatDumpRequested(args);
    if (datDump)
        logToStandardError();

    g_logger.info("Application started at {}", startTime());
    connectApplicationServices();

    g_platform.init(args);
    g_resources.init(args.empty() ? "" : args[0].c_str());

    const std::string userDir = parseUserDirArgument(args);
    if (!userDir.empty())
        g_resources.setUserDirOption(userDir);

    // Help and the version are the program's own: they need no work
    // directory, start no stored update and write nothing (no user or crash
    // report directory is made for them).
    if (isHelpRequested(args)) {
        printUsage(args.empty() ? std::string() : args[0]);
        return 0;
    }
    if (isVersionRequested(args)) {
        printVersion();
        return 0;
    }

    const auto launch = [](const std::string& program, const std::vector<std::string>& arguments) { return g_platform.spawnProcess(program, arguments); };
    if (SelfUpdate::check(g_resources.getExecutablePath(), args, launch))
        return 0;

    if (!g_resources.discoverWorkDir("init.lua"))
        g_logger.fatal("Unable to find work directory, the application cannot be initialized.");

    prepareCrashReports(userDir);
    if (datDump)
        return runDatDumpMode(args);

    // g_client outlives the application: the last release must not destroy it.
    const std::shared_ptr<ApplicationDrawEvents> drawEvents(&g_client, [](ApplicationDrawEvents*) {});
    auto* context = new GraphicalApplicationContext(g_gameConfig.getSpriteSize(), drawEvents);
    context->setLuaRegistration([] {
        luafunctions::registerFramework();
        luafunctions::registerClient();
        // The listing serves the tests' comparison with the interface
        // catalogue: the program lets its half a megabyte go.
        luafunctions::clearBindingListing();
    });

    // The game's sounds hear of the session, the map and the sound manager's resets.
    g_gameSoundManager.connect();
    g_app.setOnlineCheck([] { return g_game.isOnline(); });
    NetGameInfo::connect([] { return g_game.getClientVersion(); }, [] { return g_game.getWorldName(); });
    g_app.init(args, context);
    g_client.setMapLifecycle({
        .startMap = [] { g_map.init(); },
        .startMinimap =
            [] {
                g_minimap.init();
                g_map.setMinimap(&g_minimap);
            },
        .stopMap =
            [] {
                g_map.setMinimap(nullptr);
                g_map.terminate();
            },
        .stopMinimap = [] { g_minimap.terminate(); },
    });
    // Before init.lua runs: its modules may log in at once.
    g_game.setProtocolGameFactory([] { return std::make_shared<ProtocolGame>(); });
    g_client.init();
    g_http.init();

    // The frame clock has not moved since start-up began: timers that init.lua
    // schedules must count from now.
    g_clock.update();
    if (!g_lua.safeRunScript("init.lua"))
        g_logger.fatal("Unable to run script init.lua!");

    g_app.run();
    g_app.deinit();
    g_client.terminate();
    // Before the worker pool is joined: pending logins and requests end at once.
    g_http.terminate();
    g_app.terminate();
    g_gameSoundManager.disconnect();
    return g_app.getExitCode();
}
