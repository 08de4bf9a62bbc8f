#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <framework/core/crypt.h>
#include <framework/core/downloadtable.h>
#include <framework/core/resourcedownloads.h>
#include <framework/core/selfupdate.h>

#include "framework/luaengine/luatestsupport.h"
#include "lzmafixtures.h"
#include "resourcetestfixture.h"

namespace
{
    class MapDownloads : public DownloadTable
    {
    public:
        std::shared_ptr<const std::string> find(std::string_view name) const override
        {
            const auto it = files.find(std::string(name));
            return it == files.end() ? nullptr : std::make_shared<const std::string>(it->second);
        }
        bool cameOverVerifiedHttps(std::string_view name) const override { return !plainHttp.contains(std::string(name)); }
        std::map<std::string, std::string> files;
        // Downloads fetched over plain HTTP.
        std::set<std::string> plainHttp;
    };

    class ResourceDownloadsTest : public ResourceTest
    {
    protected:
        void SetUp() override
        {
            ResourceTest::SetUp();
            ResourceHooks hooks;
            hooks.downloads = table;
            resources.setHooks(hooks);
            workDir = fs::path(mountWorkDir());
            writeDir = useWriteDir();
        }

        std::string zipBytes(const std::map<std::string, std::string>& entries)
        {
            const fs::path path = root / "zips" / "archive.zip";
            writeZip(path, entries);
            std::string bytes = slurp(path);
            fs::remove(path);
            return bytes;
        }

        static size_t fileCount(const fs::path& dir)
        {
            size_t count = 0;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                count += entry.is_regular_file() ? 1 : 0;
            return count;
        }

        std::shared_ptr<MapDownloads> table = std::make_shared<MapDownloads>();
        ResourceDownloads downloads{ resources };
        fs::path workDir;
        fs::path writeDir;
    };

    using ResourceDownloadsDeathTest = ResourceDownloadsTest;

    void showFatalOnStderr()
    {
        g_logger.setFatalErrorHandler([](std::string_view message) { std::fprintf(stderr, "%.*s\n", int(message.size()), message.data()); });
    }
}

TEST_F(ResourceDownloadsTest, WritesADownloadUnderItsNormalisedName)
{
    table->files["x.bin"] = "payload";
    EXPECT_TRUE(downloads.writeDownloadedFile("downloads/x.bin", "dir/x.bin", false));
    EXPECT_EQ(slurp(writeDir / "dir/x.bin"), "payload");
    EXPECT_TRUE(downloads.writeDownloadedFile("\\\\downloads\\x.bin", "/y.bin", false));
    EXPECT_EQ(slurp(writeDir / "y.bin"), "payload");

    LogCapture log;
    EXPECT_FALSE(downloads.writeDownloadedFile("nope", "n.bin", false));
    EXPECT_EQ(log.count("Cannot find downloaded file 'nope'"), 1);
}

TEST_F(ResourceDownloadsTest, LzmaDownloadsAreDecodedAndBadOnesWriteNothing)
{
    table->files["good.xz"] = lzmafixtures::encodeXz("decoded text");
    table->files["plain"] = "not lzma at all";
    EXPECT_TRUE(downloads.writeDownloadedFile("good.xz", "good.txt", true));
    EXPECT_EQ(slurp(writeDir / "good.txt"), "decoded text");
    EXPECT_FALSE(downloads.writeDownloadedFile("plain", "plain.txt", true));
    EXPECT_FALSE(fs::exists(writeDir / "plain.txt"));
}

TEST_F(ResourceDownloadsTest, WritesToTheWorkDirAndMountsItAgain)
{
    table->files["w.txt"] = "work";
    EXPECT_TRUE(downloads.writeDownloadedFileToWorkDir("w.txt", "sub/w.txt", false));
    EXPECT_TRUE(downloads.writeFileContentsToWorkDir("c.txt", "contents"));
    EXPECT_EQ(slurp(workDir / "sub/w.txt"), "work");
    EXPECT_EQ(slurp(workDir / "c.txt"), "contents");
    EXPECT_EQ(resources.getWriteDir(), writeDir.string());
    EXPECT_EQ(resources.getSearchPaths().front(), resources.getWorkDir());
    EXPECT_EQ(resources.readFileContents("/init.lua"), "-- start");
}

