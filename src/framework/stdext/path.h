#pragma once

#include <string>
#include <string_view>

namespace stdext
{
    // An absolute file path ("/...") is kept; any other is taken relative to the
    // directory of the source path. Throws string_error when the source path
    // has no directory.
    std::string resolvePath(std::string_view filePath, std::string_view sourcePath);
}
