#include "resourcefilesystem.h"

#include <filesystem>
#include <system_error>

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
    return g_resources.readFileContents(path);
}

bool ResourceFileSystem::writeFileContents(const std::string& path, const std::string& text) const
{
    return g_resources.writeFileContents(path, text);
}

// Only a file in a real directory can be moved; one inside a package stays
// where it is (and is then never written over).
std::string ResourceFileSystem::moveAside(const std::string& path) const
{
    const std::string resolved = g_resources.resolvePath(path);
    const std::string directory = g_resources.getRealDir(resolved);
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(directory, error))
        return {};
    const std::string native = (std::filesystem::path(directory) / resolved.substr(1)).string();
    return NativeFileSystem().moveAside(native);
}
