#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the layers below the resource manager reach files: scripts, markup
// documents and configuration files. At start-up the application hands them
// the virtual file system; until then they work on plain files.
class FileSystem
{
public:
    // Scripts, documents and settings are small: a larger file is not read.
    static constexpr uint64_t maxFileSize = uint64_t{ 64 } << 20;

    // The path a name stands for (a parsed document's source).
    virtual std::string resolvePath(const std::string& name) const = 0;
    virtual bool fileExists(const std::string& path) const = 0;
    virtual bool directoryExists(const std::string& path) const = 0;
    // Plain entry names of one directory, in no particular order; none when it cannot be read.
    virtual std::vector<std::string> listDirectoryFiles(const std::string& directory) const = 0;
    // The whole file; throws stdext::exception "unable to open file '{}': {}" when it cannot be read,
    // is larger than maxFileSize or is no regular file (a FIFO or device is never opened for reading).
    virtual std::string readFileContents(const std::string& path) const = 0;
    // Replaces the whole file at once (temporary file and rename); false when
    // anything failed, and the old file is then left as it was.
    virtual bool writeFileContents(const std::string& path, const std::string& text) const = 0;
    // Whether a write replaces the very file that a read of the path gives;
    // false for a file of a read-only search path (a write then makes a copy).
    virtual bool writesInPlace(const std::string& path) const = 0;
    // Renames the file to a free sibling name and answers that name, or ""
    // when it could not be moved or is not one that writes replace.
    virtual std::string moveAside(const std::string& path) const = 0;

protected:
    // Never deleted through this interface; the instances installed at
    // start-up stay usable until the very end of the process.
    ~FileSystem() = default;
};
