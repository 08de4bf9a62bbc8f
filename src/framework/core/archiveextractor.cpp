#include "archiveextractor.h"

#include <memory>

#include <fmt/format.h>

#include <framework/core/archivelibrary.h>
#include <framework/core/resourcemanager.h>

namespace
{
    struct ArchiveFree
    {
        const ArchiveLibrary* library;
        void operator()(archive* reader) const { library->readFree(reader); }
    };

    std::string archiveError(const ArchiveLibrary& library, archive* reader)
    {
        const char* text = library.errorString(reader);
        return text ? text : "unknown error";
    }

    std::string entryName(const ArchiveLibrary& library, archive_entry* entry)
    {
        if (const char* utf8 = library.entryPathnameUtf8(entry))
            return utf8;
        if (const char* native = library.entryPathname(entry))
            return native;
        return {};
    }
}

bool ArchiveExtractor::read(std::string_view data, std::string_view name, std::string_view root, bool strip,
                            std::vector<File>& files, std::string& error) const
{
    files.clear();
    const auto fail = [&](std::string message) {
        files.clear();
        error = std::move(message);
        return false;
    };

    std::string libraryError;
    const ArchiveLibrary* const library = ArchiveLibrary::get(libraryError);
    if (!library)
        return fail(fmt::format("Unable to initialize archive reader for '{}': {}", name, libraryError));
    const ArchiveLibrary& lib = *library;
    const std::unique_ptr<archive, ArchiveFree> reader(lib.readNew(), ArchiveFree{ library });
    if (!reader)
        return fail(fmt::format("Unable to initialize archive reader for '{}'", name));
    lib.supportZip(reader.get());
    lib.supportRar(reader.get());
    lib.supportRar5(reader.get());
    lib.supportAllFilters(reader.get());
    if (lib.openMemory(reader.get(), data.data(), data.size()) != ARCHIVE_OK)
        return fail(fmt::format("Unable to open downloaded archive '{}': {}", name, archiveError(lib, reader.get())));

    uint64_t totalSize = 0;
    uint32_t entries = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = lib.nextHeader(reader.get(), &entry)) == ARCHIVE_OK) {
        if (++entries > m_limits.maxEntries)
            return fail(fmt::format("Unable to read archive '{}': more than {} entries", name, m_limits.maxEntries));

        const std::string path = entryName(lib, entry);
        const bool isDirectory = path.ends_with('/') || path.ends_with('\\');
        const std::string target = ResourceManager::mapArchiveEntryPath(path, root, strip);
        if (isDirectory || target.empty()) {
            lib.skipData(reader.get());
            continue;
        }

        // The declared size is only a hint; the bytes read are what counts.
        if (lib.entrySizeIsSet(entry) && lib.entrySize(entry) > 0
            && static_cast<uint64_t>(lib.entrySize(entry)) > m_limits.maxEntrySize)
            return fail(fmt::format("Unable to read archive entry '{}' from '{}': larger than {} bytes", path, name, m_limits.maxEntrySize));

        std::string contents;
        char block[BlockSize];
        for (;;) {
            const la_ssize_t got = lib.readData(reader.get(), block, sizeof(block));
            if (got == 0)
                break;
            if (got < 0)
                return fail(fmt::format("Unable to read archive entry '{}' from '{}': {}", path, name, archiveError(lib, reader.get())));
            const auto size = static_cast<uint64_t>(got);
            if (contents.size() + size > m_limits.maxEntrySize)
                return fail(fmt::format("Unable to read archive entry '{}' from '{}': larger than {} bytes", path, name, m_limits.maxEntrySize));
            if (totalSize + size > m_limits.maxTotalSize)
                return fail(fmt::format("Unable to read archive '{}': more than {} bytes in total", name, m_limits.maxTotalSize));
            totalSize += size;
            contents.append(block, static_cast<size_t>(got));
        }
        files.push_back({ target, std::move(contents) });
    }

    if (status != ARCHIVE_EOF)
        return fail(fmt::format("Unable to read archive '{}': {}", name, archiveError(lib, reader.get())));
    error.clear();
    return true;
}
