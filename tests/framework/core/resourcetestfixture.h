#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <physfs.h>
#include <unistd.h>

#include <framework/core/resourcemanager.h>

namespace fs = std::filesystem;

// PhysicsFS is process-global: every test gets a fresh library, a scratch
// directory as its current directory, and its own preference-directory root.
class ResourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "brisquel-res-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        oldCwd = fs::current_path();
        fs::current_path(root);
        const char* xdg = std::getenv("XDG_DATA_HOME");
        oldXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the library running";
        resources.init(nullptr);
    }

    void TearDown() override
    {
        resources.terminate();
        fs::current_path(oldCwd);
        if (oldXdg)
            ::setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Writes a native file below the scratch directory, parents included.
    fs::path makeFile(const fs::path& relative, std::string_view contents = {})
    {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return path;
    }

    static std::string slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // A native directory of the scratch area, mounted as the work directory.
    std::string mountWorkDir(const std::string& name = "work")
    {
        fs::create_directories(root / name);
        makeFile(fs::path(name) / "init.lua", "-- start");
        fs::current_path(root / name);
        EXPECT_TRUE(resources.discoverWorkDir("init.lua"));
        fs::current_path(root);
        return resources.getWorkDir();
    }

    // A write directory below the scratch area.
    fs::path useWriteDir(const std::string& name = "write")
    {
        fs::create_directories(root / name);
        EXPECT_TRUE(resources.setWriteDir((root / name).string()));
        return root / name;
    }

    fs::path root;
    fs::path oldCwd;
    std::optional<std::string> oldXdg;
    ResourceManager resources;
};

// A zip file built with libarchive, for package tests.
void writeZip(const fs::path& path, const std::map<std::string, std::string>& entries);
