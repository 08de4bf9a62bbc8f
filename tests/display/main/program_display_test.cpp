#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/processrunner.h"
#include "support/tempworkdir.h"

namespace
{
    const std::string Program = BRISQUEL_TEST_BINARY_DIR "/brisquel";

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
