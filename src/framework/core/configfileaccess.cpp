#include "configfileaccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <framework/stdext/exception.h>

namespace
{
    // Configuration files are small; a larger one is not read into memory.
    constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{ 64 } << 20;
    constexpr int kMaxSiblingAttempts = 100;

    bool plainFileExists(const std::string& name)
    {
        std::error_code error;
        return std::filesystem::is_regular_file(name, error);
    }

    std::string readPlainFile(const std::string& name)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(name, error);
        if (error)
            throw stdext::exception("unable to open file '{}': {}", name, error.message());
        if (size > kMaxFileSize)
            throw stdext::exception("unable to open file '{}': {}", name, "file too large");
        std::ifstream file(name, std::ios::binary);
        if (!file)
            throw stdext::exception("unable to open file '{}': {}", name, std::strerror(errno));
        std::string contents(static_cast<size_t>(size), '\0');
        if (!file.read(contents.data(), static_cast<std::streamsize>(contents.size())))
            throw stdext::exception("unable to read file '{}'", name);
        return contents;
    }

    // Opens a new temporary sibling exclusively, so no existing file is touched.
    std::FILE* openTemporary(const std::string& name, std::string& temporary)
    {
        for (int attempt = 0; attempt < kMaxSiblingAttempts; ++attempt) {
            temporary = name + ".tmp" + std::to_string(attempt);
            if (std::FILE* file = std::fopen(temporary.c_str(), "wbx"))
                return file;
            if (errno != EEXIST)
                return nullptr;
        }
        return nullptr;
    }

    bool writePlainFile(const std::string& name, const std::string& text)
    {
        std::string temporary;
        std::FILE* file = openTemporary(name, temporary);
        if (!file)
            return false;
        const size_t written = std::fwrite(text.data(), 1, text.size(), file);
        const bool flushed = std::fflush(file) == 0;
        const bool closed = std::fclose(file) == 0;
        if (written != text.size() || !flushed || !closed || std::rename(temporary.c_str(), name.c_str()) != 0) {
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }

    std::string movePlainFileAside(const std::string& name)
    {
        for (int attempt = 0; attempt < kMaxSiblingAttempts; ++attempt) {
            std::string aside = name + ".unparsable";
            if (attempt > 0)
                aside += "-" + std::to_string(attempt);
            std::error_code error;
            if (std::filesystem::exists(aside, error) || error)
                continue;
            std::filesystem::rename(name, aside, error);
            return error ? std::string() : aside;
        }
        return {};
    }
}

ConfigFileAccess ConfigFileAccess::plainFiles()
{
    return { [](const std::string& name) { return name; }, plainFileExists, readPlainFile, writePlainFile, movePlainFileAside };
}
