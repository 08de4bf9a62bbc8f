#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

#include <spdlog/spdlog.h>

#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>

#include "support/textfile.h"

namespace fs = std::filesystem;

namespace
{
    using testsupport::readFile;

    // Info lines wait in the file sink's buffer until a warning or a flush.
    void flushSinks() { spdlog::default_logger_raw()->flush(); }

    void writeFile(const fs::path& path, std::string_view text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    struct Received
    {
        Fw::LogLevel level;
        std::string message;
        int64_t time;
    };

    // Stands in for g_dispatcher: collects posted tasks and runs them on poll.
    struct TaskQueue
    {
        std::mutex mutex;
        std::vector<Logger::Task> tasks;

        Logger::EventPoster poster()
        {
            return [this](Logger::Task task) {
                std::lock_guard lock(mutex);
                tasks.push_back(std::move(task));
            };
        }
        void poll()
        {
            std::vector<Logger::Task> now;
            {
                std::lock_guard lock(mutex);
                now.swap(tasks);
            }
            for (auto& task : now)
                task();
        }
    };

    class LoggerTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Not named after the process: death-test children must find the same folder.
            dir = fs::temp_directory_path() / "brisquel-logger-tests" / testing::UnitTest::GetInstance()->current_test_info()->name();
            fs::create_directories(dir);
        }
        void TearDown() override
        {
            g_dispatcherThreadId = -1;
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }

        std::vector<std::string> keptTexts() const
        {
            std::vector<std::string> texts;
            for (const auto& m : logger.getLogMessages())
                texts.push_back(m.message);
            return texts;
        }

        fs::path dir;
        Logger logger;
    };

    Logger* s_lateLogger = nullptr;
    void logWhileEnding()
    {
        s_lateLogger->info("late info");
        s_lateLogger->warning("late warning");
    }
}

TEST_F(LoggerTest, LevelFilter)
{
    const struct { Fw::LogLevel minimum; Fw::LogLevel level; bool kept; } cases[] = {
        { Fw::LogTrace, Fw::LogTrace, false },
        { Fw::LogTrace, Fw::LogDebug, false }, // debug never passes, whatever the minimum
        { Fw::LogDebug, Fw::LogInfo, true },
        { Fw::LogWarning, Fw::LogInfo, false },
        { Fw::LogWarning, Fw::LogWarning, true },
        { Fw::LogWarning, Fw::LogError, true },
        { Fw::LogError, static_cast<Fw::LogLevel>(7), true }, // unknown levels are not fatal
    };
    int calls = 0;
    logger.setOnLog([&](Fw::LogLevel, std::string_view, int64_t) { ++calls; });
    for (const auto& c : cases) {
        logger.setLevel(c.minimum);
        const size_t before = logger.getLogMessages().size();
        const int callsBefore = calls;
        logger.log(c.level, "filtered");
        EXPECT_EQ(logger.getLogMessages().size() - before, c.kept ? 1u : 0u) << int(c.minimum) << "/" << int(c.level);
        EXPECT_EQ(calls - callsBefore, c.kept ? 1 : 0);
    }
    logger.setLevel(Fw::LogTrace);
    logger.debug("d");
    logger.debug("d {}", 1);
    logger.traceDebug("d");
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Logger().getLevel(), Fw::LogDebug);
}

TEST_F(LoggerTest, FilePatternLevelsAndBracesUnchanged)
{
    const fs::path file = dir / "client.log";
    logger.setLogFile(file.string());
    logger.info("plain {} and {0} stay");
    logger.warning("formatted {} and {}", 42, "text");
    logger.error("bad");
    logger.log(static_cast<Fw::LogLevel>(9), "odd level");

    const std::string text = readFile(file);
    const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[(\w+)\] (.*))");
    std::vector<std::string> got;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        got.push_back(m[1].str() + ":" + m[2].str());
    }
    const std::vector<std::string> want = { "info:plain {} and {0} stay", "warning:formatted 42 and text", "error:bad", "info:odd level" };
    EXPECT_EQ(got, want);
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{ "plain {} and {0} stay", "formatted 42 and text", "bad", "odd level" }));
}

