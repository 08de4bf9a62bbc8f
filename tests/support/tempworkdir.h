#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport
{
    // A fresh directory below the system's temporary directory, removed at the end.
    class TempWorkDir
    {
    public:
        TempWorkDir()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-XXXXXX").string();
            m_path = mkdtemp(pattern.data());
        }
        ~TempWorkDir()
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
        TempWorkDir(const TempWorkDir&) = delete;
        TempWorkDir& operator=(const TempWorkDir&) = delete;

        const std::filesystem::path& path() const { return m_path; }
        std::string str() const { return m_path.string(); }

        void write(const std::string& name, const std::string& contents) const
        {
            std::ofstream(m_path / name, std::ios::binary) << contents;
        }

    private:
        std::filesystem::path m_path;
    };
}
