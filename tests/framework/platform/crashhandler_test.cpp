#include <framework/platform/crashhandler.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
    std::string readFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    [[noreturn]] void crashWithAccessViolation(const std::string& directory)
    {
        CrashHandler::setReportDirectory(directory);
        CrashHandler::ApplicationInfo info;
        info.name = "brisquel";
        info.version = "1.2.3";
        CrashHandler::setApplicationInfo(info);
        installCrashHandler();
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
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
    // Death tests re-run this body in a child process: the child takes the
    // parent's directory from the environment and leaves its contents alone.
    constexpr const char* variable = "BRISQUEL_CRASH_TEST_DIR";
    fs::path dir;
    if (const char* inherited = std::getenv(variable)) {
        dir = inherited;
    } else {
        dir = fs::temp_directory_path() / ("brisquel-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv(variable, dir.c_str(), 1);
    }

    EXPECT_EXIT(crashWithAccessViolation(dir.string()), testing::KilledBySignal(SIGSEGV), "application crashed");

    const std::string report = readFile(dir / "crashreport.log");
    EXPECT_EQ(report.rfind("== application crashed\napp name: brisquel\napp version: 1.2.3\nbuild compiler: ", 0), 0u)
        << report;
    EXPECT_NE(report.find("\nexception: Access violation (0xC0000005)\nexception address: 0x"), std::string::npos);
    EXPECT_NE(report.find("\ncrash date: "), std::string::npos);
    const size_t backtrace = report.find("  backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos);
    EXPECT_NE(report.find("    0: ", backtrace), std::string::npos);
    EXPECT_NE(report.find("framework_tests", backtrace), std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");

    // A second crash appends its own report.
    EXPECT_EXIT(crashWithAccessViolation(dir.string()), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(occurrences(readFile(dir / "crashreport.log"), "== application crashed\n"), 2u);
    fs::remove_all(dir);
    unsetenv(variable);
}

TEST(CrashHandler, ReportPathFollowsTheDirectory)
{
    CrashHandler::setReportDirectory("/var/tmp/user");
    EXPECT_EQ(CrashHandler::getReportPath(), "/var/tmp/user/crashreport.log");
    CrashHandler::setReportDirectory("/var/tmp/user/");
    EXPECT_EQ(CrashHandler::getReportPath(), "/var/tmp/user/crashreport.log");
}
