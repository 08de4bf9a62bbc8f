#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"
#include "support/textfile.h"

// Every way out of the program stops its threads before the engine's objects
// go, so it ends with its own status and without a crash report or a
// sanitizer report (these tests run the program built with ASan and UBSan).
namespace
{
    namespace fs = std::filesystem;
    using testsupport::ProcessResult;

    using testsupport::Program;

    // Shows the window and logs each frame-rate report, so a test knows the
    // loops are running.
    const std::string RunningScript = R"(
        g_window.show()
        function g_app.onFps() g_logger.info("frame") end
    )";

    class ExitPaths : public testing::Test
    {
    protected:
        std::vector<std::string> args(std::vector<std::string> extra = {}) const
        {
            extra.push_back("--user-dir=" + userDir().string());
            return extra;
        }
        // The GL driver preload comes from the test's wrapper (with-gl-driver.sh).
        std::vector<std::string> env() const { return { "HOME=" + work.str() }; }
        fs::path userDir() const { return work.path() / "user"; }

        void expectCleanEnd(const ProcessResult& result, const std::string& what) const
        {
            for (const char* marker : { "AddressSanitizer", "LeakSanitizer", "runtime error", "ThreadSanitizer", "Crash report" })
                EXPECT_EQ(result.output.find(marker), std::string::npos) << what << ": " << marker << "\n" << result.output;
            EXPECT_FALSE(fs::exists(userDir() / "crashreport.log")) << what;
            EXPECT_FALSE(fs::exists(work.path() / "crashreport.log")) << what;
        }

        testsupport::TempWorkDir work;
    };
}

TEST_F(ExitPaths, EachWayOutEndsWithItsStatus)
{
    struct Case
    {
        const char* what;
        const char* script;
        std::vector<std::string> options;
        int status;
    };
    const Case cases[] = {
        { "help text, return from main", "error('not run')", { "--help" }, 0 },
        { "g_app.exit in a frame", "g_window.show() function g_app.onFps() g_app.exit() end", {}, 0 },
        { "os.exit with a status in a frame", "g_window.show() function g_app.onFps() os.exit(3) end", {}, 3 },
        { "os.exit during start-up", "os.exit(4) g_logger.info('after os.exit')", {}, 4 },
        { "os.exit(false)", "os.exit(false)", {}, 1 },
        { "os.exit(true)", "os.exit(true)", {}, 0 },
        { "fatal error", "g_logger.fatal('stop here')", {}, 255 },
        { "fatal error in a frame", "g_window.show() function g_app.onFps() g_logger.fatal('stop here') end", {}, 255 },
    };
    for (const Case& c : cases) {
        work.write("init.lua", c.script);
        const ProcessResult result = testsupport::runProcess(Program, args(c.options), work.str(), env());
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.output;
        expectCleanEnd(result, c.what);
    }
}

// os.exit asks for the orderly exit: the script goes on until it returns.
TEST_F(ExitPaths, OsExitRunsTheExitHooks)
{
    work.write("init.lua", R"(
        function g_app.onExit() g_logger.info("onExit ran") end
        function g_app.onTerminate() g_logger.info("onTerminate ran") end
        os.exit(7)
        g_logger.info("after os.exit")
    )");
    const ProcessResult result = testsupport::runProcess(Program, args(), work.str(), env());
    EXPECT_EQ(result.status, 7) << result.output;
    for (const char* line : { "onExit ran", "after os.exit", "onTerminate ran" })
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
    expectCleanEnd(result, "os.exit");
}

