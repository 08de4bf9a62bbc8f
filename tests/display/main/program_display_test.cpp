#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/platform/buildinfo.h>
#include <framework/stdext/directorylock.h>

#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"

namespace
{
    using testsupport::Program;

    // Shows the write directory and stops before the main loop runs long.
    const std::string ReportWriteDir = R"(
        g_resources.setupUserWriteDir("profile")
        g_logger.info("write dir: " .. g_resources.getWriteDir())
        g_app.exit()
    )";
}

TEST(ProgramStart, FailingInitScriptIsFatal)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "error('broken start')\n");
    const auto result = testsupport::runProcess(Program, {}, work.str(), { "HOME=" + work.str() });
    EXPECT_EQ(result.status, 255) << result.output;
    EXPECT_NE(result.output.find("Failed to load script 'init.lua'"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Unable to run script init.lua!"), std::string::npos) << result.output;
}

TEST(ProgramStart, UserDirOptionChoosesTheWriteDirectory)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", ReportWriteDir);
    const std::string first = work.str() + "/first";
    const std::string second = work.str() + "/second";

    auto result = testsupport::runProcess(Program, { "--user-dir=" + first }, work.str(), { "HOME=" + work.str() });
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("write dir: " + first), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::is_directory(first));

    // The first of two values wins.
    std::filesystem::remove_all(first);
    result = testsupport::runProcess(Program, { "--user-dir=" + first, "--user-dir=" + second }, work.str(), { "HOME=" + work.str() });
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("write dir: " + first), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(second));

    // An empty value keeps the default per-user directory.
    result = testsupport::runProcess(Program, { "--user-dir=" }, work.str(), { "HOME=" + work.str(), "XDG_DATA_HOME=" + work.str() + "/data" });
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("write dir: " + work.str() + "/data/brisquel/profile"), std::string::npos) << result.output;
}

TEST(ProgramStart, NearMissesOfTheHelpFlagsStartTheProgram)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "g_app.exit()\n");
    for (const char* flag : { "--HELP", "-help", "--help=1", "/??", "-H" }) {
        const auto result = testsupport::runProcess(Program, { flag }, work.str(), { "HOME=" + work.str() });
        EXPECT_EQ(result.status, 0) << flag << "\n" << result.output;
        EXPECT_EQ(result.output.find("Usage: "), std::string::npos) << flag;
        EXPECT_NE(result.output.find(std::string("Startup options:  ") + flag), std::string::npos) << flag;
    }
}

namespace
{
    // Faults while the application terminates, after the main loop ended.
    const std::string CrashOnTerminate = R"(
        g_app.onTerminate = function() require('ffi').cast('int*', 0)[0] = 1 end
        g_app.exit()
    )";

    // The child's crash must reach the program's own handler.
    std::string crashingEnv()
    {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        return "ASAN_OPTIONS=" + std::string(inherited ? inherited : "") + ":handle_segv=0";
    }

    bool containsFileNamed(const std::filesystem::path& dir, const std::string& name)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.path().filename() == name)
                return true;
        }
        return false;
    }
}

