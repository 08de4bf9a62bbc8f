#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/things/datfixture.h"
#include "support/processrunner.h"
#include "support/programpath.h"
#include "support/tempworkdir.h"
#include "support/textfile.h"

namespace
{
    using testsupport::Program;

    // A work directory with a version-1098 thing-data file of one item.
    void writeWork(const testsupport::TempWorkDir& work)
    {
        work.write("init.lua", "error('the dump runs no script')\n");
        std::filesystem::create_directories(work.path() / "data/things/1098");
        datfixture::Format format;
        datfixture::Bytes dat;
        dat.header(77, 100, 0, 0, 0).record(datfixture::Bytes().u8(4), format);
        work.write("data/things/1098/Zerth.dat", dat.str());
    }
}

// The dump runs without a window or a script: JSON alone on standard output
// (the log goes to the error stream), or into the named file.
TEST(ProgramDatDump, WritesJsonToStandardOutputOrAFile)
{
    testsupport::TempWorkDir work;
    writeWork(work);
    // Every other option is refused once the dump is asked for: the home directory is the work directory.
    const std::vector<std::string> env = { "DISPLAY=", "HOME=" + work.str(), "XDG_DATA_HOME=" + work.str() + "/share" };
    const auto toStdout = testsupport::runProcess("/bin/sh", { "-c", "exec \"$0\" \"$@\" 2>/dev/null", Program, "--dump-dat-to-json=1098", "--dump-dat-compact" }, work.str(), env);
    ASSERT_EQ(toStdout.status, 0) << toStdout.output;
    ASSERT_TRUE(toStdout.output.ends_with("}\n")) << toStdout.output;
    EXPECT_EQ(toStdout.output.find('\n'), toStdout.output.size() - 1);
    const auto json = nlohmann::ordered_json::parse(toStdout.output);
    EXPECT_EQ(json["datSignature"], 77);
    EXPECT_EQ(json["categories"]["items"][0]["flags"]["container"], true);

    const auto toFile = testsupport::runProcess(Program, { "--dump-dat-to-json", "1098", "--dump-dat-output", "out.json" }, work.str(), env);
    ASSERT_EQ(toFile.status, 0) << toFile.output;
    const std::string text = testsupport::readFile(work.path() / "out.json");
    EXPECT_EQ(text, json.dump(2) + "\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(ProgramDatDump, AFailureIsLoggedWithStatusOne)
{
    testsupport::TempWorkDir work;
    writeWork(work);
    const std::vector<std::string> env = { "DISPLAY=", "HOME=" + work.str(), "XDG_DATA_HOME=" + work.str() + "/share" };
    const auto unknown = testsupport::runProcess(Program, { "--dump-dat-to-json=1098", "--verbose" }, work.str(), env);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("unknown datdump argument: --verbose"), std::string::npos) << unknown.output;
    const auto missing = testsupport::runProcess(Program, { "--dump-dat-to-json=1100" }, work.str(), env);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("unable to load DAT file: data/things/1100/Zerth.dat"), std::string::npos) << missing.output;
}

// The shipped layout: the work directory is the "data/" folder itself, so
// "data/things/<version>" names its own things folder.
TEST(ProgramDatDump, FindsTheFileInTheShippedLayout)
{
    testsupport::TempWorkDir work;
    work.write("init.lua", "error('the dump runs no script')\n");
    std::filesystem::create_directories(work.path() / "things/1098");
    datfixture::Format format;
    datfixture::Bytes dat;
    dat.header(78, 100, 0, 0, 0).record(datfixture::Bytes().u8(4), format);
    work.write("things/1098/Zerth.dat", dat.str());
    const std::vector<std::string> env = { "DISPLAY=", "HOME=" + work.str(), "XDG_DATA_HOME=" + work.str() + "/share" };
    const auto run = testsupport::runProcess("/bin/sh", { "-c", "exec \"$0\" \"$@\" 2>/dev/null", Program, "--dump-dat-to-json=1098", "--dump-dat-compact" }, work.str(), env);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(nlohmann::ordered_json::parse(run.output)["datSignature"], 78);
}
