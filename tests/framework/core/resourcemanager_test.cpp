#include <gtest/gtest.h>

#include <sstream>

#include <framework/core/downloadtable.h>
#include <framework/stdext/exception.h>

#include "resourcetestfixture.h"

namespace
{
    class FakeDownloads : public DownloadTable
    {
    public:
        std::shared_ptr<const std::string> find(std::string_view name) const override
        {
            asked.emplace_back(name);
            const auto it = files.find(std::string(name));
            return it == files.end() ? nullptr : std::make_shared<const std::string>(it->second);
        }
        std::map<std::string, std::string> files;
        mutable std::vector<std::string> asked;
    };

    std::vector<std::string> physfsSearchPath()
    {
        std::vector<std::string> paths;
        char** list = PHYSFS_getSearchPath();
        for (char** p = list; *p; ++p)
            paths.emplace_back(*p);
        PHYSFS_freeList(list);
        return paths;
    }

    std::vector<std::string> asVector(const std::list<std::string>& list) { return { list.begin(), list.end() }; }
}

// ---- Work directory, user and write directories, search path ----------------

using ResourceDirs = ResourceTest;

TEST_F(ResourceDirs, CurrentDirectoryWinsAndIsNotListed)
{
    makeFile("init.lua");
    ASSERT_TRUE(resources.discoverWorkDir("init.lua"));
    EXPECT_EQ(resources.getWorkDir(), root.generic_string() + "/");
    EXPECT_TRUE(resources.getSearchPaths().empty());
    EXPECT_EQ(physfsSearchPath().size(), 1u);
    EXPECT_TRUE(resources.removeSearchPath(resources.getWorkDir()));
    EXPECT_TRUE(physfsSearchPath().empty());
}

TEST_F(ResourceDirs, CandidatesAfterTheCurrentDirectoryInOrder)
{
    // The test binary's own directory is the base directory; its parent is the build tree.
    const std::string base = resources.getBaseDir();
    ASSERT_FALSE(base.empty());
    ASSERT_TRUE(fs::exists(fs::path(base) / "framework_tests"));
    EXPECT_TRUE(resources.discoverWorkDir("framework_tests"));
    EXPECT_EQ(resources.getWorkDir(), base);
    resources.removeSearchPath(base);

    ASSERT_TRUE(fs::exists(fs::path(base) / ".." / "CMakeCache.txt"));
    ASSERT_FALSE(fs::exists(fs::path(base) / "CMakeCache.txt"));
    EXPECT_TRUE(resources.discoverWorkDir("CMakeCache.txt"));
    EXPECT_EQ(resources.getWorkDir(), base + "../");
    EXPECT_EQ(physfsSearchPath().size(), 1u) << "failed candidates are unmounted";
}

TEST_F(ResourceDirs, NoCandidateLeavesNothingMounted)
{
    EXPECT_FALSE(resources.discoverWorkDir("no-such-start-script.lua"));
    EXPECT_TRUE(resources.getWorkDir().empty());
    EXPECT_TRUE(physfsSearchPath().empty());
}

// By the base-directory rules an empty or relative XDG_DATA_HOME counts as
// unset: the folder goes below HOME, never to the root or the current directory.
TEST_F(ResourceDirs, UnusableDataHomeCountsAsUnset)
{
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", (root / "home").c_str(), 1);
    for (const char* dataHome : { "", "relative/data" }) {
        ::setenv("XDG_DATA_HOME", dataHome, 1);
        EXPECT_EQ(resources.getUserDir(), (root / "home" / ".local" / "share" / "brisquel").string() + "/") << '"' << dataHome << '"';
        EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "brisquel"));
    }
    EXPECT_FALSE(fs::exists("relative"));
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(ResourceDirs, ExecutablePathIsAbsolute)
{
    EXPECT_TRUE(resources.getExecutablePath().is_absolute());
    EXPECT_EQ(resources.getExecutablePath().filename(), "framework_tests");
}

