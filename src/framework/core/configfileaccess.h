#pragma once

#include <functional>
#include <string>

// How configuration files reach the disk. The resource manager installs its
// own functions with Config::setFileAccess; the defaults work on plain files.
struct ConfigFileAccess
{
    // The path a name stands for (the parsed document's source).
    std::function<std::string(const std::string& name)> resolvePath;
    std::function<bool(const std::string& name)> fileExists;
    // The whole file; throws stdext::exception when it cannot be read.
    std::function<std::string(const std::string& name)> readFileContents;
    // Replaces the whole file at once (temporary file and rename); false when
    // anything failed, and the old file is then left as it was.
    std::function<bool(const std::string& name, const std::string& text)> writeFileContents;
    // Renames the file to a free sibling name and answers that name, or ""
    // when it could not be moved.
    std::function<std::string(const std::string& name)> moveAside;

    static ConfigFileAccess plainFiles();
};
