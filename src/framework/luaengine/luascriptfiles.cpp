#include "luascriptfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <framework/stdext/exception.h>

namespace
{
    std::string onDisk(const std::string& root, const std::string& path)
    {
        if (path.starts_with('/'))
            return root + path;
        return root + "/" + path;
    }
}

LuaScriptFiles LuaScriptFiles::fromDirectory(std::string root)
{
    while (root.size() > 1 && root.ends_with('/'))
        root.pop_back();

    LuaScriptFiles files;
    files.readFileContents = [root](const std::string& path) {
        std::ifstream in(onDisk(root, path), std::ios::binary);
        if (!in)
            throw stdext::exception("unable to open file '{}': {}", path, std::strerror(errno));
        std::ostringstream contents;
        contents << in.rdbuf();
        if (in.bad())
            throw stdext::exception("unable to open file '{}': {}", path, "read error");
        return contents.str();
    };
    files.resolvePath = [](const std::string& name, const std::string& sourceDirectory) {
        if (name.starts_with('/'))
            return name;
        return sourceDirectory + "/" + name;
    };
    files.directoryExists = [root](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_directory(onDisk(root, path), error);
    };
    files.listDirectoryFiles = [root](const std::string& directory) {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(onDisk(root, directory), error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        // Disk order is arbitrary; a sorted listing keeps loading order stable.
        std::sort(names.begin(), names.end());
        return names;
    };
    return files;
}
