#include <framework/platform/platform.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/textfile.h"

namespace fs = std::filesystem;

namespace
{
    using testsupport::readFile;

    void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    bool waitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    struct LaunchRecord
    {
        std::string program;
        std::vector<std::string> args;
    };

    class PlatformTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            dir = fs::temp_directory_path() / ("brisquel-platform-" + std::to_string(::getpid()));
            fs::create_directories(dir);
            platform.setLauncher([this](const std::string& program, const std::vector<std::string>& args) {
                launches.push_back({ program, args });
                return true;
            });
        }
        void TearDown() override { fs::remove_all(dir); }

        Platform platform;
        std::vector<LaunchRecord> launches;
        fs::path dir;
    };
}

TEST_F(PlatformTest, SpawnProcessPassesTheExactArgumentVector)
{
    const fs::path script = dir / "echo-args.sh";
    const fs::path output = dir / "args.out";
    writeFile(script, "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
    fs::permissions(script, fs::perms::owner_all);

    const std::vector<std::string> args = { "a b", "\"quoted\"", "'single'", "$HOME", "; touch injected", "", "-n", "x\ny" };
    std::vector<std::string> full = { output.string() };
    full.insert(full.end(), args.begin(), args.end());
    ASSERT_TRUE(platform.spawnProcess(script.string(), full));
    ASSERT_TRUE(waitFor([&] { return fs::exists(output); }));

    std::string expected;
    for (const std::string& arg : args)
        expected += arg + std::string(1, '\0');
    EXPECT_EQ(readFile(output), expected);
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
}

TEST_F(PlatformTest, SpawnProcessOfAMissingProgramFails)
{
    EXPECT_FALSE(platform.spawnProcess((dir / "no-such-program").string(), {}));
    EXPECT_FALSE(platform.spawnProcess("", {}));
}

TEST_F(PlatformTest, OpenUrlOpensOnlyWebAddresses)
{
    const struct { const char* url; const char* opened; } cases[] = {
        { "http://example.com/a?b=c", "http://example.com/a?b=c" },
        { "HTTPS://Example.com", "HTTPS://Example.com" },
        { "example.com/page", "http://example.com/page" },
        { "file:///etc/passwd", nullptr },
        { "javascript://alert(1)", nullptr },
        { "ftp://example.com", nullptr },
        { "steam://run/1 https://x", nullptr },
        { " http://example.com", nullptr },
    };
    for (const auto& c : cases) {
        launches.clear();
        EXPECT_EQ(platform.openUrl(c.url, true), c.opened != nullptr) << c.url;
        if (c.opened) {
            ASSERT_EQ(launches.size(), 1u) << c.url;
            EXPECT_EQ(launches[0].program, "xdg-open");
            EXPECT_EQ(launches[0].args, std::vector<std::string>{ c.opened });
        } else {
            EXPECT_TRUE(launches.empty()) << c.url;
        }
    }
}

TEST_F(PlatformTest, DeferredOpenGoesThroughTheScheduler)
{
    std::function<void()> pending;
    int delay = 0;
    platform.setScheduler([&](std::function<void()> task, int ms) {
        pending = std::move(task);
        delay = ms;
    });
    EXPECT_TRUE(platform.openUrl("https://example.com"));
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(delay, 50);
    ASSERT_TRUE(pending);
    pending();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].args, std::vector<std::string>{ "https://example.com" });

    EXPECT_FALSE(platform.openUrl("file:///etc/passwd"));
}

TEST_F(PlatformTest, OpenDirStartsTheLauncherWithThePath)
{
    EXPECT_TRUE(platform.openDir("/home/user/some dir", true));
    EXPECT_TRUE(platform.openDir("--help", true));
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].program, "xdg-open");
    EXPECT_EQ(launches[0].args, std::vector<std::string>{ "/home/user/some dir" });
    EXPECT_EQ(launches[1].args, std::vector<std::string>{ "./--help" });
}

