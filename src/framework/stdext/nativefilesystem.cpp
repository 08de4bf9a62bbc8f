#include "nativefilesystem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exception.h"

namespace
{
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

bool NativeFileSystem::fileExists(const std::string& path) const
{
    // Any entry but a directory, so that a FIFO or device in a file's place
    // is refused with an error by the read instead of passing for absent.
    std::error_code error;
    const auto status = std::filesystem::status(onDisk(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string NativeFileSystem::readFileContents(const std::string& path) const
{
    const std::string native = onDisk(path);
    // Opened without blocking and checked on the open descriptor: a FIFO
    // would otherwise wait for a writer for good.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw stdext::exception("unable to open file '{}': {}", path, std::strerror(errno));
    struct Closer { int fd; ~Closer() { ::close(fd); } } closer{ fd };
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        throw stdext::exception("unable to open file '{}': {}", path, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw stdext::exception("unable to open file '{}': {}", path, "not a regular file");
    if (uint64_t(info.st_size) > maxFileSize)
        throw stdext::exception("unable to open file '{}': {}", path, "file too large");
    std::string contents(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t count = ::read(fd, contents.data() + done, contents.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw stdext::exception("unable to read file '{}'", path);
        done += size_t(count);
    }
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
