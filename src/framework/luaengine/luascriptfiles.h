#pragma once

#include <functional>
#include <string>
#include <vector>

// How the script host reaches files: the resource layer connects these to its
// virtual file system; by default they read below a directory on disk.
// Paths handed to the hooks are absolute virtual paths ("/modules/a/b.lua").
struct LuaScriptFiles
{
    // Whole file contents; throws stdext::exception "unable to open file '{}': {}".
    std::function<std::string(const std::string& path)> readFileContents;
    // A script-given name made absolute; relative names are relative to sourceDirectory.
    std::function<std::string(const std::string& name, const std::string& sourceDirectory)> resolvePath;
    std::function<bool(const std::string& path)> directoryExists;
    // Plain entry names of one directory.
    std::function<std::vector<std::string>(const std::string& directory)> listDirectoryFiles;

    // The virtual root "/" is the directory root on disk.
    static LuaScriptFiles fromDirectory(std::string root);
};
