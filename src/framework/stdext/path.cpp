#include "path.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "exception.h"

namespace stdext
{
    std::string resolvePath(std::string_view filePath, std::string_view sourcePath)
    {
        if (!filePath.empty() && filePath.front() == '/')
            return std::string(filePath);

        const auto slash = sourcePath.rfind('/');
        if (slash == std::string_view::npos)
            throw string_error(fmt::format("Invalid source path '{}' for file '{}'", sourcePath, filePath));

        std::string resolved(sourcePath.substr(0, slash + 1));
        resolved.append(filePath);
        return resolved;
    }
}

std::string stdext::currentDirectory()
{
    std::error_code error;
    std::string path = std::filesystem::current_path(error).string();
    if (error)
        return {};
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

int64_t stdext::fileModificationTime(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return int64_t(info.st_mtim.tv_sec);
}