TEST_F(ResourceDownloadsTest, ExtractsBelowTheRootWithAndWithoutStripping)
{
    table->files["pack.zip"] = zipBytes({ { "top/a.txt", "A" }, { "top/sub/b.txt", "B" }, { "other/c.txt", "C" } });
    EXPECT_TRUE(downloads.extractDownloadedArchive("pack.zip", "out", "top", true));
    EXPECT_EQ(slurp(writeDir / "out/a.txt"), "A");
    EXPECT_EQ(slurp(writeDir / "out/sub/b.txt"), "B");
    EXPECT_TRUE(downloads.extractDownloadedZip("downloads/pack.zip", "kept/", "top", false));
    EXPECT_EQ(slurp(writeDir / "kept/top/a.txt"), "A");
    EXPECT_EQ(slurp(writeDir / "kept/top/sub/b.txt"), "B");
    EXPECT_FALSE(fs::exists(writeDir / "kept/other"));

    EXPECT_TRUE(downloads.extractDownloadedArchiveToWorkDir("pack.zip", "", "", false));
    EXPECT_EQ(slurp(workDir / "other/c.txt"), "C");
    EXPECT_EQ(resources.getSearchPaths().front(), resources.getWorkDir());
}

TEST_F(ResourceDownloadsTest, ArchivesWithNothingToWriteAnswerFalseQuietly)
{
    table->files["dirs.zip"] = zipBytes({ { "top/", "" }, { "top/sub/", "" } });
    table->files["outside.zip"] = zipBytes({ { "elsewhere/a.txt", "A" } });
    LogCapture log;
    EXPECT_FALSE(downloads.extractDownloadedArchive("dirs.zip", "out", "", false));
    EXPECT_FALSE(downloads.extractDownloadedArchive("outside.zip", "out", "top", true));
    EXPECT_EQ(log.count("archive"), 0) << log.text();
    EXPECT_EQ(fileCount(writeDir), 0u);
}

TEST_F(ResourceDownloadsTest, TraversalEntriesAreSkipped)
{
    table->files["evil.zip"] = zipBytes({ { "../../evil.txt", "E" }, { "/abs.txt", "E" }, { "a/../../up.txt", "E" }, { "fine.txt", "F" } });
    EXPECT_TRUE(downloads.extractDownloadedArchive("evil.zip", "out", "", false));
    EXPECT_EQ(slurp(writeDir / "out/fine.txt"), "F");
    EXPECT_EQ(fileCount(writeDir), 1u);
    EXPECT_FALSE(fs::exists(root / "evil.txt"));
    EXPECT_FALSE(fs::exists(writeDir / "up.txt"));
}

TEST_F(ResourceDownloadsTest, ArchivesOverTheCapsFailAndWriteNothing)
{
    struct Case
    {
        const char* name;
        ArchiveExtractor::Limits limits;
        std::map<std::string, std::string> entries;
        const char* message;
    };
    const std::string zeros(2 << 20, '\0');
    const std::string part(600 << 10, 'x');
    const Case cases[] = {
        { "bomb", { 1 << 20, 8 << 20, 100 }, { { "a.txt", "small" }, { "big.bin", zeros } }, "larger than 1048576 bytes" },
        { "total", { 1 << 20, 1 << 20, 100 }, { { "p1", part }, { "p2", part } }, "more than 1048576 bytes in total" },
        { "count", { 1 << 20, 8 << 20, 3 }, { { "1", "" }, { "2", "" }, { "3", "" }, { "4", "" } }, "more than 3 entries" },
    };
    for (const Case& c : cases) {
        table->files[c.name] = zipBytes(c.entries);
        downloads.setArchiveLimits(c.limits);
        LogCapture log;
        EXPECT_FALSE(downloads.extractDownloadedArchive(c.name, "out", "", false)) << c.name;
        EXPECT_EQ(log.count(c.message), 1) << c.name << ": " << log.text();
        EXPECT_EQ(fileCount(writeDir), 0u) << c.name;
    }
    EXPECT_LT(table->files["bomb"].size(), zeros.size() / 50) << "the bomb should be highly compressed";
}

TEST_F(ResourceDownloadsTest, BrokenOrMissingArchivesAreReported)
{
    struct Case
    {
        const char* name;
        const char* message;
    };
    table->files["empty.zip"] = "";
    table->files["junk.zip"] = "this is not an archive";
    std::string truncated = zipBytes({ { "a.txt", std::string(4000, 'a') } });
    truncated.resize(truncated.size() / 2);
    table->files["cut.zip"] = truncated;
    const Case cases[] = {
        { "missing.zip", "Cannot find downloaded archive 'missing.zip'" },
        { "empty.zip", "Downloaded archive 'empty.zip' is empty" },
        { "junk.zip", "Unable to open downloaded archive 'junk.zip'" },
        { "cut.zip", "'cut.zip'" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(downloads.extractDownloadedArchive(c.name, "out", "", false)) << c.name;
        EXPECT_EQ(log.count(c.message), 1) << c.name << ": " << log.text();
    }
    EXPECT_EQ(fileCount(writeDir), 0u);
}

TEST_F(ResourceDownloadsTest, UpdateFilesWritesOnlyVerifiedDownloads)
{
    table->files["a.lua"] = "new a";
    table->files["bad.lua"] = "tampered";
    makeFile("work/bad.lua", "good old");
    std::string upper = g_crypt.sha256("new a");
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);

    LogCapture log;
    downloads.updateFiles({ { "/a.lua", upper }, { "b.lua", g_crypt.sha256("b") }, { "", "" }, { "bad.lua", g_crypt.sha256("expected") } });
    EXPECT_EQ(slurp(workDir / "a.lua"), "new a");
    EXPECT_EQ(slurp(workDir / "bad.lua"), "good old");
    EXPECT_EQ(log.count("Cannot find file: b.lua in downloads"), 1);
    EXPECT_EQ(log.count("'bad.lua' does not match its SHA-256 digest"), 1) << log.text();
    EXPECT_EQ(resources.getSearchPaths().front(), resources.getWorkDir());
    EXPECT_EQ(resources.readFileContents("/a.lua"), "new a");
}