TEST_F(ResourceDirs, UserWriteDirWithoutOptionIsBelowThePreferenceDirectory)
{
    const std::string userDir = resources.getUserDir();
    ASSERT_FALSE(userDir.empty());
    // The data folder followed by the compact name alone: the library leaves
    // the organisation name out on Linux (the README gives this path).
    EXPECT_EQ(userDir, (root / "xdg").string() + "/brisquel/");

    ASSERT_TRUE(resources.setupUserWriteDir("x"));
    EXPECT_EQ(resources.getWriteDir(), userDir + "x");
    EXPECT_TRUE(fs::is_directory(userDir + "x"));
    EXPECT_EQ(resources.getSearchPaths().back(), userDir + "x");

    // The second time the directory exists and is accepted at once.
    EXPECT_TRUE(resources.setupUserWriteDir("x"));
    EXPECT_EQ(resources.getSearchPaths().size(), 1u);
}

TEST_F(ResourceDirs, UserWriteDirOptionIsMadeAbsoluteAndCreated)
{
    resources.setUserDirOption("data/u");
    ASSERT_TRUE(resources.setupUserWriteDir("x"));
    EXPECT_EQ(resources.getWriteDir(), (root / "data/u").generic_string());
    EXPECT_TRUE(fs::is_directory(root / "data/u"));
    EXPECT_FALSE(fs::exists(root / "data/u/x"));
}

TEST_F(ResourceDirs, UserWriteDirOptionThatIsAFileFails)
{
    makeFile("blocker");
    resources.setUserDirOption("blocker/u");
    EXPECT_FALSE(resources.setupUserWriteDir("x"));
    EXPECT_TRUE(resources.getWriteDir().empty());
}

TEST_F(ResourceDirs, SetWriteDirMovesTheWriteDirectoryToTheBack)
{
    fs::create_directories(root / "w1");
    fs::create_directories(root / "w2");
    fs::create_directories(root / "pkg");
    const std::string w1 = (root / "w1").string(), w2 = (root / "w2").string(), pkg = (root / "pkg").string();

    ASSERT_TRUE(resources.setWriteDir(w1));
    ASSERT_TRUE(resources.addSearchPath(pkg, false));
    ASSERT_TRUE(resources.setWriteDir(w2));
    EXPECT_EQ(resources.getSearchPaths(), (std::deque<std::string>{ pkg, w2 }));
    ASSERT_TRUE(resources.addSearchPath(w1, false));
    ASSERT_TRUE(resources.setWriteDir(w2));
    EXPECT_EQ(resources.getSearchPaths(), (std::deque<std::string>{ pkg, w1, w2 }));
    EXPECT_EQ(physfsSearchPath(), (std::vector<std::string>{ pkg, w1, w2 }));

    EXPECT_FALSE(resources.setWriteDir((root / "missing").string()));
    EXPECT_EQ(resources.getWriteDir(), w2);
}

TEST_F(ResourceDirs, SearchPathOrderFollowsFrontAndBackMounts)
{
    const std::string work = mountWorkDir();
    for (const char* name : { "front1", "front2", "back1" })
        makeFile(fs::path(name) / "which.txt", name);
    makeFile("work/which.txt", "work");
    const std::string f1 = (root / "front1").string(), f2 = (root / "front2").string(), b1 = (root / "back1").string();

    ASSERT_TRUE(resources.addSearchPath(b1, false));
    EXPECT_EQ(resources.readFileContents("/which.txt"), "work");
    ASSERT_TRUE(resources.addSearchPath(f1, true));
    ASSERT_TRUE(resources.addSearchPath(f2, true));
    EXPECT_EQ(resources.getSearchPaths(), (std::deque<std::string>{ f2, f1, b1 }));
    EXPECT_EQ(physfsSearchPath(), (std::vector<std::string>{ f2, f1, work, b1 }));
    EXPECT_EQ(resources.readFileContents("/which.txt"), "front2");
    ASSERT_TRUE(resources.removeSearchPath(f2));
    EXPECT_EQ(resources.readFileContents("/which.txt"), "front1");
    EXPECT_FALSE(resources.removeSearchPath(f2));
}

