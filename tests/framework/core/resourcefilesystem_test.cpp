#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <physfs.h>

#include <framework/core/config.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>

#include "support/tempworkdir.h"
#include "configtestsupport.h"

#include <csignal>

#include <framework/core/configmanager.h>
#include <framework/stdext/nativefilesystem.h>

#include <sys/resource.h>
#include <sys/stat.h>

// Settings and documents of the running program live in the virtual file
// system: read from any search path, written to the write directory.
class ResourceFileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = std::filesystem::canonical(scratch.path());
        std::filesystem::create_directories(root / "work");
        std::filesystem::create_directories(root / "write");
        ASSERT_EQ(PHYSFS_isInit(), 0);
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath((root / "work").string(), true));
        ASSERT_TRUE(g_resources.setWriteDir((root / "write").string()));
        Config::setFileSystem(&files);
        QVMLDocument::setFileSystem(&files);
    }

    void TearDown() override
    {
        Config::setFileSystem(nullptr);
        QVMLDocument::setFileSystem(nullptr);
        g_resources.terminate();
    }

    void writeNative(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    static std::string readNative(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ResourceFileSystem files;
    testsupport::TempWorkDir scratch;
    std::filesystem::path root;
};

TEST_F(ResourceFileSystemTest, ConfigReadFromTheSearchPathAndSavedToTheWriteDirectory)
{
    writeNative(root / "work" / "settings.qvml", "volume: 7\n");
    Config config;
    ASSERT_TRUE(config.load("/settings.qvml"));
    EXPECT_EQ(config.getValue("volume"), "7");

    config.setValue("volume", "9");
    ASSERT_TRUE(config.save());
    EXPECT_NE(readNative(root / "write" / "settings.qvml").find("volume: 9"), std::string::npos);
    // The search path's copy is left alone.
    EXPECT_EQ(readNative(root / "work" / "settings.qvml"), "volume: 7\n");

    Config missing;
    EXPECT_FALSE(missing.load("/absent.qvml"));
}

TEST_F(ResourceFileSystemTest, UnparsableConfigInTheWriteDirectoryIsMovedAside)
{
    const std::string broken = "a: 1\n  \tb: [unclosed\n";
    writeNative(root / "write" / "settings.qvml", broken);
    Config config;
    EXPECT_FALSE(config.load("/settings.qvml"));
    EXPECT_FALSE(std::filesystem::exists(root / "write" / "settings.qvml"));
    EXPECT_EQ(readNative(root / "write" / "settings.qvml.unparsable"), broken);
}

TEST_F(ResourceFileSystemTest, MarkupDocumentsResolveThroughTheResourceManager)
{
    writeNative(root / "work" / "style.qvml", "Button\n  text: ok\n");
    const QVMLDocumentPtr document = QVMLDocument::parse("/style.qvml");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->source(), "/style.qvml");
    ASSERT_TRUE(document->get("Button"));
}

// A broken file of the work directory is not the user's to rename: it stays,
// and the settings the program keeps are saved to the write directory.
TEST_F(ResourceFileSystemTest, UnparsableConfigInTheWorkDirectoryStaysInPlace)
{
    const std::string broken = "a: 1\n  \tb: [unclosed\n";
    writeNative(root / "work" / "settings.qvml", broken);
    Config config;
    {
        configtest::LogCapture log;
        EXPECT_FALSE(config.load("/settings.qvml"));
        EXPECT_EQ(log.count("Unable to parse configuration file '/settings.qvml': "), 1u) << log.text();
        EXPECT_EQ(log.count("Left the unparsable configuration file '/settings.qvml' in place"), 1u) << log.text();
    }
    EXPECT_EQ(readNative(root / "work" / "settings.qvml"), broken);
    EXPECT_FALSE(std::filesystem::exists(root / "work" / "settings.qvml.unparsable"));

    config.setValue("volume", "3");
    ASSERT_TRUE(config.save());
    EXPECT_NE(readNative(root / "write" / "settings.qvml").find("volume: 3"), std::string::npos);
    EXPECT_EQ(readNative(root / "work" / "settings.qvml"), broken);
}

// A FIFO would block the read for good, a huge file would fill the memory:
// both are refused before any blocking open, through either file system, for
// configuration files, settings and config.ini alike.
TEST_F(ResourceFileSystemTest, SpecialAndOversizedFilesAreRefused)
{
    ASSERT_EQ(::mkfifo((root / "work" / "fifo.qvml").c_str(), 0600), 0);
    std::filesystem::create_directories(root / "work" / "folder.qvml");
    writeNative(root / "work" / "huge.qvml", "");
    std::filesystem::resize_file(root / "work" / "huge.qvml", FileSystem::maxFileSize + 1);
    writeNative(root / "work" / "edge.qvml", "");
    std::filesystem::resize_file(root / "work" / "edge.qvml", FileSystem::maxFileSize);

    const NativeFileSystem native((root / "work").string());
    const FileSystem* systems[] = { &files, &native };
    for (const FileSystem* system : systems) {
        Config::setFileSystem(system);
        const struct { const char* name; const char* reason; } cases[] = {
            { "/fifo.qvml", "not a regular file" }, { "/huge.qvml", "file too large" },
        };
        for (const auto& c : cases) {
            configtest::LogCapture log;
            EXPECT_THROW(system->readFileContents(c.name), stdext::exception) << c.name;
            Config config;
            EXPECT_FALSE(config.load(c.name)) << c.name;
            EXPECT_EQ(log.count(std::string("Unable to read configuration file '") + c.name + "': "), 1u) << log.text();
            EXPECT_EQ(log.count(c.reason), 1u) << log.text();
            // The file that could not be read is never written over.
            EXPECT_FALSE(config.save());
        }
        EXPECT_EQ(system->readFileContents("/edge.qvml").size(), FileSystem::maxFileSize);

        ConfigManager manager;
        for (const char* name : { "/fifo.qvml", "/huge.qvml", "/folder.qvml" }) {
            configtest::LogCapture log;
            manager.loadPublicConfig(name);
            EXPECT_EQ(log.count(std::string("Failed to parse public config '") + name + "'"), 1u) << log.text();
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(root / "work" / "fifo.qvml"));
}

// A save that fills the disk part-way reports the system's reason (the
// library's stale "not found" was shown before) and keeps the old file.
TEST_F(ResourceFileSystemTest, FailedSaveOnAFullDiskSaysWhy)
{
    writeNative(root / "write" / "settings.qvml", "volume: 1\n");
    // A lookup of a missing file leaves the library's error code at "not found".
    EXPECT_FALSE(files.fileExists("/missing.qvml"));

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = true;
    std::string logged;
    {
        configtest::LogCapture log;
        saved = files.writeFileContents("/settings.qvml", std::string(64 * 1024, 'x'));
        logged = log.text();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_NE(logged.find("Unable to write file 'settings.qvml': "), std::string::npos) << logged;
    EXPECT_EQ(logged.find("not found"), std::string::npos) << logged;
    EXPECT_EQ(readNative(root / "write" / "settings.qvml"), "volume: 1\n");
}