// A download over plain HTTP could be anything a network in between put
// there, its digest list too: the update leaves it alone.
TEST_F(ResourceDownloadsTest, UpdatesTakeOnlyDownloadsThatCameOverVerifiedHttps)
{
    table->files["a.lua"] = "new a";
    table->files["client.bin"] = "#!/bin/sh\n";
    table->plainHttp = { "a.lua", "client.bin" };
    makeFile("work/a.lua", "good old");
    downloads.setClock([] { return int64_t{ 1234 }; });

    LogCapture log;
    downloads.updateFiles({ { "a.lua", g_crypt.sha256("new a") } });
    downloads.updateExecutable("client.bin", g_crypt.sha256("#!/bin/sh\n"));
    EXPECT_EQ(slurp(workDir / "a.lua"), "good old");
    EXPECT_FALSE(fs::exists(workDir / SelfUpdate::storedCopyName(resources.getExecutablePath(), 1234)));
    for (const char* name : { "a.lua", "client.bin" })
        EXPECT_EQ(log.count(std::string("'") + name + "' did not come over verified HTTPS"), 1) << log.text();
}

TEST_F(ResourceDownloadsTest, DigestsCompareWithoutRegardToLetterCase)
{
    // An installed hash function may answer in capitals.
    ResourceHooks hooks;
    hooks.downloads = table;
    hooks.sha256 = [](std::string_view data) {
        std::string digest = g_crypt.sha256(data);
        std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
        return digest;
    };
    resources.setHooks(hooks);
    table->files["a.lua"] = "new a";
    downloads.updateFiles({ { "a.lua", g_crypt.sha256("new a") } });
    EXPECT_EQ(slurp(workDir / "a.lua"), "new a");
}

TEST_F(ResourceDownloadsTest, UpdateExecutableStoresAVerifiedExecutableCopy)
{
    table->files["client.bin"] = "#!/bin/sh\n";
    downloads.setClock([] { return int64_t{ 1234 }; });
    const std::string name = SelfUpdate::storedCopyName(resources.getExecutablePath(), 1234);

    LogCapture log;
    downloads.updateExecutable("client.bin", g_crypt.sha256("something else"));
    EXPECT_FALSE(fs::exists(workDir / name));
    EXPECT_EQ(log.count("'client.bin' does not match its SHA-256 digest"), 1);

    downloads.updateExecutable("/client.bin", g_crypt.sha256("#!/bin/sh\n"));
    ASSERT_TRUE(fs::exists(workDir / name));
    EXPECT_EQ(slurp(workDir / name), "#!/bin/sh\n");
    EXPECT_NE(fs::status(workDir / name).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(SelfUpdate::isVerifiedCopy(workDir / name));
    EXPECT_EQ(resources.getSearchPaths().front(), resources.getWorkDir());
    EXPECT_EQ(resources.readFileContents("/init.lua"), "-- start");
}

TEST_F(ResourceDownloadsDeathTest, UpdateExecutableWithAShortNameEndsTheProgram)
{
    EXPECT_EXIT((showFatalOnStderr(), downloads.updateExecutable("ab", "")), testing::ExitedWithCode(255), "Invalid executable name");
    EXPECT_EXIT((showFatalOnStderr(), downloads.updateExecutable("absent.bin", "")), testing::ExitedWithCode(255), "Cannot find executable: absent.bin in downloads");
}

TEST_F(ResourceDownloadsTest, ChecksumsOfEveryVirtualFile)
{
    makeFile("work/m/a.txt", "abc");
    const auto checksums = downloads.filesChecksums();
    ASSERT_EQ(checksums.count("/m/a.txt"), 1u);
    EXPECT_EQ(checksums.at("/m/a.txt"), "352441c2");
    EXPECT_EQ(checksums.count("/init.lua"), 1u);
    const std::string self = downloads.selfChecksum();
    EXPECT_FALSE(self.empty());
    EXPECT_EQ(downloads.selfChecksum(), self);
}
