#pragma once

#include <filesystem>
#include <string>

// The work directory's modules, found from the current directory or from
// the benchmark binary's, whichever holds data/modules; empty when neither.
inline std::string shippedModulesDirectory()
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::path start : { fs::current_path(error), fs::read_symlink("/proc/self/exe", error).parent_path() })
        for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
            if (fs::exists(dir / "data/modules/html/default.css", error))
                return (dir / "data/modules").string();
            if (dir == dir.parent_path())
                break;
        }
    return {};
}
