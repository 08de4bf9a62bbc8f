#include "archivelibrary.h"

#include <dlfcn.h>

#include <mutex>

#include <fmt/format.h>

static_assert(ARCHIVE_VERSION_NUMBER / 1000000 == 3, "ArchiveLibrary::FileName names the library of major version 3");

namespace
{
    template<typename Function>
    bool resolve(void* library, const char* name, Function& function, std::string& error)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        if (!function)
            error = fmt::format("{} has no function {}", ArchiveLibrary::FileName, name);
        return function != nullptr;
    }
}

bool ArchiveLibrary::load(std::string& error)
{
    void* library = dlopen(FileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = fmt::format("{} could not be loaded: {}", FileName, reason ? reason : "unknown error");
        return false;
    }
    // Kept loaded: archive reads may follow at any time.
    return resolve(library, "archive_read_new", readNew, error) && resolve(library, "archive_read_free", readFree, error)
        && resolve(library, "archive_read_support_format_zip", supportZip, error)
        && resolve(library, "archive_read_support_format_rar", supportRar, error)
        && resolve(library, "archive_read_support_format_rar5", supportRar5, error)
        && resolve(library, "archive_read_support_filter_all", supportAllFilters, error)
        && resolve(library, "archive_read_open_memory", openMemory, error)
        && resolve(library, "archive_read_next_header", nextHeader, error) && resolve(library, "archive_read_data", readData, error)
        && resolve(library, "archive_read_data_skip", skipData, error) && resolve(library, "archive_error_string", errorString, error)
        && resolve(library, "archive_entry_pathname", entryPathname, error)
        && resolve(library, "archive_entry_pathname_utf8", entryPathnameUtf8, error)
        && resolve(library, "archive_entry_size_is_set", entrySizeIsSet, error)
        && resolve(library, "archive_entry_size", entrySize, error);
}

const ArchiveLibrary* ArchiveLibrary::get(std::string& error)
{
    static ArchiveLibrary library;
    static std::string loadError;
    static std::once_flag loaded;
    static bool usable = false;
    std::call_once(loaded, [] { usable = library.load(loadError); });
    if (!usable) {
        error = loadError;
        return nullptr;
    }
    return &library;
}
