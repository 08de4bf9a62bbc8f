#pragma once

#include <functional>
#include <string>

// How documents reach files. The resource manager installs its own functions with
// QVMLDocument::setFileAccess; the defaults work on plain files.
struct QVMLFileAccess
{
    // The path under which the file is found (also the parsed document's source).
    std::function<std::string(const std::string& name)> resolvePath;
    // The whole file; throws stdext::exception when it cannot be read.
    std::function<std::string(const std::string& path)> readFileContents;
    // Writes the text as the whole file; answers whether that succeeded.
    std::function<bool(const std::string& path, const std::string& text)> writeFileContents;

    static QVMLFileAccess plainFiles();
};