// The report lands in the user directory, which is created first when it does
// not exist yet: a "--user-dir=" one or the default per-user one.
TEST(ProgramCrash, CrashWhileTerminatingWritesTheReportIntoTheUserDirectory)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string userDir;
    };
    testsupport::TempWorkDir work;
    work.write("init.lua", CrashOnTerminate);
    const std::vector<Case> cases = {
        { "user-dir option", { "--user-dir=" + work.str() + "/new/user" }, work.str() + "/new/user" },
        { "relative user-dir option", { "--user-dir=relative/user" }, work.str() + "/relative/user" },
        { "default user dir", {}, work.str() + "/data/brisquel" },
    };
    for (const Case& test : cases) {
        const auto result = testsupport::runProcess(
            Program, test.args, work.str(), { "HOME=" + work.str(), "XDG_DATA_HOME=" + work.str() + "/data", crashingEnv() });
        EXPECT_EQ(result.signal, SIGSEGV) << test.name << "\n" << result.output;
        const std::string path = test.userDir + "/crashreport.log";
        EXPECT_NE(result.output.find("Crash report saved to file " + path + "\n"), std::string::npos)
            << test.name << "\n" << result.output;

        std::ifstream in(path, std::ios::binary);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The program's own version and commit, not the scripts' version texts.
        EXPECT_EQ(report.rfind("== application crashed\napp name: Brisquel - Moonharbor\napp version: " + BuildInfo::getVersion() + "\nbuild compiler: ", 0), 0u)
            << test.name << "\n" << report;
        EXPECT_NE(report.find("\nbuild revision: " + BuildInfo::getRevision() + " (" + BuildInfo::getCommit() + ")\n"), std::string::npos)
            << test.name << "\n" << report;
        EXPECT_EQ(BuildInfo::getCommit().size(), 12u);
        EXPECT_NE(report.find("\nexception: SIGSEGV (signal 11), segmentation fault"), std::string::npos) << test.name;
        // Exported symbols name the program's own frames.
        EXPECT_NE(report.find("/brisquel(main+0x"), std::string::npos) << test.name << "\n" << report;
        EXPECT_TRUE(std::filesystem::remove(path)) << test.name;
    }
    EXPECT_FALSE(std::filesystem::exists(work.path() / "crashreport.log"));
}

// A second copy on a user directory in use writes its report beside the first
// copy's, under a name of its own, and says where at its start and at the crash.
TEST(ProgramCrash, ASecondCopyOnAUserDirectoryInUseReportsBesideTheFirstCopysReport)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "g_resources.setupUserWriteDir('profile')\n" + CrashOnTerminate);
    const std::filesystem::path userDir = work.path() / "user";
    std::filesystem::create_directories(userDir);
    const std::string firstReport = "== application crashed\nthe first copy's report\n";
    std::ofstream(userDir / "crashreport.log", std::ios::binary) << firstReport;
    // The first copy (a lock held here stands for another process's).
    DirectoryLock first;
    ASSERT_EQ(first.take(userDir.string()), DirectoryLock::Result::Taken);

    const auto result = testsupport::runProcess(Program, { "--user-dir=" + userDir.string() }, work.str(),
                                                { "HOME=" + work.str(), crashingEnv() });
    EXPECT_EQ(result.signal, SIGSEGV) << result.output;
    const std::smatch found = [&] {
        std::smatch match;
        std::regex_search(result.output, match, std::regex("Crash report saved to file (\\S+)\n"));
        return match;
    }();
    ASSERT_FALSE(found.empty()) << result.output;
    const std::filesystem::path report = found[1].str();
    EXPECT_EQ(report.parent_path(), userDir) << result.output;
    EXPECT_TRUE(std::regex_match(report.filename().string(), std::regex("crashreport-[0-9]+\\.log"))) << report;
    EXPECT_NE(result.output.find("is in use by another copy of the program"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("A crash of this copy is reported in '" + report.string() + "'"), std::string::npos) << result.output;

    std::ifstream in(report, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("== application crashed\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nexception: SIGSEGV (signal 11)"), std::string::npos) << text;
    std::ifstream firstIn(userDir / "crashreport.log", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(firstIn)), std::istreambuf_iterator<char>()), firstReport);
}

TEST(ProgramCrash, UserDirectoryThatCannotBeCreatedGetsNoReportAnywhere)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", CrashOnTerminate);
    work.write("blocker", "a file where the user directory should go\n");
    const auto result = testsupport::runProcess(Program, { "--user-dir=" + work.str() + "/blocker/user" }, work.str(),
                                                { "HOME=" + work.str(), crashingEnv() });
    EXPECT_EQ(result.signal, SIGSEGV) << result.output;
    EXPECT_NE(result.output.find("Unable to create user directory '" + work.str() + "/blocker/user'"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("== application crashed\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Failed to save crash report: no user directory"), std::string::npos) << result.output;
    EXPECT_FALSE(containsFileNamed(work.path(), "crashreport.log"));
}