TEST_F(PlatformTest, FileOperations)
{
    const fs::path file = dir / "a.txt", copy = dir / "b.txt";
    writeFile(file, "first");
    writeFile(copy, "old contents");
    EXPECT_TRUE(platform.fileExists(file.string()));
    EXPECT_FALSE(platform.fileExists(dir.string()));
    EXPECT_FALSE(platform.fileExists((dir / "missing").string()));

    EXPECT_TRUE(platform.copyFile(file.string(), copy.string()));
    EXPECT_EQ(readFile(copy), "first");
    EXPECT_FALSE(platform.copyFile((dir / "missing").string(), copy.string()));

    const timespec times[2] = { { 1700000000, 0 }, { 1700000000, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(platform.getFileModificationTime(file.string()), 1700000000);
    EXPECT_EQ(platform.getFileModificationTime((dir / "missing").string()), 0);

    EXPECT_TRUE(platform.removeFile(file.string()));
    EXPECT_FALSE(platform.removeFile(file.string()));
    EXPECT_FALSE(platform.fileExists(file.string()));
}

TEST_F(PlatformTest, DirectoriesEndWithASlash)
{
    const std::string temp = platform.getTempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    const std::string current = platform.getCurrentDir();
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), '/');
    EXPECT_TRUE(fs::equivalent(current, fs::current_path()));
}

TEST_F(PlatformTest, ProcessLookupAndKill)
{
    EXPECT_EQ(platform.getProcessId(), int(::getpid()));
    std::string self = readFile("/proc/self/comm");
    if (!self.empty() && self.back() == '\n')
        self.pop_back();
    EXPECT_TRUE(platform.isProcessRunning(self));

    // A copy of sleep under a name of our own, so that no other process is touched.
    const std::string name = "bqslp" + std::to_string(::getpid() % 100000);
    const fs::path program = dir / name;
    fs::copy_file("/bin/sleep", program);
    EXPECT_FALSE(platform.isProcessRunning(name));
    EXPECT_FALSE(platform.killProcess(name));
    ASSERT_TRUE(platform.spawnProcess(program.string(), { "30" }));
    ASSERT_TRUE(waitFor([&] { return platform.isProcessRunning(name); }));
    EXPECT_TRUE(platform.killProcess(name));
    EXPECT_TRUE(waitFor([&] { return !platform.isProcessRunning(name); }));

    // Longer than the kernel's 15-byte process name: found by its full program name only.
    const std::string longName = name + "-long-name";
    fs::copy_file("/bin/sleep", dir / longName);
    ASSERT_TRUE(platform.spawnProcess((dir / longName).string(), { "30" }));
    ASSERT_TRUE(waitFor([&] { return platform.isProcessRunning(longName); }));
    EXPECT_FALSE(platform.isProcessRunning(longName.substr(0, 15) + "x"));
    EXPECT_TRUE(platform.killProcess(longName));
    EXPECT_TRUE(waitFor([&] { return !platform.isProcessRunning(longName); }));
}

TEST_F(PlatformTest, SystemInformation)
{
    if (readFile("/proc/cpuinfo").find("model name") != std::string::npos) {
        EXPECT_FALSE(platform.getCPUName().empty());
    }
    EXPECT_GT(platform.getTotalSystemMemory(), 1024.0 * 1024.0);
    EXPECT_GT(platform.getMemoryUsage(), 0.0);
    EXPECT_LT(platform.getMemoryUsage(), platform.getTotalSystemMemory());

    const std::string os = platform.getOSName();
    EXPECT_FALSE(os.empty());
    EXPECT_EQ(os, platform.getOSName());
    utsname names {};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(os.find(names.release), std::string::npos);
    EXPECT_NE(os.find(names.machine), std::string::npos);
}

TEST_F(PlatformTest, DeviceAndShortNames)
{
    std::vector<std::string> args = { "untouched" };
    platform.init(args);
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("framework_tests"), std::string::npos);

    EXPECT_TRUE(platform.isDesktop());
    EXPECT_EQ(platform.getDeviceShortName(), "desktop");
    EXPECT_EQ(platform.getOsShortName(), "linux");
    EXPECT_EQ(platform.getDeviceShortName(Platform::Browser), "");
    EXPECT_EQ(platform.getOsShortName(Platform::macOS), "macos");
    EXPECT_EQ(Platform::getDeviceTypeByShortName("console"), Platform::Console);
    EXPECT_EQ(Platform::getDeviceTypeByShortName("Console"), Platform::DeviceUnknown);
    EXPECT_EQ(Platform::getOsByShortName("linux"), Platform::Linux);
    EXPECT_EQ(Platform::getOsByShortName("solaris"), Platform::OsUnknown);

    platform.setDeviceType(Platform::Mobile);
    EXPECT_TRUE(platform.isMobile());
    EXPECT_EQ(platform.getDeviceShortName(), "mobile");
}
