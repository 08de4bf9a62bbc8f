#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stdext
{
    // An absolute file path ("/...") is kept; any other is taken relative to the
    // directory of the source path. Throws string_error when the source path
    // has no directory.
    std::string resolvePath(std::string_view filePath, std::string_view sourcePath);

    // The current directory with a trailing "/"; "" when it cannot be read.
    std::string currentDirectory();

    // Seconds since the Unix epoch of the file's last change; 0 when it
    // cannot be read.
    int64_t fileModificationTime(const std::string& path);
}
