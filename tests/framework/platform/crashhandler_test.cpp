#include <framework/platform/crashhandler.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "support/textfile.h"

namespace fs = std::filesystem;

namespace
{
    using testsupport::readFile;

    void accessViolation()
    {
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    }

    void armHandler(const std::string& directory)
    {
        CrashHandler::setReportDirectory(directory);
        CrashHandler::ApplicationInfo info;
        info.name = "brisquel";
        info.version = "1.2.3";
        CrashHandler::setApplicationInfo(info);
        installCrashHandler();
    }

    [[noreturn]] void crashWithAccessViolation(const std::string& directory)
    {
        armHandler(directory);
        accessViolation();
        std::abort();
    }

    // Registered before any other static object of the program is built, so
    // it runs after all of them are destroyed: the latest a crash can happen.
    volatile sig_atomic_t crashAtTheEndOfExit = 0;

    void crashIfAsked()
    {
        if (crashAtTheEndOfExit)
            accessViolation();
    }

    __attribute__((constructor(101))) void registerCrashAtTheEndOfExit() { std::atexit(crashIfAsked); }

    // Death tests re-run the test body in a child process: the child takes
    // the parent's directory from the environment and leaves its contents alone.
    fs::path directorySharedWithChildren(const char* variable, const char* name)
    {
        if (const char* inherited = std::getenv(variable))
            return inherited;
        fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv(variable, dir.c_str(), 1);
        return dir;
    }

    // Recurses until the stack runs out; the frames cannot be folded into a loop.
    // A limit the stack never lets it reach, which the compiler cannot see through.
    volatile int recursionLimit = INT_MAX;

    [[gnu::noinline]] int exhaustStack(int depth)
    {
        volatile char frame[512];
        frame[0] = static_cast<char>(depth);
        if (depth >= recursionLimit)
            return frame[0];
        return exhaustStack(depth + 1) + frame[0];
    }

    // A thread that prepares itself, then overflows its stack.
    [[noreturn]] void overflowAThread(const std::string& directory)
    {
        armHandler(directory);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 256 * 1024);
        pthread_t thread;
        pthread_create(
            &thread, &attributes,
            [](void*) -> void* {
                // A plain thread has no signal stack (a sanitizer's runtime gives
                // its threads one, which is taken away here).
                stack_t none {};
                none.ss_flags = SS_DISABLE;
                sigaltstack(&none, nullptr);
                CrashHandler::prepareThread();
                return reinterpret_cast<void*>(static_cast<intptr_t>(exhaustStack(0)));
            },
            nullptr);
        pthread_join(thread, nullptr);
        std::abort();
    }

    size_t occurrences(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
}

