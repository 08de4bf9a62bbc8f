#include "atomicfile.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <physfs.h>
#include <unistd.h>

namespace
{
    std::string_view withoutLeadingSlashes(std::string_view path)
    {
        while (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
        return path;
    }
}

std::string AtomicFile::tempNameFor(std::string_view name)
{
    static std::atomic<uint32_t> counter{ 0 };
    return fmt::format("{}.tmp{}-{}", name, static_cast<long>(::getpid()), counter.fetch_add(1));
}

bool AtomicFile::replace(std::string_view tempName, std::string_view finalName, std::string& error)
{
    const char* writeDir = PHYSFS_getWriteDir();
    if (!writeDir) {
        error = "no write directory";
        discard(tempName);
        return false;
    }
    // The names were accepted by the library's write-path checks, so they hold
    // no "." or ".." components and stay inside the write directory.
    const std::filesystem::path root(writeDir);
    std::error_code ec;
    std::filesystem::rename(root / withoutLeadingSlashes(tempName), root / withoutLeadingSlashes(finalName), ec);
    if (ec) {
        error = ec.message();
        discard(tempName);
        return false;
    }
    return true;
}

void AtomicFile::discard(std::string_view tempName) noexcept
{
    if (PHYSFS_isInit())
        PHYSFS_delete(std::string(tempName).c_str());
}
