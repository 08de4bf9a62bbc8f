#include "safepath.h"

#include <algorithm>
#include <string>

namespace
{
    bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}

std::filesystem::path SafePath::relative(std::string_view text, bool rootedIsRelative)
{
    std::string path(text);
    if (path.find('\0') != std::string::npos)
        return {};
    std::replace(path.begin(), path.end(), '\\', '/');

    // "//server/share" and "\\?\C:\" forms.
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/')
        return {};
    if (!path.empty() && path[0] == '/') {
        if (!rootedIsRelative)
            return {};
        path.erase(0, 1);
    }
    std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (!staysBelowRoot(normal))
        return {};
    return normal;
}

bool SafePath::staysBelowRoot(const std::filesystem::path& path)
{
    if (path.empty() || path.has_root_path())
        return false;
    const std::string generic = path.generic_string();
    // "C:/x" is absolute and "C:x" drive-relative elsewhere; Linux would take
    // both as names. Checked after normalisation, which may bring one forward.
    if (generic.size() >= 2 && isAsciiLetter(generic[0]) && generic[1] == ':')
        return false;
    return generic != "." && generic != "./" && generic != ".." && !generic.starts_with("../");
}