TEST_F(ResourceDirs, UnmountablePathIsTriedBelowRecordedSearchPaths)
{
    EXPECT_FALSE(resources.addSearchPath("mods", true)) << "empty list: refused at once";
    fs::create_directories(root / "game/mods");
    const std::string game = (root / "game").string() + "/";
    ASSERT_TRUE(resources.addSearchPath(game, false));
    fs::current_path(root / "game/mods");
    fs::current_path(root);
    ASSERT_TRUE(resources.addSearchPath("mods", true));
    EXPECT_EQ(resources.getSearchPaths().front(), game + "mods");
    EXPECT_FALSE(resources.addSearchPath("nothing-here", true));
}

// ---- Path resolution and file access ---------------------------------------

using ResourceFiles = ResourceTest;

TEST_F(ResourceFiles, ResolvePathTable)
{
    std::string source;
    bool drawPool = false;
    ResourceHooks hooks;
    hooks.currentSourcePath = [&] { return source; };
    hooks.preparingDrawPool = [&] { return drawPool; };
    resources.setHooks(hooks);

    struct Case { const char* source; bool drawPool; const char* path; const char* expected; };
    const Case cases[] = {
        { "", false, "/a//b", "/a/b" }, { "", false, "///a", "//a" }, { "", false, "x.png", "/x.png" },
        { "", false, "", "/" }, { "/modules/game", false, "x.png", "/modules/game/x.png" },
        { "/modules/game", false, "../x.png", "/modules/game/../x.png" },
        { "/modules/game", false, "/abs.png", "/abs.png" }, { "/modules/game", true, "x.png", "/x.png" },
    };
    for (const auto& c : cases) {
        source = c.source;
        drawPool = c.drawPool;
        EXPECT_EQ(resources.resolvePath(c.path), c.expected) << c.source << " " << c.path;
    }
}

TEST_F(ResourceFiles, FileTypesAreCaseSensitive)
{
    EXPECT_EQ(ResourceManager::guessFilePath("image", "png"), "image.png");
    EXPECT_EQ(ResourceManager::guessFilePath("image.png", "png"), "image.png");
    EXPECT_EQ(ResourceManager::guessFilePath("image.PNG", "png"), "image.PNG.png");
    EXPECT_FALSE(ResourceManager::isFileType("png", "png"));
    EXPECT_TRUE(ResourceManager::isFileType(".png", "png"));
    EXPECT_FALSE(ResourceManager::isFileType("imagepng", "png"));
}

TEST_F(ResourceFiles, FilesDirectoriesAndDownloads)
{
    mountWorkDir();
    makeFile("work/dir/file.txt", "f");
    makeFile("work/downloads/map.zip", "mounted");
    auto downloads = std::make_shared<FakeDownloads>();
    downloads->files["map.zip"] = "downloaded";
    ResourceHooks hooks;
    hooks.downloads = downloads;
    resources.setHooks(hooks);

    EXPECT_TRUE(resources.fileExists("/dir/file.txt"));
    EXPECT_FALSE(resources.fileExists("/dir")) << "a directory is not a file";
    EXPECT_TRUE(resources.directoryExists("/dir"));
    EXPECT_FALSE(resources.directoryExists("/dir/file.txt"));
    EXPECT_TRUE(resources.directoryExists("/downloads"));

    EXPECT_TRUE(resources.fileExists("/downloads/map.zip"));
    EXPECT_EQ(downloads->asked.back(), "map.zip");
    EXPECT_FALSE(resources.fileExists("/downloads/other.zip"));
    EXPECT_EQ(resources.readFileContents("/downloads/map.zip"), "downloaded");
    ASSERT_NE(resources.getDownloadedFile("\\downloads\\map.zip"), nullptr);
    EXPECT_EQ(*resources.getDownloadedFile("downloads/map.zip"), "downloaded");
    EXPECT_EQ(resources.getDownloadedFile("downloads/none"), nullptr);
}

