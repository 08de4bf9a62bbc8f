#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <physfs.h>

#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texturemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>

#include "support/tempworkdir.h"

// A scratch directory as the only search path, markup read through it, and
// every log line kept for the test to read.
class ResourceFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the file system running";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.str()));
        QVMLDocument::setFileSystem(&files);
        g_logger.setOnLog([this](Fw::LogLevel, std::string_view message, int64_t) { log += std::string(message) + "\n"; });
    }

    void TearDown() override
    {
        g_logger.setOnLog(nullptr);
        g_textures.clearCache();
        QVMLDocument::setFileSystem(nullptr);
        g_resources.terminate();
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        const auto path = dir.path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void writeImage(const std::string& name, const Image& image) { writeFile(name, image.encodePNG()); }

    testsupport::TempWorkDir dir;
    ResourceFileSystem files;
    std::string log;
};
