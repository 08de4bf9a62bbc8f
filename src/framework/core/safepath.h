#pragma once

#include <filesystem>
#include <string_view>

// The one mapping of untrusted path text (work-directory files, archive
// entries) to a path below the directory it will be joined to.
class SafePath
{
public:
    // Backslashes count as separators. The result is empty when the text is
    // absolute in any platform's form (a leading separator unless
    // `rootedIsRelative`, a network or device prefix, a drive letter), holds
    // a NUL, names the root itself or climbs above it; otherwise it is the
    // lexically normalised relative path. With `rootedIsRelative` one leading
    // "/" means "from the root", as in virtual paths.
    static std::filesystem::path relative(std::string_view text, bool rootedIsRelative);

    // Whether a path names something strictly below its root.
    static bool staysBelowRoot(const std::filesystem::path& path);
};
