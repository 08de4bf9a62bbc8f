#include "archiveextractor.h"

#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <framework/core/resourcemanager.h>

namespace
{
    struct ArchiveFree
    {
        void operator()(archive* reader) const { archive_read_free(reader); }
    };

    std::string archiveError(archive* reader)
    {
        const char* text = archive_error_string(reader);
        return text ? text : "unknown error";
    }

    std::string entryName(archive_entry* entry)
    {
        if (const char* utf8 = archive_entry_pathname_utf8(entry))
            return utf8;
        if (const char* native = archive_entry_pathname(entry))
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

    const std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
    if (!reader)
        return fail(fmt::format("Unable to initialize archive reader for '{}'", name));
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_filter_all(reader.get());
    if (archive_read_open_memory(reader.get(), data.data(), data.size()) != ARCHIVE_OK)
        return fail(fmt::format("Unable to open downloaded archive '{}': {}", name, archiveError(reader.get())));

    uint64_t totalSize = 0;
    uint32_t entries = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (++entries > m_limits.maxEntries)
            return fail(fmt::format("Unable to read archive '{}': more than {} entries", name, m_limits.maxEntries));

        const std::string path = entryName(entry);
        const bool isDirectory = path.ends_with('/') || path.ends_with('\\');
        const std::string target = ResourceManager::mapArchiveEntryPath(path, root, strip);
        if (isDirectory || target.empty()) {
            archive_read_data_skip(reader.get());
            continue;
        }

        // The declared size is only a hint; the bytes read are what counts.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
            && static_cast<uint64_t>(archive_entry_size(entry)) > m_limits.maxEntrySize)
            return fail(fmt::format("Unable to read archive entry '{}' from '{}': larger than {} bytes", path, name, m_limits.maxEntrySize));

        std::string contents;
        char block[BlockSize];
        for (;;) {
            const la_ssize_t got = archive_read_data(reader.get(), block, sizeof(block));
            if (got == 0)
                break;
            if (got < 0)
                return fail(fmt::format("Unable to read archive entry '{}' from '{}': {}", path, name, archiveError(reader.get())));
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
        return fail(fmt::format("Unable to read archive '{}': {}", name, archiveError(reader.get())));
    error.clear();
    return true;
}