// A screenshot asked for just before the exit is saved, into the write
// directory only, whatever its name.
TEST_F(ExitPaths, LateScreenshotLandsInTheWriteDirectory)
{
    fs::create_directories(work.path() / "data");
    std::ofstream(work.path() / "data" / "init.lua") << R"(
        g_resources.setupUserWriteDir("shots")
        g_window.show()
        function g_app.onFps()
            g_app.doScreenshot("late.png")
            g_app.doScreenshot("../escaped.png")
            g_app.exit()
        end
    )";
    const ProcessResult result = testsupport::runProcess(Program, args(), (work.path() / "data").string(), env());
    EXPECT_EQ(result.status, 0) << result.output;
    expectCleanEnd(result, "late screenshot");

    std::vector<fs::path> written;
    for (const auto& entry : fs::recursive_directory_iterator(work.path()))
        if (entry.path().extension() == ".png")
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u) << result.output;
    EXPECT_EQ(written.front().filename(), "late.png");
    EXPECT_EQ(written.front().string().rfind(userDir().string(), 0), 0u) << written.front();
}

TEST_F(ExitPaths, TerminationSignalsCloseTheRunningProgram)
{
    work.write("init.lua", RunningScript);
    for (const int signal : { SIGTERM, SIGINT }) {
        const auto started = testsupport::startProcess(Program, args(), work.str(), env());
        std::string output;
        ASSERT_TRUE(testsupport::readUntil(started, output, "frame")) << output;
        kill(started.pid, signal);
        const ProcessResult result = testsupport::finishProcess(started, 60, output);
        EXPECT_EQ(result.status, 0) << signal << "\n" << result.output;
        expectCleanEnd(result, "signal " + std::to_string(signal));
    }
}

// A termination signal's close request tells the scripts that a signal asks;
// they may hold it to end what they have going and quit within the grace period.
TEST_F(ExitPaths, ASignalsCloseRequestSaysSoAndMayBeHeldUntilTheScriptsQuit)
{
    work.write("init.lua", std::string(RunningScript) + R"(
        function g_app.onClose(bySignal)
            g_logger.info("close by signal: " .. tostring(bySignal))
            g_dispatcher.scheduleEvent(function() g_logger.info("quitting") g_app.exit() end, 300)
            return true
        end
    )");
    const auto started = testsupport::startProcess(Program, args(), work.str(), env());
    std::string output;
    ASSERT_TRUE(testsupport::readUntil(started, output, "frame")) << output;
    kill(started.pid, SIGTERM);
    const ProcessResult result = testsupport::finishProcess(started, 60, output);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("close by signal: true"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("quitting"), std::string::npos) << result.output;
    expectCleanEnd(result, "held close");
}

// A script that never returns keeps the close request waiting: a second
// signal, or the grace period after the first, ends the process with the
// settings saved.
TEST_F(ExitPaths, StuckScriptsAreEndedByASecondSignalOrTheGracePeriod)
{
    struct Case
    {
        const char* what;
        const char* script;
        bool second;
    };
    const Case cases[] = {
        { "endless init.lua, second SIGINT", "g_logger.info('stuck') while true do end", true },
        { "endless onClose, second SIGTERM", "function g_app.onClose() g_logger.info('stuck') while true do end end g_window.show() function g_app.onFps() g_logger.info('frame') end", true },
        { "endless onFps, grace period", "g_window.show() function g_app.onFps() g_logger.info('stuck') while true do end end", false },
    };
    work.write("settings.qvml", "saved: no\n");
    for (const Case& c : cases) {
        fs::remove_all(userDir());
        work.write("init.lua", std::string("g_resources.setupUserWriteDir('stuck') g_configs.loadSettings('/settings.qvml'):setValue('saved', 'yes') ") + c.script);
        const auto started = testsupport::startProcess(Program, args(), work.str(), env());
        std::string output;
        if (std::string(c.script).find("onClose") != std::string::npos) {
            ASSERT_TRUE(testsupport::readUntil(started, output, "frame")) << c.what << "\n" << output;
            kill(started.pid, SIGTERM);
        }
        ASSERT_TRUE(testsupport::readUntil(started, output, "stuck")) << c.what << "\n" << output;
        kill(started.pid, SIGTERM);
        if (c.second)
            kill(started.pid, SIGINT);
        const ProcessResult result = testsupport::finishProcess(started, 60, output);
        EXPECT_EQ(result.status, 1) << c.what << "\n" << result.output;
        EXPECT_NE(result.output.find("The close request was not answered in time"), std::string::npos) << c.what << "\n" << result.output;
        expectCleanEnd(result, c.what);

        const std::string settings = testsupport::readFile(userDir() / "settings.qvml");
        EXPECT_NE(settings.find("yes"), std::string::npos) << c.what << "\n" << settings;
    }
}

