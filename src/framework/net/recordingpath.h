#pragma once

#include <optional>
#include <string>
#include <string_view>

// Recordings live in the folder "records" of the write directory. A name is
// one plain file name: no separators, no "..", nothing absolute.
namespace RecordingPath
{
    bool isValidName(std::string_view name);
    // The folder, with a trailing separator.
    std::string directory();
    // The file's path, or nothing for a name that would leave the folder.
    std::optional<std::string> resolve(std::string_view name);
    // Another folder in place of the write directory's (tests); "" restores it.
    void overrideDirectory(std::string directory);
}
