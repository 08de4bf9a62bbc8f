#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <framework/core/config.h>

#include "../qvml/qvmltestsupport.h"

namespace configtest
{
    using qvmltest::LogCapture;

    // Each test works in a directory of its own with the plain-file defaults.
    class ConfigFiles : public testing::Test
    {
    protected:
        void SetUp() override
        {
            static int counter = 0;
            m_root = std::filesystem::temp_directory_path() / ("brisquel-config-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
            std::filesystem::create_directories(m_root);
            Config::setFileSystem(nullptr);
        }

        void TearDown() override
        {
            Config::setFileSystem(nullptr);
            std::error_code error;
            std::filesystem::remove_all(m_root, error);
        }

        std::string path(const std::string& name) const { return (m_root / name).string(); }

        void write(const std::string& name, const std::string& text) const
        {
            std::ofstream(path(name), std::ios::binary) << text;
        }

        std::string read(const std::string& name) const
        {
            std::ifstream file(path(name), std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

        bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

        // Names in the directory, to see that no temporary file stayed behind.
        size_t fileCount() const
        {
            size_t count = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_root))
                ++count;
            return count;
        }

        std::filesystem::path m_root;
    };
}
