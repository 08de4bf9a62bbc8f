#pragma once

#include <string>

#include "filesystem.h"

// Plain files on disk. Without a root, paths are native paths; with one, the
// virtual root "/" is that directory.
class NativeFileSystem : public FileSystem
{
public:
    NativeFileSystem() = default;
    explicit NativeFileSystem(std::string root);

    std::string resolvePath(const std::string& name) const override { return name; }
    bool fileExists(const std::string& path) const override;
    bool directoryExists(const std::string& path) const override;
    std::vector<std::string> listDirectoryFiles(const std::string& directory) const override;
    std::string readFileContents(const std::string& path) const override;
    bool writeFileContents(const std::string& path, const std::string& text) const override;
    bool writesInPlace(const std::string&) const override { return true; }
    std::string moveAside(const std::string& path) const override;

private:
    std::string onDisk(const std::string& path) const;

    std::string m_root;
};
