#pragma once

#include <string>

#include <archive.h>
#include <archive_entry.h>

// libarchive, loaded at the first archive read: the program's start then
// maps neither it nor the libraries it brings (nettle, acl, bzip2, lz4),
// which a client that never unpacks a download does not need.
class ArchiveLibrary
{
public:
    // The library's file name: its major version 3 has kept it since 3.0.
    static constexpr const char* FileName = "libarchive.so.13";

    decltype(&archive_read_new) readNew{ nullptr };
    decltype(&archive_read_free) readFree{ nullptr };
    decltype(&archive_read_support_format_zip) supportZip{ nullptr };
    decltype(&archive_read_support_format_rar) supportRar{ nullptr };
    decltype(&archive_read_support_format_rar5) supportRar5{ nullptr };
    decltype(&archive_read_support_filter_all) supportAllFilters{ nullptr };
    decltype(&archive_read_open_memory) openMemory{ nullptr };
    decltype(&archive_read_next_header) nextHeader{ nullptr };
    decltype(&archive_read_data) readData{ nullptr };
    decltype(&archive_read_data_skip) skipData{ nullptr };
    decltype(&archive_error_string) errorString{ nullptr };
    decltype(&archive_entry_pathname) entryPathname{ nullptr };
    decltype(&archive_entry_pathname_utf8) entryPathnameUtf8{ nullptr };
    decltype(&archive_entry_size_is_set) entrySizeIsSet{ nullptr };
    decltype(&archive_entry_size) entrySize{ nullptr };

    // The library, loaded once (any thread); null with the reason in `error`
    // when it or one of its functions cannot be found.
    static const ArchiveLibrary* get(std::string& error);

private:
    bool load(std::string& error);
};
