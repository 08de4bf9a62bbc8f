#include <gtest/gtest.h>

#include <framework/core/resourcemanager.h>
#include <framework/core/safepath.h>

namespace
{
    struct SafeCase { std::string_view text; const char* expected; };
    struct EntryCase { const char* entry; const char* root; bool strip; const char* expected; };
}

TEST(SafePath, WorkDirTexts)
{
    const SafeCase cases[] = {
        { "modules/x.lua", "modules/x.lua" }, { "/modules/x.lua", "modules/x.lua" },
        { "modules\\x.lua", "modules/x.lua" }, { "a/../b", "b" }, { "./a//b/./c", "a/b/c" }, { "a/", "a/" },
        { "...", "..." },
        // Everything below names the root itself, climbs above it, or is absolute somewhere.
        { "", "" }, { ".", "" }, { "./", "" }, { "..", "" }, { "../x", "" }, { "a/../..", "" }, { "a/../../b", "" },
        { "a/..", "" }, { "a/../", "" }, { "C:/x", "" }, { "c:x", "" }, { "C:\\x", "" },
        { "x/../C:/Windows", "" }, { "?\\../C:\\W", "" }, { "///..", "" }, { "\\\\C:\\x", "" },
        { std::string_view("a\0/../../x", 10), "" },
        // Every leading slash goes first, so network and device prefixes become plain names.
        { "//server/share/x", "server/share/x" }, { "\\\\server\\share\\x", "server/share/x" }, { "///x", "x" },
        { "\\\\.\\device", "device" }, { "\\\\?\\C:\\x", "?/C:/x" }, { "/\\/x/../y", "y" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceManager::safeRelativePath(c.text).generic_string(), c.expected) << c.text;
}

TEST(SafePath, LeadingSlashIsAbsoluteUnlessRooted)
{
    EXPECT_TRUE(SafePath::relative("/etc/passwd", false).empty());
    EXPECT_EQ(SafePath::relative("/etc/passwd", true).generic_string(), "etc/passwd");
    for (const char* prefixed : { "//server/share/x", "\\\\server\\share\\x", "\\\\?\\C:\\x", "///x" })
        EXPECT_TRUE(SafePath::relative(prefixed, true).empty()) << prefixed << ": only one leading slash means the root";
    EXPECT_EQ(SafePath::relative("a:b/c", false).generic_string(), "") << "drive form";
    EXPECT_EQ(SafePath::relative("ab:c/d", false).generic_string(), "ab:c/d") << "a plain name with a colon";
}

TEST(SafePath, ArchiveEntryMapping)
{
    const EntryCase cases[] = {
        { "client/data/x.png", "data", true, "x.png" },
        { "client/data/x.png", "data", false, "data/x.png" },
        { "client/metadata/x.png", "data", true, "" },
        { "data/x.png", "/data/", true, "x.png" },
        { "data\\sub\\x.png", "data", true, "sub/x.png" },
        { "data/", "data", true, "" },
        { "top/a/b.txt", "", true, "a/b.txt" },
        { "b.txt", "", true, "b.txt" },
        { "top/../../evil", "", true, "" },
        { "top/../../evil", "", false, "" },
        { "./a.txt", "", false, "a.txt" },
        { "././a.txt", "", false, "a.txt" },
        { "/etc/passwd", "", false, "" },
        { "x//etc/passwd", "", true, "" },
        { "C:/Windows/x", "", false, "" },
        { "top/C:/x", "", true, "" },
        { "\\\\host\\share\\x", "", false, "" },
        { "data/../../x", "data", true, "" },
        { "pkg/update.zip", "update.zip", false, "update.zip" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceManager::mapArchiveEntryPath(c.entry, c.root, c.strip), c.expected)
            << c.entry << " root=" << c.root << " strip=" << c.strip;
}

TEST(SafePath, FileNameOfNativePaths)
{
    EXPECT_EQ(ResourceManager::getFileName("/a/b.txt"), "b.txt");
    EXPECT_EQ(ResourceManager::getFileName("a\\b\\c.txt"), "c.txt");
    EXPECT_EQ(ResourceManager::getFileName("dir/"), "");
    EXPECT_EQ(ResourceManager::getFileName("/"), "");
    EXPECT_EQ(ResourceManager::getFileName("plain"), "plain");
}
