#include "nativefilesystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "exception.h"

namespace
{
    // Scripts, documents and settings are small; a larger file is not read into memory.
    constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{ 64 } << 20;
    constexpr int kMaxSiblingAttempts = 100;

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
}

NativeFileSystem::NativeFileSystem(std::string root) : m_root(std::move(root))
{
    while (m_root.size() > 1 && m_root.ends_with('/'))
        m_root.pop_back();
}

std::string NativeFileSystem::onDisk(const std::string& path) const
{
    if (m_root.empty())
        return path;
    if (path.starts_with('/'))
        return m_root + path;
    return m_root + "/" + path;
}

bool NativeFileSystem::fileExists(const std::string& path) const
{
    std::error_code error;
    return std::filesystem::is_regular_file(onDisk(path), error);
}

bool NativeFileSystem::directoryExists(const std::string& path) const
{
    std::error_code error;
    return std::filesystem::is_directory(onDisk(path), error);
}

std::vector<std::string> NativeFileSystem::listDirectoryFiles(const std::string& directory) const
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(onDisk(directory), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

std::string NativeFileSystem::readFileContents(const std::string& path) const
{
    const std::string native = onDisk(path);
    std::error_code error;
    const auto size = std::filesystem::file_size(native, error);
    if (error)
        throw stdext::exception("unable to open file '{}': {}", path, error.message());
    if (size > kMaxFileSize)
        throw stdext::exception("unable to open file '{}': {}", path, "file too large");
    std::ifstream file(native, std::ios::binary);
    if (!file)
        throw stdext::exception("unable to open file '{}': {}", path, std::strerror(errno));
    std::string contents(static_cast<size_t>(size), '\0');
    if (!file.read(contents.data(), static_cast<std::streamsize>(contents.size())))
        throw stdext::exception("unable to read file '{}'", path);
    return contents;
}

bool NativeFileSystem::writeFileContents(const std::string& path, const std::string& text) const
{
    const std::string native = onDisk(path);
    std::string temporary;
    std::FILE* file = openTemporary(native, temporary);
    if (!file)
        return false;
    const size_t written = std::fwrite(text.data(), 1, text.size(), file);
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written != text.size() || !flushed || !closed || std::rename(temporary.c_str(), native.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string NativeFileSystem::moveAside(const std::string& path) const
{
    const std::string native = onDisk(path);
    for (int attempt = 0; attempt < kMaxSiblingAttempts; ++attempt) {
        std::string suffix = ".unparsable";
        if (attempt > 0)
            suffix += "-" + std::to_string(attempt);
        std::error_code error;
        if (std::filesystem::exists(native + suffix, error) || error)
            continue;
        std::filesystem::rename(native, native + suffix, error);
        return error ? std::string() : path + suffix;
    }
    return {};
}