TEST_F(ResourceFiles, ReadingWholeFiles)
{
    mountWorkDir();
    makeFile("work/empty.txt");
    makeFile("work/text.txt", std::string("a\0b", 3));
    EXPECT_EQ(resources.readFileContents("/text.txt"), std::string("a\0b", 3));
    EXPECT_EQ(resources.readFileContents("/empty.txt"), "");

    std::stringstream stream;
    resources.readFileStream("/empty.txt", stream);
    EXPECT_TRUE(stream.eof());
    resources.readFileStream("/text.txt", stream);
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(stream.str(), std::string("a\0b", 3));

    try {
        resources.readFileContents("missing.txt");
        FAIL();
    } catch (const stdext::exception& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("unable to open file '/missing.txt': ")) << e.what();
    }
    EXPECT_THROW(resources.openFile("/missing.txt"), stdext::exception);
}

TEST_F(ResourceFiles, WritingGoesToTheWriteDirectoryByReplacement)
{
    mountWorkDir();
    EXPECT_FALSE(resources.writeFileContents("nowhere.txt", "x")) << "no write directory yet";
    const fs::path writeDir = useWriteDir();

    EXPECT_FALSE(resources.writeFileContents("a\\b.txt", "x")) << "the directory a is missing";
    const std::string data = "payload";
    EXPECT_TRUE(resources.writeFile("a\\b.txt", data.data(), static_cast<uint32_t>(data.size()), true));
    EXPECT_EQ(slurp(writeDir / "a/b.txt"), "payload");
    EXPECT_TRUE(resources.writeFileContents("/a/b.txt", "new"));
    EXPECT_EQ(slurp(writeDir / "a/b.txt"), "new");
    EXPECT_EQ(resources.readFileContents("/a/b.txt"), "new") << "the write directory is searched";

    // The target is a directory: the rename fails and nothing else changes.
    fs::create_directories(writeDir / "busy/inner");
    EXPECT_FALSE(resources.writeFileContents("busy", "x"));
    EXPECT_TRUE(fs::is_directory(writeDir / "busy/inner"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(writeDir))
        ++entries;
    EXPECT_EQ(entries, 4u) << "a, a/b.txt, busy, busy/inner and no temporary file";

    EXPECT_FALSE(resources.writeFileContents("../escape.txt", "x"));
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
}

TEST_F(ResourceFiles, MakeDirectoriesChecksEveryPrefix)
{
    mountWorkDir();
    const fs::path writeDir = useWriteDir();
    makeFile("write/a", "file");
    EXPECT_FALSE(resources.makeDirectories("a/b"));
    EXPECT_TRUE(resources.makeDirectories("x/y/z"));
    EXPECT_TRUE(fs::is_directory(writeDir / "x/y/z"));

    // A directory that only the work directory has is still made in the write directory.
    fs::create_directories(root / "work/mods");
    EXPECT_TRUE(resources.makeDirectories("mods/sub"));
    EXPECT_TRUE(fs::is_directory(writeDir / "mods/sub"));
    const std::string data = "d";
    EXPECT_TRUE(resources.writeFile("mods/n/file.txt", data.data(), 1, true));
    EXPECT_EQ(slurp(writeDir / "mods/n/file.txt"), "d");
}

TEST_F(ResourceFiles, DeleteResolvesButMakeDirAndCreateFileDoNot)
{
    mountWorkDir();
    const fs::path writeDir = useWriteDir();
    makeFile("write/modules/game/old.txt", "x");
    ResourceHooks hooks;
    hooks.currentSourcePath = [] { return std::string("/modules/game"); };
    resources.setHooks(hooks);

    EXPECT_TRUE(resources.deleteFile("old.txt"));
    EXPECT_FALSE(fs::exists(writeDir / "modules/game/old.txt"));
    EXPECT_TRUE(resources.makeDir("made"));
    EXPECT_TRUE(fs::is_directory(writeDir / "made"));
    resources.createFile("created.bin")->close();
    EXPECT_TRUE(fs::exists(writeDir / "created.bin"));
    EXPECT_THROW(resources.createFile("../out.bin"), stdext::exception);
}

TEST_F(ResourceFiles, RealPathsAndFileTimesInSeconds)
{
    const std::string work = mountWorkDir();
    makeFile("work/data/things.dat", "t");
    fs::last_write_time(root / "work/data/things.dat", fs::file_time_type::clock::now() - std::chrono::hours(48));
    EXPECT_EQ(resources.getRealDir("/data/things.dat"), work);
    EXPECT_EQ(resources.getRealPath("/data/things.dat"), work + "//data/things.dat");

    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const int64_t time = resources.getFileTime("/data/things.dat");
    EXPECT_NEAR(static_cast<double>(time), static_cast<double>(now - 48 * 3600), 5.0);
    EXPECT_EQ(resources.getRealDir("/nothing"), "");
    EXPECT_EQ(resources.getFileTime("/nothing"), 0);
}

TEST_F(ResourceFiles, ShortFilesAreNotPadded)
{
    mountWorkDir();
    makeFile("work/file.bin", "abcdef");
    auto stream = resources.openFile("/file.bin");
    char buffer[8] = {};
    EXPECT_EQ(stream->read(buffer, 4, 2), 6u) << "file mode answers the bytes read";
    EXPECT_EQ(std::string(buffer, 8), std::string("abcdef\0\0", 8));
}

// ---- Listings, packages and checksums ----------------------------------------

using ResourceListings = ResourceTest;

TEST_F(ResourceListings, ListingsAreSortedAndRecursive)
{
    mountWorkDir();
    for (const char* file : { "modules/zeta/z.lua", "modules/alpha/a.lua", "modules/alpha/sub/deep.lua", "modules/top.lua", "dir/a/x.lua", "dir/b.lua" })
        makeFile(fs::path("work") / file);

    EXPECT_EQ(asVector(resources.listDirectoryFiles("/modules", true)),
              (std::vector<std::string>{ "/modules/alpha", "/modules/top.lua", "/modules/zeta" }));
    EXPECT_EQ(asVector(resources.listDirectoryFiles("/", true)),
              (std::vector<std::string>{ "/dir", "/init.lua", "/modules" }));
    EXPECT_EQ(asVector(resources.listDirectoryFiles("/dir", true, false, true)),
              (std::vector<std::string>{ "/dir/a/x.lua", "/dir/b.lua" }));
    EXPECT_EQ(asVector(resources.listDirectoryFiles("/modules", true, false, true)),
              (std::vector<std::string>{ "/modules/alpha/a.lua", "/modules/alpha/sub/deep.lua", "/modules/top.lua", "/modules/zeta/z.lua" }));
    EXPECT_EQ(asVector(resources.listDirectoryFiles("modules")), (std::vector<std::string>{ "alpha", "top.lua", "zeta" }));
    EXPECT_TRUE(resources.listDirectoryFiles("/none").empty());
}

TEST_F(ResourceListings, ListingMergesSearchPathEntries)
{
    mountWorkDir();
    makeFile("work/m/b.txt");
    makeFile("extra/m/a.txt");
    makeFile("extra/m/b.txt");
    ASSERT_TRUE(resources.addSearchPath((root / "extra").string(), false));
    EXPECT_EQ(asVector(resources.listDirectoryFiles("/m")), (std::vector<std::string>{ "a.txt", "b.txt" }));
}

TEST_F(ResourceListings, SymlinkCyclesEnd)
{
    mountWorkDir();
    makeFile("work/loop/file.txt");
    fs::create_directory_symlink(root / "work/loop", root / "work/loop/again");
    // The library reports a link as a link, so the virtual listing does not descend.
    EXPECT_EQ(asVector(resources.listDirectoryFiles("/loop", true, false, true)),
              (std::vector<std::string>{ "/loop/again", "/loop/file.txt" }));

    // The native listing follows links down to the depth cap.
    const auto native = resources.getDirectoryFiles((root / "work/loop").string(), false, true);
    ASSERT_EQ(native.size(), static_cast<size_t>(ResourceManager::MaxListingDepth));
    std::string deepest = (root / "work/loop").generic_string();
    for (int level = 1; level < ResourceManager::MaxListingDepth; ++level)
        deepest += "/again";
    EXPECT_NE(std::find(native.begin(), native.end(), deepest + "/file.txt"), native.end());
}

TEST_F(ResourceListings, PackagesMountedFromZipsSortLastFirst)
{
    mountWorkDir();
    writeZip(root / "work/a.zip", { { "same.txt", "from a" }, { "only-a.txt", "a" } });
    writeZip(root / "work/b.zip", { { "same.txt", "from b" }, { "data/inner.txt", "inner" } });
    makeFile("work/c.zip.txt", "not a package");
    resources.searchAndAddPackages("/", ".zip");

    const auto paths = resources.getSearchPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0].ends_with("/b.zip")) << paths[0];
    EXPECT_TRUE(paths[1].ends_with("/a.zip")) << paths[1];
    EXPECT_EQ(resources.readFileContents("/same.txt"), "from b");
    EXPECT_EQ(resources.readFileContents("/only-a.txt"), "a");
    EXPECT_EQ(resources.readFileContents("/data/inner.txt"), "inner");
    EXPECT_EQ(resources.getRealDir("/data/inner.txt"), paths[0]);
    EXPECT_EQ(asVector(resources.listDirectoryFiles("/data", true)), (std::vector<std::string>{ "/data/inner.txt" }));
}