TEST_F(LoggerTest, ConsolePatternIsColouredOnlyOnATerminal)
{
    // The console decides once, when it is made; a redirected output never
    // becomes a terminal, so it must then stay plain.
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    testing::internal::CaptureStdout();
    logger.warning("on the console");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[(\x1b\[[0-9;m\x1b\[]*)?warning(\x1b\[m)?\] on the console\n)");
    EXPECT_TRUE(std::regex_match(out, line)) << out;
    if (!terminal) {
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    }
}

TEST_F(LoggerTest, HistoryKeepsTheLastThousand)
{
    const int64_t start = std::time(nullptr);
    for (int i = 1; i <= 1001; ++i)
        logger.log(Fw::LogInfo, "message " + std::to_string(i));
    const auto kept = logger.getLogMessages();
    ASSERT_EQ(kept.size(), 1000u);
    EXPECT_EQ(kept.front().message, "message 2");
    EXPECT_EQ(kept.back().message, "message 1001");
    EXPECT_EQ(kept.back().level, Fw::LogInfo);
    EXPECT_GE(kept.back().time, start);
    EXPECT_LE(kept.back().time, std::time(nullptr));
}

TEST_F(LoggerTest, FireOldMessagesReplaysInOrder)
{
    logger.fireOldMessages(); // no callback: nothing happens
    logger.info("one");
    logger.warning("two");
    std::vector<std::string> seen;
    logger.setOnLog([&](Fw::LogLevel level, std::string_view message, int64_t) { seen.push_back(std::to_string(level) + std::string(message)); });
    logger.fireOldMessages();
    EXPECT_EQ(seen, (std::vector<std::string>{ "2one", "3two" }));
}

TEST_F(LoggerTest, CallbackRunsOnlyFromTheDispatcher)
{
    TaskQueue dispatcher;
    logger.setEventPoster(dispatcher.poster());
    std::vector<Received> seen;
    logger.setOnLog([&](Fw::LogLevel level, std::string_view message, int64_t time) { seen.push_back({ level, std::string(message), time }); });

    logger.info("first");
    logger.error("second");
    EXPECT_TRUE(seen.empty());
    dispatcher.poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, "first");
    EXPECT_EQ(seen[1].level, Fw::LogError);
    EXPECT_EQ(seen[1].message, "second");

    logger.info("switched off before delivery");
    logger.setOnLog(nullptr);
    dispatcher.poll();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LoggerTest, OtherThreadsHandOverToTheLogicThread)
{
    TaskQueue dispatcher;
    logger.setEventPoster(dispatcher.poster());
    g_dispatcherThreadId = stdext::getThreadId();

    logger.info("on the logic thread");
    std::thread([&] {
        logger.warning("from a worker");
        logger.logFunc(Fw::LogError, "traced", "void Game::login(int)");
    }).join();
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{ "on the logic thread" }));

    dispatcher.poll();
    EXPECT_EQ(keptTexts(), (std::vector<std::string>{ "on the logic thread", "from a worker", "traced\nat:\n\t[C++]: Game::login" }));

    // Without a recorded logic thread every thread logs directly.
    g_dispatcherThreadId = -1;
    std::thread([&] { logger.info("direct"); }).join();
    EXPECT_EQ(keptTexts().back(), "direct");
}

TEST_F(LoggerTest, SetLogFileTruncatesAndReplacesTheFile)
{
    const fs::path first = dir / "first.log";
    const fs::path second = dir / "second.log";
    writeFile(first, "old content\n");
    logger.setLogFile(first.string());
    EXPECT_EQ(readFile(first), "");
    logger.info("one");
    logger.setLogFile(second.string());
    logger.info("two");
    flushSinks();

    const std::string firstText = readFile(first);
    const std::string secondText = readFile(second);
    EXPECT_NE(firstText.find("one"), std::string::npos);
    EXPECT_EQ(firstText.find("two"), std::string::npos);
    EXPECT_EQ(secondText.find("one"), std::string::npos);
    EXPECT_NE(secondText.find("two"), std::string::npos);
}

TEST_F(LoggerTest, SetLogFileKeepsUtf8NameBytes)
{
    const std::string name = (dir / "журнал-ü.log").string();
    logger.setLogFile(name);
    logger.info("unicode path");
    flushSinks();
    EXPECT_TRUE(fs::exists(fs::path(name)));
    EXPECT_NE(readFile(name).find("unicode path"), std::string::npos);
}

