#pragma once

#include <framework/stdext/filesystem.h>

// The virtual file system of the running program: files are read from any
// search path and written to the write directory.
class ResourceFileSystem : public FileSystem
{
public:
    std::string resolvePath(const std::string& name) const override;
    bool fileExists(const std::string& path) const override;
    bool directoryExists(const std::string& path) const override;
    std::vector<std::string> listDirectoryFiles(const std::string& directory) const override;
    std::string readFileContents(const std::string& path) const override;
    bool writeFileContents(const std::string& path, const std::string& text) const override;
    bool writesInPlace(const std::string& path) const override;
    std::string moveAside(const std::string& path) const override;

private:
    // The file's place on disk when it lies in a real directory, else "".
    std::string nativePath(const std::string& path) const;
};
