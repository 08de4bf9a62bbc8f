#include "recordingpath.h"

#include <framework/core/resourcemanager.h>

namespace
{
    std::string& directoryOverride()
    {
        static std::string directory;
        return directory;
    }
}

void RecordingPath::overrideDirectory(std::string directory) { directoryOverride() = std::move(directory); }

bool RecordingPath::isValidName(std::string_view name)
{
    if (name.empty() || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            return false;
    }
    return true;
}

std::string RecordingPath::directory()
{
    std::string base = directoryOverride().empty() ? g_resources.getWriteDir() : directoryOverride();
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base + "records/";
}

std::optional<std::string> RecordingPath::resolve(std::string_view name)
{
    if (!isValidName(name) || (g_resources.getWriteDir().empty() && directoryOverride().empty()))
        return std::nullopt;
    return directory() + std::string(name);
}
