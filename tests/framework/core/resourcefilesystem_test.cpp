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