TEST(CrashHandlerDeathTest, FaultWritesAReportAndKeepsTheDefaultAction)
{
    constexpr const char* variable = "BRISQUEL_CRASH_TEST_DIR";
    const fs::path dir = directorySharedWithChildren(variable, "brisquel-crash");

    EXPECT_EXIT(crashWithAccessViolation(dir.string()), testing::KilledBySignal(SIGSEGV), "application crashed");

    const std::string report = readFile(dir / "crashreport.log");
    EXPECT_EQ(report.rfind("== application crashed\napp name: brisquel\napp version: 1.2.3\nbuild compiler: ", 0), 0u)
        << report;
    EXPECT_NE(report.find("\nexception: SIGSEGV (signal 11), segmentation fault: address not mapped\nexception address: 0x"), std::string::npos);
    EXPECT_NE(report.find("\ncrash date: "), std::string::npos);
    const size_t backtrace = report.find("  backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos);
    EXPECT_NE(report.find("    0: ", backtrace), std::string::npos);
    EXPECT_NE(report.find("framework_tests", backtrace), std::string::npos);
    // The program's own frames are named from its symbol table, though it exports none.
    const size_t faulting = report.find("\n    0: ", backtrace);
    ASSERT_NE(faulting, std::string::npos) << report;
    const std::string firstFrame = report.substr(faulting + 1, report.find('\n', faulting + 1) - faulting - 1);
    EXPECT_NE(firstFrame.find("framework_tests(_ZN12_GLOBAL__N_115accessViolationEv+0x"), std::string::npos) << report;
    EXPECT_NE(report.find("crashWithAccessViolation", backtrace), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");

    // A second crash appends its own report.
    EXPECT_EXIT(crashWithAccessViolation(dir.string()), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(occurrences(readFile(dir / "crashreport.log"), "== application crashed\n"), 2u);
    fs::remove_all(dir);
    unsetenv(variable);
}

TEST(CrashHandlerDeathTest, CrashAfterTheStaticObjectsAreGoneStillWritesTheWholeReport)
{
    constexpr const char* variable = "BRISQUEL_CRASH_EXIT_TEST_DIR";
    const fs::path dir = directorySharedWithChildren(variable, "brisquel-crash-exit");
    const fs::path user = dir / "user";
    const fs::path work = dir / "work";

    EXPECT_EXIT(
        {
            fs::create_directories(user);
            fs::create_directories(work);
            fs::current_path(work);
            armHandler(user.string());
            crashAtTheEndOfExit = 1;
            std::exit(0);
        },
        testing::KilledBySignal(SIGSEGV), "Crash report saved to file .*/user/crashreport.log");

    const std::string report = readFile(user / "crashreport.log");
    EXPECT_EQ(report.rfind("== application crashed\napp name: brisquel\napp version: 1.2.3\nbuild compiler: ", 0), 0u)
        << report;
    EXPECT_NE(report.find("\nexception: SIGSEGV (signal 11), segmentation fault"), std::string::npos) << report;
    EXPECT_TRUE(fs::is_empty(work));
    fs::remove_all(dir);
    unsetenv(variable);
}

// Without a signal stack of its own, a thread whose stack overflows dies
// without a word: the handler has no stack to run on.
TEST(CrashHandlerDeathTest, StackOverflowOfAPreparedThreadWritesAReport)
{
    constexpr const char* variable = "BRISQUEL_CRASH_OVERFLOW_TEST_DIR";
    const fs::path dir = directorySharedWithChildren(variable, "brisquel-crash-overflow");

    EXPECT_EXIT(overflowAThread(dir.string()), testing::KilledBySignal(SIGSEGV), "application crashed");
    const std::string report = readFile(dir / "crashreport.log");
    EXPECT_NE(report.find("\nexception: SIGSEGV (signal 11), segmentation fault"), std::string::npos) << report;
    EXPECT_NE(report.find("  backtrace:\n    0: "), std::string::npos) << report;
    fs::remove_all(dir);
    unsetenv(variable);
}

// When the report cannot be written where it belongs, stderr says so, nothing
// is written anywhere else and what the file held before stays as it was.
TEST(CrashHandlerDeathTest, ReportThatCannotBeSavedIsToldAsFailed)
{
    constexpr const char* variable = "BRISQUEL_CRASH_FAIL_TEST_DIR";
    const fs::path dir = directorySharedWithChildren(variable, "brisquel-crash-fail");
    // Longer than anything the child prints: the file size limit of one case
    // also applies to the file that collects the child's stderr.
    const std::string previous = "== application crashed\nan earlier report\n" + std::string(256 * 1024, '.') + "\n\n";

    struct Case
    {
        const char* name;
        // Run in the child before the crash; gives the report directory.
        std::function<std::string(const fs::path& caseDir)> prepare;
        const char* message;
        std::string kept; // what the report file still starts with afterwards; empty: no file
    };
    const std::vector<Case> cases = {
        { "no user directory", [](const fs::path&) { return std::string(); },
          "Failed to save crash report: no user directory", "" },
        { "missing directory", [](const fs::path& caseDir) { return (caseDir / "missing").string(); },
          "Failed to save crash report to .*/missing/crashreport.log", "" },
        { "full device",
          [](const fs::path& caseDir) {
              fs::create_directories(caseDir / "user");
              fs::create_symlink("/dev/full", caseDir / "user" / "crashreport.log");
              return (caseDir / "user").string();
          },
          "Failed to save crash report to .*/user/crashreport.log", "" },
        { "space running out within the report",
          [previous](const fs::path& caseDir) {
              fs::create_directories(caseDir / "user");
              std::ofstream(caseDir / "user" / "crashreport.log", std::ios::binary) << previous;
              // Writes beyond the limit fail as on a full disk.
              signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{ rlim_t(previous.size() + 10), rlim_t(previous.size() + 10) };
              setrlimit(RLIMIT_FSIZE, &limit);
              return (caseDir / "user").string();
          },
          "Failed to save crash report to .*/user/crashreport.log", previous },
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& test = cases[i];
        const fs::path caseDir = dir / std::to_string(i);
        const fs::path work = caseDir / "work";
        EXPECT_EXIT(
            {
                fs::create_directories(work);
                fs::current_path(work);
                crashWithAccessViolation(test.prepare(caseDir));
            },
            testing::KilledBySignal(SIGSEGV), test.message)
            << test.name;
        EXPECT_TRUE(fs::is_empty(work)) << test.name;
        const fs::path file = caseDir / "user" / "crashreport.log";
        if (test.kept.empty()) {
            EXPECT_FALSE(fs::is_regular_file(file)) << test.name;
        } else {
            const std::string after = readFile(file);
            EXPECT_EQ(after.substr(0, test.kept.size()), test.kept) << test.name;
            EXPECT_LE(after.size(), test.kept.size() + 10) << test.name;
        }
    }
    fs::remove_all(dir);
    unsetenv(variable);
}

TEST(CrashHandler, ReportPathFollowsTheDirectory)
{
    CrashHandler::setReportDirectory("/var/tmp/user");
    EXPECT_EQ(CrashHandler::getReportPath(), "/var/tmp/user/crashreport.log");
    CrashHandler::setReportDirectory("/var/tmp/user/");
    EXPECT_EQ(CrashHandler::getReportPath(), "/var/tmp/user/crashreport.log");
    // Without a directory there is no report file, not one in the current directory.
    CrashHandler::setReportDirectory("");
    EXPECT_EQ(CrashHandler::getReportPath(), "");
    CrashHandler::setReportDirectory("/" + std::string(PATH_MAX, 'd'));
    EXPECT_EQ(CrashHandler::getReportPath(), "");
}