// SIGTERM at any moment of start-up, running or shutdown. Before the
// handlers are installed the signal's default action ends the program,
// which runs no destructor either.
TEST_F(ExitPaths, TerminationAtRandomMoments)
{
    work.write("init.lua", RunningScript);
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMs(0, 2500);
    constexpr int Rounds = 10;
    constexpr int AtOnce = 5;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<testsupport::StartedProcess> running;
        std::vector<int> delays;
        for (int i = 0; i < AtOnce; ++i) {
            running.push_back(testsupport::startProcess(Program, args(), work.str(), env()));
            delays.push_back(delayMs(random));
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < AtOnce; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(delays[i]));
            kill(running[i].pid, SIGTERM);
        }
        for (int i = 0; i < AtOnce; ++i) {
            const ProcessResult result = testsupport::finishProcess(running[i], 60);
            const std::string what = "SIGTERM after " + std::to_string(delays[i]) + " ms";
            EXPECT_TRUE(result.status == 0 || (result.status == -1 && result.signal == SIGTERM))
                << what << ": status " << result.status << ", signal " << result.signal << "\n" << result.output;
            expectCleanEnd(result, what);
        }
    }
}

namespace
{
    // An X server of the test's own, which the test can take away.
    struct PrivateDisplay
    {
        testsupport::StartedProcess server;
        std::string name;
    };

    PrivateDisplay startPrivateDisplay(const std::string& directory)
    {
        PrivateDisplay display;
        // Only the display number reaches the pipe; the server's complaints do not.
        display.server = testsupport::startProcess("/bin/sh", { "-c", "exec /usr/bin/Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp 2>/dev/null" }, directory);
        std::string output;
        if (testsupport::readUntil(display.server, output, "\n", 30))
            display.name = ":" + output.substr(0, output.find('\n'));
        return display;
    }

    void takeAway(const PrivateDisplay& display)
    {
        kill(display.server.pid, SIGKILL);
        testsupport::finishProcess(display.server, 30);
    }
}

