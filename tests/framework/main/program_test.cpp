#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"

namespace
{
    using testsupport::Program;
    const std::string NoWorkDirMessage = "Unable to find work directory, the application cannot be initialized.";

    std::string usageText(const std::string& program)
    {
        return "Usage: " + program + " [options]\n"
               "\n"
               "General options:\n"
               "  --help, -h, /?              Show this help message and exit\n"
               "  --version                   Show the program's version and exit\n"
               "  --user-dir=<path>           Use <path> for configs/profiles instead of the default user dir\n"
               "\n"
               "DAT debugging (no window; the log goes to standard error):\n"
               "  --dump-dat-to-json=<version> Dump data/things/<version>/Zerth.dat of the work dir as JSON\n"
               "    --dump-dat-output=<path>    Write JSON to file instead of stdout\n"
               "    --dump-dat-compact          Emit compact (single-line) JSON\n";
    }

    // The usage text follows the start-up log lines: everything from "Usage: " on.
    std::string fromUsage(const std::string& output)
    {
        const size_t at = output.find("Usage: ");
        return at == std::string::npos ? std::string() : output.substr(at);
    }
}

TEST(ProgramHelp, EachHelpSpellingPrintsTheUsageTextExactly)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "g_logger.info('unused')\n");
    for (const char* flag : { "--help", "-h", "/?" }) {
        const auto result = testsupport::runProcess(Program, { "--user-dir=" + work.str() + "/user", flag }, work.str());
        EXPECT_EQ(result.status, 0) << flag << "\n" << result.output;
        EXPECT_EQ(fromUsage(result.output), usageText(Program)) << flag;
    }
}

// Help and the version are answered without a trace on disk: neither the
// user directory nor the default one under the home directory is made.
TEST(ProgramHelp, HelpAndVersionExitWithoutMakingADirectory)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "g_logger.info('unused')\n");
    const std::vector<std::string> env = { "HOME=" + work.str() + "/home", "XDG_DATA_HOME=" + work.str() + "/share" };
    for (const char* flag : { "--help", "--version" }) {
        const auto result = testsupport::runProcess(Program, { "--user-dir=" + work.str() + "/user", flag }, work.str(), env);
        EXPECT_EQ(result.status, 0) << flag << "\n" << result.output;
        for (const char* dir : { "user", "home", "share" })
            EXPECT_FALSE(std::filesystem::exists(work.path() / dir)) << flag << " made " << dir;
        const auto plain = testsupport::runProcess(Program, { flag }, work.str(), env);
        EXPECT_EQ(plain.status, 0) << flag << "\n" << plain.output;
        for (const char* dir : { "home", "share" })
            EXPECT_FALSE(std::filesystem::exists(work.path() / dir)) << flag << " without --user-dir made " << dir;
    }
    const auto version = testsupport::runProcess(Program, { "--version" }, work.str(), env);
    EXPECT_NE(version.output.find("Brisquel"), std::string::npos) << version.output;
    EXPECT_EQ(version.output.find("Usage: "), std::string::npos) << version.output;
}

// Help is the program's own, as the version is: answered from any folder,
// one without a work directory too, with only what this build acts on, and
// without a trace on disk. Without it such a folder still meets the fatal
// message.
TEST(ProgramHelp, HelpNeedsNoWorkDirectory)
{
    testsupport::TempWorkDir elsewhere;
    const std::vector<std::string> env = { "HOME=" + elsewhere.str() + "/home", "XDG_DATA_HOME=" + elsewhere.str() + "/share" };
    for (const char* flag : { "--help", "-h", "/?" }) {
        const auto result = testsupport::runProcess(Program, { flag }, elsewhere.str(), env);
        EXPECT_EQ(result.status, 0) << flag << "\n" << result.output;
        EXPECT_EQ(fromUsage(result.output), usageText(Program)) << flag;
        EXPECT_EQ(result.output.find(NoWorkDirMessage), std::string::npos) << flag << "\n" << result.output;
        // Nothing a user cannot act on: build switches, or an option no start-up step takes.
        for (const char* word : { "ENABLE_", "FRAMEWORK_EDITOR", "requires", "--encrypt", "<path|ver>" })
            EXPECT_EQ(result.output.find(word), std::string::npos) << flag << " names " << word;
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << flag << " left something in the folder";
    }
    const auto plain = testsupport::runProcess(Program, {}, elsewhere.str(), env);
    EXPECT_EQ(plain.status, 255) << plain.output;
    EXPECT_NE(plain.output.find(NoWorkDirMessage), std::string::npos) << plain.output;
    EXPECT_EQ(plain.output.find("Usage: "), std::string::npos);
}

// The version is the program's own: it is answered in a directory that holds
// no work directory.
TEST(ProgramHelp, VersionNeedsNoWorkDirectory)
{
    testsupport::TempWorkDir empty;
    const auto result = testsupport::runProcess(Program, { "--version" }, empty.str());
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Brisquel"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(NoWorkDirMessage), std::string::npos) << result.output;
}

// Output through a pipe (a redirect, a CI log) carries no colour codes, the
// fatal line included.
TEST(ProgramLog, PipedOutputIsPlainText)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "g_logger.info('unused')\n");
    testsupport::TempWorkDir empty;
    const auto help = testsupport::runProcess(Program, { "--user-dir=" + work.str() + "/user", "--help" }, work.str());
    const auto fatal = testsupport::runProcess(Program, {}, empty.str());
    for (const auto* result : { &help, &fatal }) {
        EXPECT_NE(result->output.find("] [info] Application started at "), std::string::npos) << result->output;
        EXPECT_EQ(result->output.find('\x1b'), std::string::npos) << result->output;
    }
    EXPECT_NE(fatal.output.find("] [critical] " + NoWorkDirMessage), std::string::npos) << fatal.output;
}
