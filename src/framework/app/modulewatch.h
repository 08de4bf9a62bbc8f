#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module.h"

// One watched file of a live-reloaded module. Shared, so every copy of the
// watch list sees the same last-write time.
struct FileInfo
{
    std::string path;
    int64_t lastTime{ 0 };
};

struct ModuleWatch
{
    ModulePtr module;
    std::vector<std::shared_ptr<FileInfo>> files;
};

using ModuleWatchList = std::vector<ModuleWatch>;
