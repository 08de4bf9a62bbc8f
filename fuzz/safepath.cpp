// Property: whatever the text, a mapped path is relative and, joined to a
// root, stays strictly below it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <framework/core/resourcemanager.h>
#include <framework/core/safepath.h>

namespace
{
    void check(const std::filesystem::path& path)
    {
        if (path.empty())
            return;
        const std::string text = path.generic_string();
        if (path.is_absolute() || path.has_root_path() || text.starts_with("/") || text.find('\\') != std::string::npos)
            __builtin_trap();
        const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (text.size() >= 2 && letter(text[0]) && text[1] == ':')
            __builtin_trap();
        for (const auto& part : path)
            if (part == "..")
                __builtin_trap();
        const std::filesystem::path root("/root/dir");
        const std::string joined = (root / path).lexically_normal().generic_string();
        if (!joined.starts_with("/root/dir/") || joined.size() <= std::string("/root/dir/").size())
            __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool strip = data[0] & 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = input.find('|');
    const std::string_view entry = input.substr(0, split);
    const std::string_view root = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    check(SafePath::relative(input, true));
    check(SafePath::relative(input, false));
    check(ResourceManager::safeRelativePath(input));
    check(std::filesystem::path(ResourceManager::mapArchiveEntryPath(entry, root, strip)));
    return 0;
}
