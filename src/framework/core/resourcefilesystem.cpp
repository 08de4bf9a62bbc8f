#include "resourcefilesystem.h"

#include <filesystem>
#include <system_error>

#include <physfs.h>

#include <framework/stdext/exception.h>

#include <framework/stdext/nativefilesystem.h>

#include "resourcemanager.h"

std::string ResourceFileSystem::resolvePath(const std::string& name) const
{
    return g_resources.resolvePath(name);
}

bool ResourceFileSystem::fileExists(const std::string& path) const
{
    return g_resources.fileExists(path);
}

bool ResourceFileSystem::directoryExists(const std::string& path) const
{
    return g_resources.directoryExists(path);
}

std::vector<std::string> ResourceFileSystem::listDirectoryFiles(const std::string& directory) const
{
    const auto names = g_resources.listDirectoryFiles(directory);
    return { names.begin(), names.end() };
}

std::string ResourceFileSystem::readFileContents(const std::string& path) const
{
    // Checked before the library opens the file, which would block on a FIFO.
    const std::string native = nativePath(path);
    if (!native.empty()) {
        std::error_code error;
        const auto status = std::filesystem::status(native, error);
        if (!error && !std::filesystem::is_regular_file(status))
            throw stdext::exception("unable to open file '{}': {}", path, "not a regular file");
    }
    PHYSFS_Stat stat{};
    if (PHYSFS_stat(g_resources.resolvePath(path).c_str(), &stat) != 0) {
        if (native.empty() && stat.filetype != PHYSFS_FILETYPE_REGULAR)
            throw stdext::exception("unable to open file '{}': {}", path, "not a regular file");
        if (stat.filesize > 0 && uint64_t(stat.filesize) > maxFileSize)
            throw stdext::exception("unable to open file '{}': {}", path, "file too large");
    }
    std::string contents = g_resources.readFileContents(path);
    if (contents.size() > maxFileSize)
        throw stdext::exception("unable to open file '{}': {}", path, "file too large");
    return contents;
}

bool ResourceFileSystem::writeFileContents(const std::string& path, const std::string& text) const
{
    return g_resources.writeFileContents(path, text);
}

std::string ResourceFileSystem::nativePath(const std::string& path) const
{
    const std::string resolved = g_resources.resolvePath(path);
    const std::string directory = g_resources.getRealDir(resolved);
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(directory, error))
        return {};
    return (std::filesystem::path(directory) / resolved.substr(1)).string();
}

// Writes go to the write directory only, so only a file read from there is replaced.
bool ResourceFileSystem::writesInPlace(const std::string& path) const
{
    const char* writeDir = PHYSFS_getWriteDir();
    const std::string directory = g_resources.getRealDir(g_resources.resolvePath(path));
    if (!writeDir || directory.empty())
        return false;
    std::error_code error;
    return std::filesystem::equivalent(directory, writeDir, error) && !error;
}

// Only a file of the write directory is moved: the work directory and the
// packages are not the user's to change.
std::string ResourceFileSystem::moveAside(const std::string& path) const
{
    const std::string native = nativePath(path);
    if (native.empty() || !writesInPlace(path))
        return {};
    return NativeFileSystem().moveAside(native);
}