TEST_F(LoggerTest, UnopenableLogFileIsReported)
{
    writeFile(dir / "plain", "a file, not a folder");
    const std::string name = (dir / "plain" / "client.log").string();
    logger.setLogFile(name);
    const auto kept = keptTexts();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].rfind("Unable to save log to '" + name + "' using spdlog: ", 0), 0u) << kept[0];
    EXPECT_EQ(kept[1], "Unable to save log to '" + name + "'");
    EXPECT_EQ(logger.getLogMessages()[1].level, Fw::LogError);
}

TEST_F(LoggerTest, LogFuncAddsTheCallingFunction)
{
    const struct { const char* function; const char* text; } cases[] = {
        { "void __cdecl Game::login(const std::string &)", "msg\nat:\n\t[C++]: Game::login" },
        { "Logger::traceError", "msg\nat:\n\t[C++]: Logger::traceError" },
        { "int main", "msg\nat:\n\t[C++]: main" },
        { "", "msg" },
    };
    for (const auto& c : cases) {
        logger.logFunc(Fw::LogError, "msg", c.function);
        EXPECT_EQ(keptTexts().back(), c.text) << c.function;
    }

    logger.setTracebackProvider([] { return std::string("\nstack traceback:\n\t[C]: in function 'f'"); });
    logger.logFunc(Fw::LogError, "msg", "void Game::login(int)");
    EXPECT_EQ(keptTexts().back(), "msg\nstack traceback:\n\t[C]: in function 'f'\nat:\n\t[C++]: Game::login");
    logger.logFunc(Fw::LogError, "only message", "");
    EXPECT_EQ(keptTexts().back(), "only message");
}

TEST_F(LoggerTest, TraceOperationsNameThemselves)
{
    logger.traceWarning("plain");
    EXPECT_EQ(keptTexts().back(), "plain\nat:\n\t[C++]: Logger::traceWarning");
    EXPECT_EQ(logger.getLogMessages().back().level, Fw::LogWarning);

    logger.traceError("count {} of {}", 3, std::string("things"));
    const std::string text = keptTexts().back();
    const std::string marker = "count 3 of things\nat:\n\t[C++]: Logger::traceError:";
    ASSERT_EQ(text.rfind(marker, 0), 0u) << text;
    const std::string name = text.substr(marker.size());
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_of(" ("), std::string::npos) << name;
}

TEST_F(LoggerTest, FallbackWritesPrefixesAndAppendsToThePlainFile)
{
    const fs::path file = dir / "fallback.log";
    writeFile(file, "kept\n");
    // A fresh process, so the console logger is first made with the failing factory.
    EXPECT_EXIT(
        {
            Logger::setConsoleLoggerFactory([]() -> std::shared_ptr<spdlog::logger> { throw std::runtime_error("no console"); });
            Logger fallback;
            fallback.setLogFile(file.string());
            fallback.info("info line");
            fallback.warning("warning line");
            fallback.error("error line");
            fallback.setLogFile(file.string()); // reopening keeps appending
            fallback.log(static_cast<Fw::LogLevel>(6), "odd line");
            std::fflush(nullptr);
            std::_Exit(fallback.getLogMessages().front().message == "info line" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(file), "kept\ninfo line\nWARNING: warning line\nERROR: error line\nodd line\n");
}

TEST_F(LoggerTest, FatalFlushesShowsTheBoxAndExitsWith255)
{
    const fs::path file = dir / "fatal.log";
    EXPECT_EXIT(
        {
            static Logger dying;
            s_lateLogger = &dying;
            dying.setLogFile(file.string());
            dying.setFatalErrorHandler([](std::string_view message) { std::fprintf(stderr, "box: %.*s\n", int(message.size()), message.data()); });
            std::at_quick_exit(logWhileEnding);
            dying.info("before");
            dying.fatal("it broke {}", 7);
        },
        testing::ExitedWithCode(255), "box: it broke 7");
    const std::string text = readFile(file);
    EXPECT_NE(text.find("[info] before"), std::string::npos) << text;
    EXPECT_NE(text.find("[critical] it broke 7"), std::string::npos) << text;
    EXPECT_NE(text.find("[warning] late warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("late info"), std::string::npos) << text;
}
