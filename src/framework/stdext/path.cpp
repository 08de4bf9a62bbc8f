#include "path.h"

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