TEST_F(ResourceListings, PackagesOfASubdirectory)
{
    mountWorkDir();
    writeZip(root / "work/packages/p.zip", { { "p.txt", "p" } });
    makeFile("work/packages/broken.zip", "not a zip");
    resources.searchAndAddPackages("/packages", ".zip");
    ASSERT_EQ(resources.getSearchPaths().size(), 1u);
    EXPECT_EQ(resources.readFileContents("/p.txt"), "p");
}

TEST_F(ResourceListings, ChecksumsAreCachedPerPathText)
{
    mountWorkDir();
    makeFile("work/a.lua", "123456789");
    EXPECT_EQ(resources.fileChecksum("/a.lua"), "cbf43926");
    makeFile("work/a.lua", "changed");
    EXPECT_EQ(resources.fileChecksum("/a.lua"), "cbf43926") << "the first value stays";
    EXPECT_NE(resources.fileChecksum("a.lua"), "cbf43926") << "another text is computed anew";
    EXPECT_EQ(resources.fileChecksum("a.lua"), resources.fileChecksum("a.lua"));

    EXPECT_EQ(resources.fileChecksum("/late.lua"), "");
    makeFile("work/late.lua", "");
    EXPECT_EQ(resources.fileChecksum("/late.lua"), "0") << "a failure is not cached";

    makeFile("work/lead.lua", "\x01");
    EXPECT_EQ(resources.fileChecksum("/lead.lua"), "a505df1b");
}