// The windowing library ends the process with exit() when its display goes
// away; the threads are stopped, the log keeps the exit's lines and the
// settings are saved before the globals go. The game data's globals go after
// the draw pools': the drawn items' textures, deleted then, must not reach the
// atlases gone with the pools (an optimised build finds their stale pointers).
TEST_F(ExitPaths, LostDisplayEndsWithoutACrash)
{
    struct Case
    {
        const char* what;
        const char* setup; // run before the window shows
    };
    const Case cases[] = {
        { "no game data", "" },
        { "items drawn", R"(
            g_gameConfig.setLastSupportedVersion(1100)
            g_game.setClientVersion(1100)
            -- The features of the layout thingdata.py writes.
            for _, feature in ipairs({ GameFeature.GameSpritesU32, GameFeature.GameEnhancedAnimations, GameFeature.GameIdleAnimations }) do
                g_game.enableFeature(feature)
            end
            assert(g_things.loadDat("/Zerth.dat"), "Zerth.dat")
            assert(g_sprites.loadSpr("/Zerth.spr"), "Zerth.spr")
            -- Every item of the files (100 to 167), each in a slot of its own.
            for id = 100, 167 do
                local slot = UIItem.create()
                slot:setSize({ width = 32, height = 32 })
                slot:setPosition({ x = (id - 100) % 16 * 34, y = math.floor((id - 100) / 16) * 34 })
                slot:setItemId(id)
                g_ui.getRootWidget():addChild(slot)
            end
        )" },
    };
    const ProcessResult things = testsupport::runProcess("/usr/bin/python3", { BRISQUEL_SOURCE_DIR "/tests/support/thingdata.py", work.str() }, work.str());
    ASSERT_EQ(things.status, 0) << things.output;

    for (const Case& c : cases) {
        const PrivateDisplay display = startPrivateDisplay(work.str());
        ASSERT_FALSE(display.name.empty()) << c.what;

        fs::remove_all(userDir());
        work.write("settings.qvml", "lastFrame: none\n");
        // A still window draws a frame a second: by the second report, what
        // the setup shows has been drawn and presented.
        work.write("init.lua", std::string(R"(
            g_resources.setupUserWriteDir("lost")
            local settings = g_configs.loadSettings("/settings.qvml")
        )") + c.setup + R"(
            g_window.show()
            local frames = 0
            function g_app.onFps()
                frames = frames + 1
                settings:setValue("lastFrame", "seen")
                if frames >= 2 then g_logger.info("frame") end
            end
        )");
        std::vector<std::string> programEnv = env();
        programEnv.push_back("DISPLAY=" + display.name);
        const auto started = testsupport::startProcess(Program, args(), work.str(), programEnv);
        std::string output;
        // The display goes whatever the wait saw, so that neither process outlives the test.
        const bool running = testsupport::readUntil(started, output, "frame");
        takeAway(display);

        const ProcessResult result = testsupport::finishProcess(started, 60, output);
        ASSERT_TRUE(running) << c.what << "\n" << result.output;
        EXPECT_EQ(result.status, 1) << c.what << "\n" << result.output;
        EXPECT_NE(result.output.find("The program is ending outside its shutdown"), std::string::npos) << c.what << "\n" << result.output;
        EXPECT_EQ(result.output.find("device not closed"), std::string::npos) << c.what << "\n" << result.output;
        expectCleanEnd(result, "lost display, " + std::string(c.what));

        const std::string settings = testsupport::readFile(userDir() / "settings.qvml");
        EXPECT_NE(settings.find("lastFrame"), std::string::npos) << c.what << "\n" << settings;
    }
}

// The fatal-error box of a failing init.lua is shown by a child process of
// the windowing library; a display that goes while it is open ends that
// child, and the program then ends with the fatal status, without a crash.
TEST_F(ExitPaths, LostDisplayUnderTheFatalBoxEndsWithoutACrash)
{
    const PrivateDisplay display = startPrivateDisplay(work.str());
    ASSERT_FALSE(display.name.empty());

    work.write("init.lua", "error('init.lua fails')");
    std::vector<std::string> programEnv = env();
    programEnv.push_back("DISPLAY=" + display.name);
    // The box is shown only outside tests.
    programEnv.push_back("BRISQUEL_UNDER_TEST=");
    const auto started = testsupport::startProcess(Program, args(), work.str(), programEnv);
    std::string output;
    ASSERT_TRUE(testsupport::readUntil(started, output, "Unable to run script init.lua!")) << output;
    bool boxOpen = false;
    std::string windows;
    for (int attempt = 0; attempt < 300 && !boxOpen; ++attempt) {
        windows = testsupport::runProcess("/usr/bin/xwininfo", { "-root", "-tree" }, work.str(), { "DISPLAY=" + display.name }, 10).output;
        boxOpen = windows.find("\"FATAL ERROR\"") != std::string::npos;
        if (!boxOpen)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(boxOpen) << "the box did not open (X fonts missing?)\n" << windows;
    takeAway(display);

    const ProcessResult result = testsupport::finishProcess(started, 60, output);
    EXPECT_EQ(result.status, 255) << result.output;
    expectCleanEnd(result, "lost display under the fatal box");
}
