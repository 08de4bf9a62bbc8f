#pragma once

#include <string>
#include <string_view>

// Saves into the write directory go to a temporary name first and are renamed
// over the target only once everything was written and closed, so a failed
// save never leaves a truncated file behind.
class AtomicFile
{
public:
    // A unique sibling name of `name` in the same virtual directory.
    static std::string tempNameFor(std::string_view name);

    // Renames `tempName` to `finalName` in the native write directory; on
    // failure `error` holds the reason and the temporary file is removed.
    static bool replace(std::string_view tempName, std::string_view finalName, std::string& error);

    static void discard(std::string_view tempName) noexcept;
};