TEST_F(ResourceListings, ChecksumHookReplacesTheDefault)
{
    mountWorkDir();
    makeFile("work/a.lua", "abc");
    ResourceHooks hooks;
    hooks.crc32 = [](std::string_view data) { return "crc:" + std::string(data); };
    resources.setHooks(hooks);
    EXPECT_EQ(resources.fileChecksum("/a.lua"), "crc:abc");
}

TEST_F(ResourceListings, Sha256OfFiles)
{
    mountWorkDir();
    makeFile("work/abc.txt", "abc");
    EXPECT_EQ(resources.fileSha256("/abc.txt"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(resources.fileSha256("/missing.txt"), "");
    EXPECT_EQ(resources.fileSha256InWorkDir("abc.txt"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(resources.fileSha256InWorkDir("../abc.txt"), "");
}

// ---- Work-directory files and native paths ------------------------------------

using ResourceWorkDir = ResourceTest;

TEST_F(ResourceWorkDir, FileExistsInWorkDirTable)
{
    mountWorkDir();
    makeFile("work/modules/x.lua");
    makeFile("work/b");
    makeFile("secret");
    const std::pair<const char*, bool> cases[] = {
        { "modules/x.lua", true }, { "/modules/x.lua", true }, { "modules\\x.lua", true }, { "a/../b", true },
        { "modules", false }, { "../secret", false }, { "a/../../secret", false }, { "C:/x", false }, { "", false },
        { "//localhost/secret", false },
    };
    for (const auto& [text, exists] : cases)
        EXPECT_EQ(resources.fileExistsInWorkDir(text), exists) << text;
}

TEST_F(ResourceWorkDir, ReadingWorkDirFiles)
{
    const std::string work = mountWorkDir();
    makeFile("work/bin/data", std::string("x\0y", 3));
    EXPECT_EQ(resources.readFileContentsFromWorkDir("bin\\data"), std::string("x\0y", 3));
    try {
        resources.readFileContentsFromWorkDir("..");
        FAIL();
    } catch (const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "invalid workdir file path '..'");
    }
    try {
        resources.readFileContentsFromWorkDir("missing.txt");
        FAIL();
    } catch (const stdext::exception& e) {
        EXPECT_EQ(std::string(e.what()), "unable to open workdir file '" + (fs::path(work) / "missing.txt").generic_string() + "'");
    }
}

TEST_F(ResourceWorkDir, NativeDirectoryListings)
{
    makeFile("native/a.txt");
    makeFile("native/s/b.txt");
    fs::create_directories(root / "emptydir");
    const std::string native = (root / "native").string();

    auto names = resources.getDirectoryFiles(native, true, true);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "a.txt", "b.txt" }));
    EXPECT_EQ(resources.getSearchPaths().size(), 2u) << "each visited directory is mounted";

    names = resources.getDirectoryFiles(native, true, false);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{ "a.txt", "s" }));

    auto full = resources.getDirectoryFiles(native, false, true);
    std::sort(full.begin(), full.end());
    EXPECT_EQ(full, (std::vector<std::string>{ (root / "native/a.txt").generic_string(), (root / "native/s/b.txt").generic_string() }));

    const size_t mounted = resources.getSearchPaths().size();
    EXPECT_TRUE(resources.getDirectoryFiles((root / "missing").string(), true, false).empty());
    EXPECT_EQ(resources.getSearchPaths().size(), mounted) << "a missing directory mounts nothing";
    EXPECT_TRUE(resources.getDirectoryFiles((root / "emptydir").string(), true, false).empty());
    EXPECT_EQ(resources.getSearchPaths().front(), (root / "emptydir").generic_string());
}

