#include "resourcefileaccess.h"

#include <filesystem>
#include <system_error>

#include "resourcemanager.h"

namespace resourcefileaccess
{
    ConfigFileAccess configFiles()
    {
        ConfigFileAccess access;
        access.resolvePath = [](const std::string& name) { return g_resources.resolvePath(name); };
        access.fileExists = [](const std::string& name) { return g_resources.fileExists(name); };
        access.readFileContents = [](const std::string& name) { return g_resources.readFileContents(name); };
        access.writeFileContents = [](const std::string& name, const std::string& text) {
            return g_resources.writeFileContents(name, text);
        };
        // Only a file in a real directory can be moved; one inside a package
        // stays where it is (and is then never written over).
        access.moveAside = [](const std::string& name) -> std::string {
            const std::string resolved = g_resources.resolvePath(name);
            const std::string directory = g_resources.getRealDir(resolved);
            std::error_code error;
            if (directory.empty() || !std::filesystem::is_directory(directory, error))
                return {};
            const std::string native = (std::filesystem::path(directory) / resolved.substr(1)).string();
            return ConfigFileAccess::plainFiles().moveAside(native);
        };
        return access;
    }

    QVMLFileAccess markupFiles()
    {
        QVMLFileAccess access;
        access.resolvePath = [](const std::string& name) { return g_resources.resolvePath(name); };
        access.readFileContents = [](const std::string& path) { return g_resources.readFileContents(path); };
        access.writeFileContents = [](const std::string& path, const std::string& text) {
            return g_resources.writeFileContents(path, text);
        };
        return access;
    }
}
