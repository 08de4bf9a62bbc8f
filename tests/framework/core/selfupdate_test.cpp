#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <framework/core/crypt.h>
#include <framework/core/selfupdate.h>
#include <framework/platform/platform.h>

#include "framework/luaengine/luatestsupport.h"

namespace fs = std::filesystem;

namespace
{
    // A program directory with the running executable "client" and stored copies beside it.
    class SelfUpdateTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string pattern = (fs::temp_directory_path() / "brisquel-upd-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            dir = fs::canonical(pattern);
            program = writeProgram("client", 1000);
        }
        void TearDown() override
        {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }

        // A shell script that records how it was started; its mtime is `seconds` after a fixed base.
        fs::path writeProgram(const std::string& name, int seconds, std::optional<std::string> digest = std::nullopt)
        {
            const fs::path path = dir / name;
            const std::string script = "#!/bin/sh\necho \"" + name + " $*\" > \"" + (dir / "started.txt").string() + "\"\n";
            std::ofstream(path, std::ios::binary) << script;
            fs::permissions(path, fs::perms::owner_all);
            fs::last_write_time(path, base + std::chrono::seconds(seconds));
            if (digest)
                std::ofstream(path.string() + ".sha256") << (digest->empty() ? g_crypt.sha256(script) : *digest) << "\n";
            return path;
        }
        fs::path writeCopy(const std::string& name, int seconds) { return writeProgram(name, seconds, std::string()); }

        std::string waitForStart()
        {
            const fs::path marker = dir / "started.txt";
            for (int i = 0; i < 500 && !fs::exists(marker); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (int i = 0; i < 100; ++i) {
                std::ifstream in(marker);
                std::string line;
                if (std::getline(in, line) && !line.empty())
                    return line;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return {};
        }

        struct Launch
        {
            std::string program;
            std::vector<std::string> args;
        };
        SelfUpdate::Launcher recorder(bool succeeds = true)
        {
            return [this, succeeds](const std::string& p, const std::vector<std::string>& a) {
                launches.push_back({ p, a });
                return succeeds;
            };
        }

        fs::path dir;
        fs::path program;
        fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(1);
        std::vector<Launch> launches;
    };
}

TEST(SelfUpdateNames, StoredCopiesAreNamedExactly)
{
    EXPECT_EQ(SelfUpdate::storedCopyName("/x/client", 5), "client-5");
    EXPECT_EQ(SelfUpdate::storedCopyName("/x/client.bin", 5), "client-5.bin");
    EXPECT_EQ(SelfUpdate::storedCopyName("/x/client-100.bin", 7), "client-7.bin");
    EXPECT_EQ(SelfUpdate::storedCopyName("/x/my-client", 7), "my-client-7");

    struct Case
    {
        const char* name;
        const char* extension;
        std::optional<int64_t> number;
    };
    const Case cases[] = {
        { "client-200", "", 200 },
        { "client-200.exe", ".exe", 200 },
        { "client-200.exe", "", std::nullopt },
        { "client-", "", std::nullopt },
        { "client-2x", "", std::nullopt },
        { "client-200.sha256", "", std::nullopt },
        { "Client-200", "", std::nullopt },
        { "client-tool", "", std::nullopt },
        { "client--200", "", std::nullopt },
        { "client-200.EXE", ".exe", std::nullopt },
        { "client-200.tmp12-0", "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelfUpdate::storedCopyNumber(c.name, "client", c.extension), c.number) << c.name;
}

TEST_F(SelfUpdateTest, AloneTheProgramStartsNormally)
{
    EXPECT_FALSE(SelfUpdate::check(program, { program.string() }, recorder()));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(fs::exists(program));
}

TEST_F(SelfUpdateTest, TheNewestVerifiedCopyStartsWithTheOriginalArguments)
{
    writeCopy("client-100", 2000);
    writeCopy("client-200", 3000);
    const auto spawn = [](const std::string& file, const std::vector<std::string>& args) { return g_platform.spawnProcess(file, args); };
    ASSERT_TRUE(SelfUpdate::check(program, { program.string(), "--user-dir=/tmp/x y", "-mobile" }, spawn));
    EXPECT_EQ(waitForStart(), "client-200 --user-dir=/tmp/x y -mobile");
    // Nothing is removed until the new copy itself runs.
    EXPECT_TRUE(fs::exists(dir / "client-100"));
}

TEST_F(SelfUpdateTest, TheRunningNewestCopyRemovesOlderCopiesButNotTheProgram)
{
    writeCopy("client-100", 2000);
    const fs::path newest = writeCopy("client-200", 3000);
    writeProgram("client-150", 2500, "0000000000000000000000000000000000000000000000000000000000000000");
    EXPECT_FALSE(SelfUpdate::check(newest, { newest.string() }, recorder()));
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(dir / "client-100"));
    EXPECT_FALSE(fs::exists(dir / "client-100.sha256"));
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_TRUE(fs::exists(program));
    // An unverified file is not the update's to remove.
    EXPECT_TRUE(fs::exists(dir / "client-150"));
}

TEST_F(SelfUpdateTest, WrongNamesAndDigestsAreIgnored)
{
    writeCopy("client-100", 2000);
    writeProgram("client-300", 4000, "0000000000000000000000000000000000000000000000000000000000000000");
    writeProgram("client-400", 4000);
    writeCopy("client-500.txt", 4000);
    writeCopy("Client-600", 4000);
    writeCopy("client-7x", 4000);
    writeCopy("other-800", 4000);
    fs::create_directories(dir / "client-900");
    fs::create_symlink(dir / "client-100", dir / "client-950");
    std::ofstream(dir / "client-950.sha256") << g_crypt.sha256("") << "\n";

    LogCapture log;
    ASSERT_TRUE(SelfUpdate::check(program, { program.string(), "a" }, recorder()));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, (dir / "client-100").string());
    EXPECT_EQ(launches[0].args, (std::vector<std::string>{ "a" }));
    for (const char* ignored : { "client-300", "client-400", "client-900", "client-950" })
        EXPECT_EQ(log.count(std::string("Ignoring '") + (dir / ignored).string() + "'"), 1) << ignored << log.text();
}

TEST_F(SelfUpdateTest, ACopyOlderThanTheProgramIsNotStarted)
{
    writeCopy("client-100", 500);
    EXPECT_FALSE(SelfUpdate::check(program, { program.string() }, recorder()));
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(dir / "client-100"));
}

TEST_F(SelfUpdateTest, AFailedStartLeavesTheProgramRunningAndTheCopiesInPlace)
{
    writeCopy("client-100", 2000);
    writeCopy("client-200", 3000);
    LogCapture log;
    EXPECT_FALSE(SelfUpdate::check(program, { program.string() }, recorder(false)));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "client-100"));
    EXPECT_TRUE(fs::exists(dir / "client-200"));
    EXPECT_EQ(log.count("Unable to start the updated program"), 1);
}

TEST_F(SelfUpdateTest, EqualTimesPreferTheLargerNumber)
{
    writeCopy("client-300", 2000);
    writeCopy("client-200", 2000);
    ASSERT_TRUE(SelfUpdate::check(program, { program.string() }, recorder()));
    EXPECT_EQ(launches.at(0).program, (dir / "client-300").string());
}

TEST_F(SelfUpdateTest, AMissingDirectoryAnswersFalse)
{
    EXPECT_FALSE(SelfUpdate::check(dir / "gone" / "client", { "client" }, recorder()));
    EXPECT_FALSE(SelfUpdate::check("client", { "client" }, recorder()));
}