TEST(ResourceManagerLifecycle, TerminateWithoutInitDoesNothing)
{
    ResourceManager resources;
    resources.terminate();
    EXPECT_FALSE(PHYSFS_isInit());
}

// A second copy of the program on a user directory in use reads it but writes
// nothing there: the first copy's settings stay as it wrote them.
TEST_F(ResourceDirs, UserWriteDirInUseByAnotherCopyIsOnlyRead)
{
    const fs::path dir = root / "data/u";
    makeFile("data/u/settings.qvml", "first copy's");
    // The first copy (flock locks belong to each opening of the file, so one
    // held here stands for another process's).
    DirectoryLock first;
    ASSERT_EQ(first.take(dir.string()), DirectoryLock::Result::Taken);

    resources.setUserDirOption("data/u");
    ASSERT_TRUE(resources.setupUserWriteDir("x"));
    EXPECT_TRUE(resources.isWriteDirInUse());
    EXPECT_EQ(resources.getWriteDir(), dir.generic_string());
    EXPECT_EQ(resources.readFileContents("/settings.qvml"), "first copy's");
    // Told so once, at the start: the saves it leaves out log nothing more.
    std::string errors;
    g_logger.setOnLog([&errors](Fw::LogLevel level, std::string_view message, int64_t) {
        if (level >= Fw::LogWarning)
            errors += std::string(message) + "\n";
    });
    EXPECT_FALSE(resources.writeFileContents("/settings.qvml", "second copy's"));
    EXPECT_FALSE(resources.writeFileContents("/other.txt", "x"));
    EXPECT_FALSE(resources.deleteFile("/settings.qvml"));
    g_logger.setOnLog(nullptr);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(slurp(dir / "settings.qvml"), "first copy's");
    EXPECT_FALSE(fs::exists(dir / "other.txt"));

    // Once the first copy is gone the directory is the next one's.
    first.release();
    ASSERT_TRUE(resources.setupUserWriteDir("x"));
    EXPECT_FALSE(resources.isWriteDirInUse());
    EXPECT_TRUE(resources.writeFileContents("/settings.qvml", "second copy's"));
    EXPECT_EQ(slurp(dir / "settings.qvml"), "second copy's");
    DirectoryLock third;
    EXPECT_EQ(third.take(dir.string()), DirectoryLock::Result::HeldElsewhere);
}
